/*
 * Runs handlers that return or throw through RunGuarded and compares the message box each one
 * leads to. The result and the box belong together: true means that the handler finished and no
 * box came, false that its exception was shown.
 */
#include "ErrorBox.h"
#include "Exception.h"
#include "ModalWatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

struct GuardCase {
    const char* name;
    std::function<void()> handler;
    const char* shown;  // nullptr: no box
};

TEST(ErrorBox, AnExceptionLeavingAHandlerIsShownInACriticalBoxWithOneOkButton)
{
    // A message of the program's own gets a full stop after a letter but none after a closing
    // quote. Reserving more than a vector can hold throws std::length_error, which is reported
    // like missing memory. System errors are told by their number, 28 for ENOSPC and 11 for EAGAIN
    // on Linux, and the text passed along, such as "write", is not shown.
    const GuardCase cases[] = {
        {"returns", [] {}, nullptr},
        {"own message", [] { throw Exception("Unable to open file '/x/a b.tif'"); }, "Unable to open file '/x/a b.tif'"},
        {"full stop added", [] { throw Exception("Druckvorgang läuft"); }, "Druckvorgang läuft."},
        {"out of memory", [] { throw std::bad_alloc(); }, "Zu wenig Arbeitsspeicher."},
        // Exceptions of the libraries never show their English texts.
        {"container too large", [] { std::vector<char>().reserve(std::size_t(-1)); }, "Zu wenig Arbeitsspeicher."},
        {"system error", [] { throw std::system_error(ENOSPC, std::generic_category(), "write"); },
         "Systemfehler.  Code: 28.\nAuf dem Gerät ist kein Speicherplatz mehr verfügbar."},
        {"no thread to be had", [] { throw std::system_error(EAGAIN, std::system_category(), "thread"); },
         "Systemfehler.  Code: 11.\nDie Ressource ist zur Zeit nicht verfügbar."},
        {"other library error", [] { throw std::runtime_error("deflate failed"); }, "Unbekannter Fehler."},
    };
    // The box is titled with the running program's file name: here the test program's.
    const QString title = "ui_tests";
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new watcher for each case, so that its list holds only this case's box.
        ModalWatcher watcher;
        const bool completed = RunGuarded(nullptr, c.handler);
        EXPECT_EQ(completed, c.shown == nullptr);
        if (!c.shown) {
            EXPECT_TRUE(watcher.Boxes().empty());
            // There is no box to look at, and front() on an empty list would be undefined.
            continue;
        }
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        const SeenBox& box = watcher.Boxes().front();
        EXPECT_EQ(box.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

}

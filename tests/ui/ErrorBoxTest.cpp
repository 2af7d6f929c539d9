#include "ErrorBox.h"
#include "ErrorText.h"
#include "Exception.h"
#include "ModalWatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

struct GuardCase {
    const char* name;
    std::function<void()> handler;
    const char* shown;  // nullptr: no box
};

TEST(ErrorBox, AnExceptionLeavingAHandlerIsShownInACriticalBoxWithOneOkButton)
{
    const GuardCase cases[] = {
        {"returns", [] {}, nullptr},
        {"own message", [] { throw Exception("Unable to open file '/x/a b.tif'"); }, "Unable to open file '/x/a b.tif'"},
        {"full stop added", [] { throw Exception("Druckvorgang läuft"); }, "Druckvorgang läuft."},
        {"any std::exception", [] { throw std::runtime_error("kaputt"); }, "kaputt."},
        {"out of memory", [] { throw std::bad_alloc(); }, "Zu wenig Arbeitsspeicher."},
    };
    const QString title = QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModalWatcher watcher;
        const bool completed = RunGuarded(nullptr, c.handler);
        EXPECT_EQ(completed, c.shown == nullptr);
        if (!c.shown) {
            EXPECT_TRUE(watcher.Boxes().empty());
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

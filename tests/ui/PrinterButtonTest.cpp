// "wählen" beside "Drucker:": the print dialog works on a copy of the printer object's
// settings, and only a choice confirmed while nothing is printing reaches the printer
// object; the printer line then shows the printer object's current printer.
#include "ModalWatcher.h"
#include "TForm1.h"
#include "WindowOnFakePrinter.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct ChoiceCase {
    const char* name;
    DefaultPrinter defaultPrinter;
    bool documentOpen;
    bool confirm;  // with three copies chosen in the dialog
    std::size_t dialogs;
    std::vector<QString> boxes;
    int copiesHeld;
    QString line;
};

TEST(PrinterButton, ChoiceIsTakenOnlyWhenConfirmedWithNothingPrinting)
{
    const ChoiceCase cases[] = {
        {"confirmed", DefaultPrinter::Set, false, true, 1, {}, 3, QStringLiteral("Gamma")},
        {"cancelled", DefaultPrinter::Set, false, false, 1, {}, 1, QStringLiteral("Beta")},
        {"confirmed while a document is open", DefaultPrinter::Set, true, true, 1,
         {QStringLiteral("Druckvorgang läuft.")}, 1, QStringLiteral("Beta")},
        {"no printer at all", DefaultPrinter::NoPrinter, false, true, 0,
         {QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt.")}, 1, QString()},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModalWatcher watcher;
        WindowOnFakePrinter window(LongWork::OnCallingThread, c.defaultPrinter);
        watcher.ForgetBoxes();  // the start's note on a missing printer
        FakePrinterObject& printer = window.printer;
        if (c.defaultPrinter == DefaultPrinter::Set) {
            ASSERT_EQ(window.form.Label2->text(), QStringLiteral("Beta"));
            printer.SetPrinterIndex(2);  // the printer object moved on; the line shows it only after a choice
        }
        if (c.documentOpen)
            printer.BeginDoc();

        if (c.confirm)
            watcher.AnswerPrintDialog(PrintDialogAnswer{QString(), false, 3});
        else
            watcher.AnswerPrintDialog(std::nullopt);
        window.form.Button3->click();

        std::vector<QString> boxes;
        for (const SeenBox& box : watcher.Boxes())
            boxes.push_back(box.text);
        EXPECT_EQ(watcher.PrintDialogs().size(), c.dialogs);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(printer.Device().copyCount(), c.copiesHeld);
        EXPECT_EQ(window.form.Label2->text(), c.line);
        EXPECT_EQ(printer.Printing(), c.documentOpen);
        if (c.documentOpen)
            printer.Abort();
    }
}

// A device setting the printer object holds apart from Qt's default, and whether a
// device has it.
struct HeldSetting {
    const char* name;
    void (*set)(QPrinter&);
    bool (*kept)(const QPrinter&);
};

TEST(PrinterButton, ConfirmedUnchangedTheDialogKeepsTheDeviceSettings)
{
    const HeldSetting settings[] = {
        {"page order", [](QPrinter& p) { p.setPageOrder(QPrinter::LastPageFirst); },
         [](const QPrinter& p) { return p.pageOrder() == QPrinter::LastPageFirst; }},
        {"resolution", [](QPrinter& p) { p.setResolution(300); }, [](const QPrinter& p) { return p.resolution() == 300; }},
    };
    for (const HeldSetting& setting : settings) {
        SCOPED_TRACE(setting.name);
        ModalWatcher watcher;
        WindowOnFakePrinter window;
        auto held = window.printer.DialogSettings();
        setting.set(*held);
        ASSERT_TRUE(setting.kept(*held));
        window.printer.AdoptDialogChoice(std::move(held));

        watcher.AnswerPrintDialog(PrintDialogAnswer{});
        window.form.Button3->click();

        ASSERT_EQ(watcher.PrintDialogs().size(), 1u);
        EXPECT_TRUE(setting.kept(window.printer.Device()));
    }
}

}  // namespace

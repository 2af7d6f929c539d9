// The print dialog opens on the current printer with its settings: confirmed unchanged,
// with its printer properties left closed, opened and confirmed, or opened and
// cancelled, it keeps every one of them. It
// offers nothing that would print a one-page job as an empty or shrunken sheet.
#include "CupsPrinterInternals.h"
#include "PdfInspection.h"
#include "PrinterCupsOptions.h"
#include "ProgramTest.h"

#include <QPrinter>
#include <QStackedWidget>

#include <string>

namespace {

using DialogSettings = ProgramTest;

struct ChoiceCase {
    const char* what;
    PrintDialogAnswer choice;  // made in the first dialog
    const char* attribute;     // of the job printed after the second, confirmed unchanged
    const char* value;
    bool cupsOption = false;  // kept by the dialog among the printer's CUPS options
};

// A job's attribute, or for "page" how its document's page lies.
std::string Shown(const PrivateCups::Job& job, const std::string& attribute)
{
    if (attribute != "page")
        return job.Attribute(attribute);
    const PdfPageBox box = ReadPdfPageBox(job.document);
    return box.width > box.height ? "landscape" : "portrait";
}

const ChoiceCase kChoices[] = {
    {"paper", {QStringLiteral("Office-A4"), false, 0, QStringLiteral("Letter")}, "media", "Letter"},
    {"orientation", {QString(), true}, "page", "landscape"},
    {"copies", {QString(), false, 2}, "copies", "2"},
    {"duplex", {QString(), false, 0, QString(), true}, "sides", "two-sided-long-edge"},
    {"job option", {QString(), false, 0, QString(), false, 80}, "job-priority", "80", true},
    {"printer option", {QString(), false, 0, QString(), false, 0, QStringLiteral("Black and White")}, "ColorModel",
     "grayscale", true},
};

TEST_F(DialogSettings, ConfirmedUnchangedTheDialogKeepsEverySetting)
{
    enum Properties { Closed, Confirmed, Cancelled };
    for (const ChoiceCase& c : kChoices)
        for (const Properties properties : {Closed, Confirmed, Cancelled}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(properties));
            Start();
            watcher.AnswerPrintDialog(c.choice);
            form->Button3->click();
            List({Image("a.tif", 4, 4, 0)}, {true});
            auto jobs = Print();
            ASSERT_EQ(jobs.size(), 1u);
            ASSERT_EQ(Shown(jobs[0], c.attribute), c.value) << "the choice itself";
            if (c.cupsOption) {
                const QStringList options = CupsOptionsOf(CupsPrinterInternals::Device(*printer));
                const qsizetype at = options.indexOf(QLatin1String(c.attribute));
                ASSERT_TRUE(at >= 0 && at % 2 == 0 && at + 1 < options.size()) << options.join(' ').toStdString();
                EXPECT_EQ(options[at + 1], QLatin1String(c.value));
            }

            PrintDialogAnswer unchanged;
            unchanged.openProperties = properties == Confirmed;
            unchanged.cancelProperties = properties == Cancelled;
            watcher.AnswerPrintDialog(unchanged);
            form->Button3->click();
            jobs = Print();
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_EQ(jobs[0].printer, c.choice.printer.isEmpty() ? "Generic-PDF" : c.choice.printer.toStdString());
            EXPECT_EQ(Shown(jobs[0], c.attribute), c.value);
        }
}

// No control of the dialog sets the colour mode on these queues (Qt's colour choice is a
// colour model with a "Gray" choice), yet Qt sets colour when it is confirmed.
TEST_F(DialogSettings, ColourModeThatNoControlShowsIsKept)
{
    Start();
    printer->PrinterIndex();
    CupsPrinterInternals::Device(*printer).setColorMode(QPrinter::GrayScale);
    for (const bool openProperties : {false, true}) {
        PrintDialogAnswer unchanged;
        unchanged.openProperties = openProperties;
        watcher.AnswerPrintDialog(unchanged);
        form->Button3->click();
        EXPECT_EQ(CupsPrinterInternals::Device(*printer).colorMode(), QPrinter::GrayScale) << openProperties;
    }
}

// Whether each named control of the dialog shows on its page (a tab, or the dialog:
// the dialog opens with its options folded away).
struct Visibility {
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

void Record(Visibility& seen, QWidget* dialog, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        auto* control = dialog->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        QWidget* page = control;
        while (page != dialog && !qobject_cast<QStackedWidget*>(page->parentWidget()))
            page = page->parentWidget();
        (control->isVisibleTo(page) ? seen.shown : seen.hidden).push_back(name);
    }
}

TEST_F(DialogSettings, NoChoiceForManyPagesIsOffered)
{
    Start();
    watcher.LeaveOpen(QStringLiteral("PrintDialog1"));
    Visibility seen;
    QTimer::singleShot(0, form, [&] {
        auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(print, nullptr);
        Record(seen, print, {"copies", "collate", "duplex", "gbPrintRange", "pageSetCombo", "reverse"});
        QTimer::singleShot(0, print, [&, print] {
            QWidget* properties = QApplication::activeModalWidget();
            Record(seen, properties, {"pageSizeCombo", "landscape", "pagesPerSheetButtonGroup"});
            static_cast<QDialog*>(properties)->reject();
            print->reject();
        });
        print->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
    });
    form->Button3->click();
    EXPECT_EQ(seen.shown, (std::vector<std::string>{"copies", "collate", "duplex", "pageSizeCombo", "landscape"}));
    EXPECT_EQ(seen.hidden, (std::vector<std::string>{"gbPrintRange", "pageSetCombo", "reverse",
                                                     "pagesPerSheetButtonGroup"}));
}

}  // namespace

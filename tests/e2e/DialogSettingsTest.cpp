// The print dialog opens on the current printer with its settings: confirmed unchanged,
// with its printer properties left closed, opened and confirmed, or opened and
// cancelled, it keeps every one of them.
#include "PdfInspection.h"
#include "ProgramTest.h"

#include <QPrinter>

#include <string>

namespace {

using DialogSettings = ProgramTest;

struct ChoiceCase {
    const char* what;
    PrintDialogAnswer choice;  // made in the first dialog
    const char* attribute;     // of the job printed after the second, confirmed unchanged
    const char* value;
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
    {"job option", {QString(), false, 0, QString(), false, 80}, "job-priority", "80"},
    {"printer option", {QString(), false, 0, QString(), false, 0, QStringLiteral("Black and White")}, "ColorModel",
     "grayscale"},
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
    printer->Device().setColorMode(QPrinter::GrayScale);
    for (const bool openProperties : {false, true}) {
        PrintDialogAnswer unchanged;
        unchanged.openProperties = openProperties;
        watcher.AnswerPrintDialog(unchanged);
        form->Button3->click();
        EXPECT_EQ(printer->Device().colorMode(), QPrinter::GrayScale) << openProperties;
    }
}

}  // namespace

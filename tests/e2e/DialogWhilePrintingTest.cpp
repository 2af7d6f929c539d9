// The print dialog confirmed while a document is open (the run lets events through
// while a page is prepared and uploaded): refused, and nothing of the choice reaches
// the open document, the current printer or the printer line. Confirmed with nothing
// printing, the same choice is taken.
#include "PdfInspection.h"
#include "ProgramTest.h"

#include <string>

namespace {

using DialogWhilePrinting = ProgramTest;

const PrintDialogAnswer kOfficeLandscapeTwice{QStringLiteral("Office-A4"), true, 2};

// A job of Generic-PDF as the default printer lays it out: Letter in portrait, once.
void ExpectLetterPortraitOnce(const PrivateCups::Job& job)
{
    EXPECT_EQ(job.printer, "Generic-PDF");
    EXPECT_EQ(job.Attribute("media"), "Letter");
    EXPECT_EQ(job.Attribute("copies"), "");
    EXPECT_EQ(job.Attribute("landscape"), "");
    const PdfPageBox box = ReadPdfPageBox(job.document);
    EXPECT_EQ(box.width, 612);
    EXPECT_EQ(box.height, 792);
    EXPECT_EQ(box.rotation, 0);
}

TEST_F(DialogWhilePrinting, ConfirmingIsRefusedAndTheOpenDocumentGoesOutAsLaidOut)
{
    Start();
    ASSERT_EQ(form->Label2->text(), QStringLiteral("Generic-PDF"));
    TBitmap bitmap;
    bitmap.SetSize(60, 40);
    std::fill(bitmap.Pixels(), bitmap.Pixels() + 60 * 40, 0xFF0000u);
    printer->BeginDoc();
    printer->Canvas().DrawScaled(Rect{0, 0, 600, 400}, bitmap);

    watcher.AnswerPrintDialog(kOfficeLandscapeTwice);
    form->Button3->click();
    EXPECT_EQ(watcher.PrintDialogs(), std::vector<QString>{QStringLiteral("Generic-PDF")});
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Druckvorgang läuft.")});
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Generic-PDF"));
    EXPECT_TRUE(printer->Printing());

    printer->EndDoc();
    auto jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ExpectLetterPortraitOnce(jobs[0]);
    EXPECT_EQ(ColourAt(jobs[0], 150 + 300, 300 + 200), 0xFF0000u);
    EXPECT_EQ(printer->PrinterIndex(), 0);

    // Nothing of the refused choice stayed behind.
    List({Image("red.tif", 4, 4, 0xFF0000)}, {true});
    jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    ExpectLetterPortraitOnce(jobs[0]);

    // The dialog opens on the printer as it is; with nothing printing, the choice is taken.
    watcher.ForgetBoxes();
    watcher.AnswerPrintDialog(kOfficeLandscapeTwice);
    form->Button3->click();
    EXPECT_EQ(watcher.PrintDialogs().back(), QStringLiteral("Generic-PDF"));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Office-A4"));
    EXPECT_EQ(printer->PrinterIndex(), 1);
    jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Office-A4");
    EXPECT_EQ(jobs[0].Attribute("copies"), "2");
    const PdfPageBox box = ReadPdfPageBox(jobs[0].document);
    EXPECT_GT(box.width, box.height) << "the page is laid out in landscape";
}

}  // namespace

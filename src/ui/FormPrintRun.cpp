#include "FormPrintRun.h"

#include "CheckList.h"
#include "GradientProgressBar.h"
#include "TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

int FormPrintRun::EntryCount() { return form_.JvCheckListBox1->count(); }
bool FormPrintRun::Checked(int index) { return form_.JvCheckListBox1->Checked(index); }
std::string FormPrintRun::Entry(int index) { return form_.JvCheckListBox1->Path(index); }
bool FormPrintRun::FitToPage() { return form_.CheckBox2->isChecked(); }
bool FormPrintRun::CenterImages() { return form_.CheckBox3->isChecked(); }
std::string FormPrintRun::PrinterLine() { return form_.Label2->text().toStdString(); }
int FormPrintRun::Progress() { return form_.JvSpecialProgress1->Position(); }
int FormPrintRun::ProgressMax() { return form_.JvSpecialProgress1->Max(); }
void FormPrintRun::SetProgress(int position) { form_.JvSpecialProgress1->SetPosition(position); }

void FormPrintRun::SetBusy(bool busy)
{
    if (busy)
        busy_.emplace();
    else
        busy_.reset();
}

void FormPrintRun::ProcessEvents() { QApplication::processEvents(); }

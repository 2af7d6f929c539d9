/*
 * Answers a print run's questions straight from the window's controls and hands its progress back
 * to them; nothing is cached, so a switch changed during ProcessEvents shows in the next answer.
 */
#include "FormPrintRun.h"

#include "CheckList.h"
#include "GradientProgressBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

int FormPrintRun::EntryCount() { return controls_.files.count(); }
bool FormPrintRun::Checked(int index) { return controls_.files.Checked(index); }
std::string FormPrintRun::Entry(int index) { return controls_.files.Path(index); }
bool FormPrintRun::FitToPage() { return controls_.fitToPage.isChecked(); }
bool FormPrintRun::CenterImages() { return controls_.centerImages.isChecked(); }
std::string FormPrintRun::PrinterLine() { return controls_.printerLine.text().toStdString(); }
int FormPrintRun::Progress() { return controls_.progress.Position(); }
int FormPrintRun::ProgressMax() { return controls_.progress.Max(); }
void FormPrintRun::SetProgress(int position) { controls_.progress.SetPosition(position); }

void FormPrintRun::SetBusy(bool busy)
{
    // A second true replaces the cursor object instead of nesting, so one false ends the busy
    // state.
    if (busy)
        busy_.emplace();
    else
        busy_.reset();
}

void FormPrintRun::ProcessEvents() { QApplication::processEvents(); }

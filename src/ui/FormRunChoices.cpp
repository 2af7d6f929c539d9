/*
 * Forwards each question to the control behind it; indexes reach the list without a range check
 * here, and the printer line leaves as UTF-8.
 */
#include "FormRunChoices.h"

#include "CheckList.h"

#include <QCheckBox>
#include <QLabel>

int FormRunChoices::EntryCount() { return files_.count(); }
bool FormRunChoices::Checked(int index) { return files_.Checked(index); }
std::string FormRunChoices::Entry(int index) { return files_.Path(index); }
bool FormRunChoices::FitToPage() { return fitToPage_.isChecked(); }
bool FormRunChoices::CenterImages() { return centerImages_.isChecked(); }
std::string FormRunChoices::PrinterLine() { return printerLine_.text().toStdString(); }

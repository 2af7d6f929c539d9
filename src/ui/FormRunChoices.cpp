/*
 * Forwards each question to the live controls and keeps no copy, so an index refers to the list as
 * it stands then.
 */
#include "FormRunChoices.h"

#include "CheckList.h"

#include <QLabel>

int FormRunChoices::EntryCount() { return files_.count(); }
bool FormRunChoices::Checked(int index) { return files_.Checked(index); }
std::string FormRunChoices::Entry(int index) { return files_.Path(index); }
PageLayout FormRunChoices::Layout() { return layout_(); }
std::string FormRunChoices::PrinterLine() { return printerLine_.text().toStdString(); }

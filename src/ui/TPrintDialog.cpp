/*
 * Opens Qt's print dialog directly on printer.Device(), with no copy between, so the choices land
 * in the device the printer object uses.
 */
#include "TPrintDialog.h"

#include "TPrinter.h"

#include <QPrintDialog>

TPrintDialog::TPrintDialog(QWidget* parent) : QObject(parent), parent_(parent) {}

bool TPrintDialog::Execute(TPrinter& printer)
{
    QPrintDialog dialog(&printer.Device(), parent_);
    dialog.setObjectName(objectName());
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

/*
 * Runs Qt's print dialog on a settings object obtained from the caller's printer object and keeps
 * it only on acceptance, until TakeChoice moves it out.
 */
#include "PrinterDialog.h"

#include "PrinterChoice.h"

#include <QPrintDialog>
#include <QPrinter>

PrinterDialog::PrinterDialog(QWidget* parent) : QObject(parent), parent_(parent) {}

PrinterDialog::~PrinterDialog() = default;

bool PrinterDialog::Execute(PrinterChoice& printer)
{
    // Dropped first, so a cancelled dialog leaves null and not an earlier choice.
    choice_.reset();
    std::unique_ptr<QPrinter> settings = printer.DialogSettings();
    QPrintDialog dialog(settings.get(), parent_);
    dialog.setObjectName(objectName());
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice_ = std::move(settings);
    return true;
}

std::unique_ptr<QPrinter> PrinterDialog::TakeChoice()
{
    return std::move(choice_);
}

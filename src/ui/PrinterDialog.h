#pragma once
#include <QObject>

#include <memory>

class QPrinter;
class QWidget;
class PrinterChoice;

// The print dialog behind "wählen" beside "Drucker:": Qt's print dialog opened on the
// printer object's current printer and settings. Only the whole document can be
// printed; there is no print to file. Every job is one page, so the dialog offers no
// page ranges, page sets, reverse order or pages per sheet.
class PrinterDialog : public QObject {
    Q_OBJECT
public:
    explicit PrinterDialog(QWidget* parent);
    ~PrinterDialog() override;

    // Runs the dialog on a copy of the printer object's settings, so that a document
    // open meanwhile is not touched; true when the user confirmed it. The choice is
    // then in TakeChoice for the printer object to adopt. Confirmed unchanged, the
    // choice holds the settings the dialog opened on.
    bool Execute(PrinterChoice& printer);
    // The settings of the last confirmed dialog (null when there are none).
    std::unique_ptr<QPrinter> TakeChoice();

private:
    QWidget* parent_;
    std::unique_ptr<QPrinter> choice_;
};

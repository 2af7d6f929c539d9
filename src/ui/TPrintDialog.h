#pragma once
#include <QObject>

class QWidget;
class TPrinter;

// The print dialog behind "wählen" beside "Drucker:": Qt's print dialog opened on the
// printer object's current printer and settings. Only the whole document can be
// printed; there is no print to file.
class TPrintDialog : public QObject {
    Q_OBJECT
public:
    explicit TPrintDialog(QWidget* parent);

    // Runs the dialog; true when the user confirmed it. The choice is then in
    // printer.Device() for the printer object to take.
    bool Execute(TPrinter& printer);

private:
    QWidget* parent_;
};

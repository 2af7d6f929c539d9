#include "PrinterDialog.h"

#include "PrinterChoice.h"
#include "PrinterCupsOptions.h"

#include <QChildEvent>
#include <QComboBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Qt's print dialog on settings, showing what they hold. Qt fills its printer
// properties (paper, job options, the printer's own options) with the printer's
// defaults, and applies them when the dialog is confirmed even if they were never
// opened; Qt then also sets the colour mode to colour unless the printer's own colour
// option says otherwise. Here the properties show the settings held when they open for
// the printer the settings are for, and when they were not opened for it, confirming
// keeps the settings' paper, options and colour mode.
class SettingsDialog : public QPrintDialog {
public:
    SettingsDialog(QPrinter& settings, const QPrinter& held, PrinterChoice& printer, QWidget* parent)
        : QPrintDialog(&settings, parent), settings_(settings), held_(held), printer_(printer)
    {
    }

    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);  // Qt shows its page range controls again here
        if (visible)
            HideManyPageChoices(*this, {"gbPrintRange", "reverse"});
    }

    void accept() override
    {
        QPrintDialog::accept();
        if (result() != QDialog::Accepted || settings_.printerName() != held_.printerName())
            return;
        if (!shown_) {  // Qt applied properties it made up for the printer's defaults
            settings_.setPageLayout(held_.pageLayout());
            SetCupsOptions(settings_, CupsOptionsOf(held_));
        }
        if (!shown_ || !offersColour_)
            settings_.setColorMode(held_.colorMode());
    }

protected:
    void childEvent(QChildEvent* event) override
    {
        QPrintDialog::childEvent(event);
        // The printer properties are made anew for each printer chosen in the dialog,
        // and polished as they first open.
        auto* properties = qobject_cast<QDialog*>(event->child());
        if (event->type() == QEvent::ChildPolished && properties && properties != shown_ &&
            properties->findChild<QWidget*>(QStringLiteral("pageSetup")))
            Opened(properties);
    }

private:
    static void HideManyPageChoices(QWidget& dialog, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (auto* control = dialog.findChild<QWidget*>(QLatin1String(name)))
                control->hide();
    }

    void Opened(QDialog* properties)
    {
        HideManyPageChoices(*properties, {"pagesPerSheetButtonGroup"});
        auto* printers = findChild<QComboBox*>(QStringLiteral("printers"));
        if (!printers || printers->currentText() != held_.printerName())
            return;
        shown_ = properties;
        Show(*properties);
        // Cancelled, Qt puts back what the properties showed when they were made: the
        // defaults, until they have been confirmed once.
        connect(properties, &QDialog::finished, this, [this, properties](int result) {
            if (result == QDialog::Accepted)
                confirmed_ = properties;
            else if (confirmed_ != properties && shown_ == properties)
                Show(*properties);
        });
    }

    void Show(QDialog& properties) { offersColour_ = printer_.ShowInProperties(properties, held_); }

    QPrinter& settings_;
    const QPrinter& held_;
    PrinterChoice& printer_;
    QPointer<QDialog> shown_;      // the properties showing the settings held
    QPointer<QDialog> confirmed_;  // those of them confirmed once
    bool offersColour_ = false;
};

}  // namespace

PrinterDialog::PrinterDialog(QWidget* parent) : QObject(parent), parent_(parent) {}

PrinterDialog::~PrinterDialog() = default;

bool PrinterDialog::Execute(PrinterChoice& printer)
{
    choice_.reset();
    std::unique_ptr<QPrinter> settings = printer.DialogSettings();
    const std::unique_ptr<QPrinter> held = printer.DialogSettings();
    SettingsDialog dialog(*settings, *held, printer, parent_);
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

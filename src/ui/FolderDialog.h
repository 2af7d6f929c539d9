#pragma once
#include <QObject>
#include <QString>

class QWidget;

// The folder dialog behind "wählen": Qt's own folder dialog with a button for a new
// folder, centred on the screen, opening on the folder chosen last time in this run.
class FolderDialog : public QObject {
    Q_OBJECT
public:
    explicit FolderDialog(QWidget* parent);

    // Runs the dialog; true when the user chose a folder, which Directory() then holds.
    bool Execute();
    // The folder chosen last, exactly as the dialog returned it; empty before the first choice.
    const QString& Directory() const { return directory_; }

private:
    QWidget* parent_;
    QString directory_;
};

#pragma once
// Answers the modal dialogs a test opens: records and closes every message box, and
// answers folder dialogs from a queue. Polls the application's active modal widget.
#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <deque>
#include <ostream>
#include <optional>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

struct SeenFolderDialog {
    QString openedIn;
    bool hasNewFolderButton;
    QPoint centre;        // of the dialog's frame
    QPoint screenCentre;  // of the available screen area
};

class ModalWatcher : public QObject {
public:
    ModalWatcher()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

    // The next folder dialog is accepted with folder, or cancelled when it is empty.
    void AnswerFolder(std::optional<QString> folder) { folders_.push_back(std::move(folder)); }

    // The next print dialog is accepted with the printer of that name chosen in it
    // (the one it opened on when the name is empty), or cancelled when nullopt.
    void AnswerPrintDialog(std::optional<QString> printer) { printers_.push_back(std::move(printer)); }
    // The printer each print dialog opened on.
    const std::vector<QString>& PrintDialogs() const { return printDialogs_; }

    const std::vector<SeenBox>& Boxes() const { return boxes_; }
    void ForgetBoxes() { boxes_.clear(); }
    const std::vector<SeenFolderDialog>& FolderDialogs() const { return folderDialogs_; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            const auto* newFolder = dialog->findChild<QWidget*>(QStringLiteral("newFolderButton"));
            folderDialogs_.push_back({dialog->directory().absolutePath(), newFolder && newFolder->isVisible(),
                                      dialog->frameGeometry().center(),
                                      dialog->screen()->availableGeometry().center()});
            std::optional<QString> folder;
            if (!folders_.empty()) {
                folder = folders_.front();
                folders_.pop_front();
            }
            if (folder) {
                dialog->setDirectory(*folder);
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
            printDialogs_.push_back(printers ? printers->currentText() : QString());
            std::optional<QString> printer;
            if (!printers_.empty()) {
                printer = printers_.front();
                printers_.pop_front();
            }
            if (!printer) {
                print->reject();
                return;
            }
            if (printers && !printer->isEmpty())
                printers->setCurrentIndex(printers->findText(*printer));
            print->accept();
        } else if (modal) {
            modal->close();
        }
    }

    QTimer timer_;
    std::deque<std::optional<QString>> folders_;
    std::deque<std::optional<QString>> printers_;
    std::vector<QString> printDialogs_;
    std::vector<SeenBox> boxes_;
    std::vector<SeenFolderDialog> folderDialogs_;
};

#pragma once
// Answers the modal dialogs a test opens: records and closes every message box, and
// answers folder and print dialogs from queues. Polls the application's active modal
// widget.
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QPrintDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <deque>
#include <ostream>
#include <optional>
#include <utility>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// How a test answers a print dialog: the printer chosen in it (the one it opened on
// when empty), and, when set, the orientation chosen in its properties and the copies,
// the paper, the duplex, the job priority and a printer option chosen there.
struct PrintDialogAnswer {
    QString printer;
    bool landscape = false;
    int copies = 0;  // 0: as the dialog shows them
    QString paper{};  // the name the properties' paper box shows
    bool duplexLong = false;
    int jobPriority = 0;
    QString printerOption{};      // an entry of one of the printer's own option boxes
    bool openProperties = false;  // opened and confirmed even when nothing is chosen there
    bool cancelProperties = false;  // opened, its choices made, then cancelled
};

struct SeenFolderDialog {
    QString openedIn;
    bool hasNewFolderButton;
    QPoint centre;        // of the dialog's frame
    QPoint screenCentre;  // of the available screen area
};

// A login dialog as it was shown: the user name it was filled in with.
struct SeenLogin {
    QString shownUser;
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
    void AnswerPrintDialog(std::optional<QString> printer)
    {
        if (printer)
            printers_.push_back(PrintDialogAnswer{*printer});
        else
            printers_.push_back(std::nullopt);
    }
    // The next print dialog is accepted with the answer's choices made in it.
    void AnswerPrintDialog(PrintDialogAnswer answer) { printers_.push_back(std::move(answer)); }
    // The printer each print dialog opened on.
    const std::vector<QString>& PrintDialogs() const { return printDialogs_; }

    // The next `times` login dialogs (Qt's, asked for by the print system: a user
    // name field and a password field) are answered with this name and password, as
    // a user who tries that often; any others are cancelled.
    void AnswerLogins(QString user, QString password, int times)
    {
        logins_answers_.assign(std::size_t(times), std::pair{std::move(user), std::move(password)});
    }
    // Each login dialog takes the next of these (user name, password); once they are
    // used up, the dialog is cancelled.
    void AnswerLoginsInTurn(std::vector<std::pair<QString, QString>> answers)
    {
        logins_answers_.assign(answers.begin(), answers.end());
    }
    const std::vector<SeenLogin>& Logins() const { return logins_; }

    // Dialogs of this object name are left open, for someone else to answer.
    void LeaveOpen(QString objectName) { leaveOpen_ = std::move(objectName); }

    const std::vector<SeenBox>& Boxes() const { return boxes_; }
    void ForgetBoxes() { boxes_.clear(); }
    const std::vector<SeenFolderDialog>& FolderDialogs() const { return folderDialogs_; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !leaveOpen_.isEmpty() && modal->objectName() == leaveOpen_)
            return;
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
            std::optional<PrintDialogAnswer> answer;
            if (!printers_.empty()) {
                answer = printers_.front();
                printers_.pop_front();
            }
            if (!answer) {
                print->reject();
                return;
            }
            if (printers && !answer->printer.isEmpty())
                printers->setCurrentIndex(printers->findText(answer->printer));
            if (answer->landscape || answer->openProperties || answer->cancelProperties || !answer->paper.isEmpty() || answer->jobPriority > 0 ||
                !answer->printerOption.isEmpty())
                ChooseInProperties(print, *answer);
            if (answer->copies > 0)
                print->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(answer->copies);
            if (answer->duplexLong)
                print->findChild<QAbstractButton*>(QStringLiteral("duplexLong"))->click();
            print->accept();
        } else if (QLineEdit* password = PasswordField(modal)) {
            QLineEdit* user = nullptr;
            for (QLineEdit* field : modal->findChildren<QLineEdit*>())
                if (field != password)
                    user = field;
            logins_.push_back({user ? user->text() : QString()});
            if (logins_answers_.empty() || !user) {
                modal->close();
                return;
            }
            const auto [name, secret] = logins_answers_.front();
            logins_answers_.pop_front();
            user->setText(name);
            password->setText(secret);
            static_cast<QDialog*>(modal)->accept();
        } else if (IsPrintProperties(modal)) {
            // Opened by ChooseInProperties, which answers it itself.
        } else if (modal) {
            modal->close();
        }
    }

    static QLineEdit* PasswordField(QWidget* modal)
    {
        if (!qobject_cast<QDialog*>(modal))
            return nullptr;
        for (QLineEdit* field : modal->findChildren<QLineEdit*>())
            if (field->echoMode() == QLineEdit::Password)
                return field;
        return nullptr;
    }

    static bool IsPrintProperties(QWidget* modal)
    {
        return modal && modal->findChild<QWidget*>(QStringLiteral("pageSetup")) != nullptr;
    }

    // As a user does it: "Properties", the answer's choices ("Landscape", ...), OK. The
    // properties dialog runs a modal loop of its own, answered from there (this poll
    // does not fire again while it is running).
    static void ChooseInProperties(QPrintDialog* print, const PrintDialogAnswer& answer)
    {
        QTimer::singleShot(0, print, [answer] {
            QWidget* properties = QApplication::activeModalWidget();
            if (!IsPrintProperties(properties))
                return;
            if (answer.landscape)
                properties->findChild<QAbstractButton*>(QStringLiteral("landscape"))->click();
            if (!answer.paper.isEmpty()) {
                auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                sizes->setCurrentIndex(sizes->findText(answer.paper));
            }
            if (answer.jobPriority > 0)
                properties->findChild<QSpinBox*>(QStringLiteral("jobPrioritySpinBox"))->setValue(answer.jobPriority);
            if (!answer.printerOption.isEmpty())
                for (auto* box : properties->findChild<QWidget*>(QStringLiteral("cupsPropertiesPage"))
                                     ->findChildren<QComboBox*>())
                    if (box->findText(answer.printerOption) >= 0)
                        box->setCurrentIndex(box->findText(answer.printerOption));
            if (answer.cancelProperties)
                static_cast<QDialog*>(properties)->reject();
            else
                static_cast<QDialog*>(properties)->accept();
        });
        print->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
    }

    QTimer timer_;
    std::deque<std::optional<QString>> folders_;
    std::deque<std::optional<PrintDialogAnswer>> printers_;
    std::vector<QString> printDialogs_;
    std::vector<SeenBox> boxes_;
    std::vector<SeenFolderDialog> folderDialogs_;
    std::deque<std::pair<QString, QString>> logins_answers_;  // user name, password
    QString leaveOpen_;
    std::vector<SeenLogin> logins_;
};

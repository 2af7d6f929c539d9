#include "ErrorBox.h"

#include "ErrorText.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <exception>
#include <new>

void ShowErrorBox(QWidget* parent, const std::string& message)
{
    const QString title =
        QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    QMessageBox box(QMessageBox::Critical, title, QString::fromStdString(ErrorBoxText(message)),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowCurrentException(QWidget* parent) noexcept
{
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            ShowErrorBox(parent, "Zu wenig Arbeitsspeicher");
        } catch (const std::exception& error) {
            ShowErrorBox(parent, error.what());
        } catch (...) {
            ShowErrorBox(parent, "Unbekannter Fehler");
        }
    } catch (...) {
        // Not even the box could be shown (out of memory): the handler has ended
        // all the same and the window carries on.
    }
}

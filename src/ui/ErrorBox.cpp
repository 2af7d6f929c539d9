#include "ErrorBox.h"

#include "ErrorText.h"
#include "Exception.h"
#include "SystemMessage.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {
constexpr const char* kUnknownError = "Unbekannter Fehler";
}

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text)
{
    const QString title =
        QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void ShowErrorBox(QWidget* parent, const std::string& message)
{
    ShowBox(parent, QMessageBox::Critical, ErrorBoxText(message));
}

void ShowInformationBox(QWidget* parent, const std::string& message)
{
    ShowBox(parent, QMessageBox::Information, message);
}

void ShowCurrentException(QWidget* parent) noexcept
{
    try {
        try {
            throw;
        } catch (const Exception& error) {
            ShowErrorBox(parent, error.what());
        } catch (const std::bad_alloc&) {
            ShowErrorBox(parent, kOutOfMemory);
        } catch (const std::length_error&) {  // a container asked for more than it can hold
            ShowErrorBox(parent, kOutOfMemory);
        } catch (const std::system_error& error) {
            const std::error_category& category = error.code().category();
            const bool errnoValue = category == std::generic_category() || category == std::system_category();
            ShowErrorBox(parent, errnoValue ? SystemMessage(error.code().value()) : kUnknownError);
        } catch (...) {
            // Other exceptions of the libraries carry English texts of their own, which
            // the user is not shown.
            ShowErrorBox(parent, kUnknownError);
        }
    } catch (...) {
        // Not even the box could be shown (out of memory): the handler has ended
        // all the same and the window carries on.
    }
}

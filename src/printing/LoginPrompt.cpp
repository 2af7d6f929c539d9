#include "LoginPrompt.h"

#include <QCoreApplication>
#include <QThread>

#include <cups/cups.h>

#include <string>

namespace {

const char* AskOnMainThread(const char* prompt, http_t* http, const char* method, const char* resource, void*)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    bool given = false;
    std::string password;
    std::string user;
    // The main thread's own callback (Qt's dialog) answers; meanwhile this thread waits,
    // so the connection it passes is not in use. The dialog sets the name typed in it
    // on the main thread (libcups keeps the user name per thread): the retry on this
    // thread must go with that name, which libcups puts beside the password once this
    // returns.
    QMetaObject::invokeMethod(
        application,
        [&] {
            const char* answer = cupsGetPassword2(prompt, http, method, resource);
            given = answer != nullptr;
            password = given ? answer : "";
            user = cupsUser();
        },
        Qt::BlockingQueuedConnection);
    cupsSetUser(user.c_str());
    // libcups copies the text before it asks again on this thread.
    static thread_local std::string kept;
    kept = std::move(password);
    return given ? kept.c_str() : nullptr;
}

}  // namespace

void AskForLoginsOnMainThread()
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return;
    cupsSetPasswordCB2(AskOnMainThread, nullptr);
}

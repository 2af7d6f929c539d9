#include "LoginPrompt.h"

#include "WorkRunner.h"

#include <QCoreApplication>
#include <QThread>

#include <cups/cups.h>

#include <future>
#include <string>
#include <utility>

namespace {

// The calling thread takes on settings. Only what differs is set: setting the server
// drops the thread's cached connection.
void TakeOn(const CupsClientSettings& settings)
{
    const CupsClientSettings own = ThisThreadsCupsSettings();
    const bool socket = settings.server.starts_with('/');
    if (own.server != settings.server || (!socket && own.port != settings.port)) {
        const std::string server = socket ? settings.server : settings.server + ":" + std::to_string(settings.port);
        cupsSetServer(server.c_str());
    }
    if (own.encryption != settings.encryption)
        cupsSetEncryption(http_encryption_t(settings.encryption));
    if (own.user != settings.user)
        cupsSetUser(settings.user.c_str());
}

const char* AskOnWindowThread(const char* prompt, http_t* http, const char* method, const char* resource,
                              void* runner)
{
    bool given = false;
    std::string password;
    std::string user;
    // The window thread's own callback (Qt's dialog) answers, and sets the name typed
    // there on that thread: the retry on this thread must go with that name, which
    // libcups puts beside the password once this returns. Meanwhile this thread waits,
    // so the connection it passes is not in use.
    std::promise<void> answered;
    static_cast<WorkRunner*>(runner)->AfterHeldInput([&] {
        const char* answer = cupsGetPassword2(prompt, http, method, resource);
        given = answer != nullptr;
        password = given ? answer : "";
        user = cupsUser();
        answered.set_value();
    });
    answered.get_future().wait();
    cupsSetUser(user.c_str());
    // libcups copies the text before it asks again on this thread.
    static thread_local std::string kept;
    kept = std::move(password);
    return given ? kept.c_str() : nullptr;
}

}  // namespace

CupsClientSettings ThisThreadsCupsSettings()
{
    return CupsClientSettings{cupsUser(), cupsServer(), ippPort(), int(cupsEncryption())};
}

void AskLoginsThrough(WorkRunner& runner, const CupsClientSettings& settings)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return;
    TakeOn(settings);
    cupsSetPasswordCB2(AskOnWindowThread, &runner);
}

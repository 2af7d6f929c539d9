#include "LoginPrompt.h"

#include <QCoreApplication>
#include <QThread>

#include <cups/cups.h>

#include <string>
#include <utility>

namespace {

// What libcups keeps for each thread of its own (cupsUser, cupsServer with ippPort,
// cupsEncryption), and what a login on the main thread may have changed there: Qt's
// login dialog sets the typed name with cupsSetUser on its thread.
struct ClientSettings {
    std::string user;
    std::string server;  // a host without its port, or a socket's path
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
};

ClientSettings OfThisThread()
{
    return ClientSettings{cupsUser(), cupsServer(), ippPort(), cupsEncryption()};
}

// The calling thread takes on the main thread's settings. Only what differs is set:
// setting the server drops the thread's cached connection.
void TakeOn(const ClientSettings& mainThread)
{
    const ClientSettings own = OfThisThread();
    const bool socket = mainThread.server.starts_with('/');
    if (own.server != mainThread.server || (!socket && own.port != mainThread.port)) {
        const std::string server =
            socket ? mainThread.server : mainThread.server + ":" + std::to_string(mainThread.port);
        cupsSetServer(server.c_str());
    }
    if (own.encryption != mainThread.encryption)
        cupsSetEncryption(mainThread.encryption);
    if (own.user != mainThread.user)
        cupsSetUser(mainThread.user.c_str());
}

// Runs f on the main thread and returns when it is done. The calling thread waits
// meanwhile, so whatever of its own f uses (its connection) is not in use.
template <typename F>
void OnMainThread(F&& f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(f), Qt::BlockingQueuedConnection);
}

const char* AskOnMainThread(const char* prompt, http_t* http, const char* method, const char* resource, void*)
{
    if (!QCoreApplication::instance())
        return nullptr;
    bool given = false;
    std::string password;
    std::string user;
    // The main thread's own callback (Qt's dialog) answers, and sets the name typed
    // there on the main thread: the retry on this thread must go with that name,
    // which libcups puts beside the password once this returns.
    OnMainThread([&] {
        const char* answer = cupsGetPassword2(prompt, http, method, resource);
        given = answer != nullptr;
        password = given ? answer : "";
        user = cupsUser();
    });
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
    ClientSettings mainThread;
    OnMainThread([&] { mainThread = OfThisThread(); });
    TakeOn(mainThread);
    cupsSetPasswordCB2(AskOnMainThread, nullptr);
}

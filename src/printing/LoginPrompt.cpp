#include "LoginPrompt.h"

#include "WorkRunner.h"

#include <QCoreApplication>
#include <QThread>

#include <cups/cups.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace {

// The server of settings as libcups is told it: "host:port", or a socket's path.
std::string ServerAddress(const CupsClientSettings& settings)
{
    return settings.server.starts_with('/') ? settings.server : settings.server + ":" + std::to_string(settings.port);
}

// The calling thread takes on settings. Only what differs is set: setting the server
// drops the thread's cached connection.
void TakeOn(const CupsClientSettings& settings)
{
    const CupsClientSettings own = ThisThreadsCupsSettings();
    const bool socket = settings.server.starts_with('/');
    if (own.server != settings.server || (!socket && own.port != settings.port))
        cupsSetServer(ServerAddress(settings).c_str());
    if (own.encryption != settings.encryption)
        cupsSetEncryption(http_encryption_t(settings.encryption));
    if (own.user != settings.user)
        cupsSetUser(settings.user.c_str());
}

// Logins given in this session, by server and user name: asked once, they serve every
// later request to that server as that user, on whichever thread. Kept in this
// process's memory only, never written anywhere; a password the server refuses is
// dropped.
class SessionLogins {
public:
    std::optional<std::string> Find(const std::string& server, const std::string& user)
    {
        const std::lock_guard lock(mutex_);
        const auto found = passwords_.find({server, user});
        if (found == passwords_.end())
            return std::nullopt;
        return found->second;
    }
    void Keep(const std::string& server, const std::string& user, std::string password)
    {
        const std::lock_guard lock(mutex_);
        passwords_[{server, user}] = std::move(password);
    }
    void Drop(const std::string& server, const std::string& user, const std::string& refused)
    {
        const std::lock_guard lock(mutex_);
        const auto found = passwords_.find({server, user});
        if (found != passwords_.end() && found->second == refused)
            passwords_.erase(found);
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> passwords_;
};

SessionLogins& Logins()
{
    static SessionLogins logins;
    return logins;
}

struct Login {
    std::string user;
    std::string password;
};

// The window thread's answer, handed back to the waiting thread however the question
// ends there: answered, failed (a copy that could not be made), or dropped before it
// ran (the program ending). The waiting thread gets nothing in the last two cases. The
// reply owns the promise: the waiting thread, woken, may return at once, and nothing
// of its own is touched after that.
class LoginReply {
public:
    LoginReply() = default;
    ~LoginReply()
    {
        try {
            promise_.set_value(std::move(login_));
        } catch (...) {
        }
    }
    LoginReply(const LoginReply&) = delete;
    LoginReply& operator=(const LoginReply&) = delete;
    std::future<std::optional<Login>> Answer() { return promise_.get_future(); }
    void Set(Login login) { login_ = std::move(login); }

private:
    std::promise<std::optional<Login>> promise_;
    std::optional<Login> login_;
};

// Asks on the window's thread, through the window thread's own callback (Qt's dialog),
// which also sets the name typed there on that thread; waits for the answer.
std::optional<Login> AskOnWindowThread(WorkRunner& runner, const char* prompt, http_t* http, const char* method,
                                       const char* resource)
{
    // Meanwhile this thread waits, so the connection passed is not in use.
    std::future<std::optional<Login>> answer;
    {
        auto reply = std::make_shared<LoginReply>();
        answer = reply->Answer();
        runner.AfterHeldInput([reply, prompt, http, method, resource] {
            const char* password = cupsGetPassword2(prompt, http, method, resource);
            if (password)
                reply->Set({cupsUser(), password});
        });
    }
    return answer.get();
}

// The object a libcups callback was registered with, as the type it was registered as.
template <typename Registered>
Registered& CallbackObject(void* data)
{
    return *static_cast<Registered*>(data);
}

// The login last given on the calling thread, and the connection it was given for:
// libcups copies the text before it asks again on this thread, and asked again for the
// same connection, the server refused that login.
struct GivenLogin {
    std::string password;
    std::optional<const http_t*> givenFor;
};

GivenLogin& ThisThreadsLogin()
{
    static thread_local GivenLogin given;
    return given;
}

// The login kept for server and user when there is one and the server has not refused
// it on http yet; nothing otherwise (a refused one is dropped).
const char* KeptLogin(const std::string& server, const std::string& user, const http_t* http)
{
    GivenLogin& given = ThisThreadsLogin();
    if (std::optional<std::string> known = Logins().Find(server, user)) {
        if (given.givenFor != http) {
            given.givenFor = http;
            given.password = std::move(*known);
            return given.password.c_str();
        }
        Logins().Drop(server, user, *known);
    }
    given.givenFor.reset();
    return nullptr;
}

// libcups' question for a password on a work thread: the login kept for this server
// and user (KeptLogin), otherwise the user's answer on the window's thread, kept for
// later. Nothing thrown leaves: a failure counts as a cancelled login.
const char* AnswerLogin(const char* prompt, http_t* http, const char* method, const char* resource,
                        void* runner) noexcept
{
    try {
        const std::string server = ServerAddress(ThisThreadsCupsSettings());
        const std::string user = cupsUser();
        if (const char* kept = KeptLogin(server, user, http))
            return kept;
        std::optional<Login> login =
            AskOnWindowThread(CallbackObject<WorkRunner>(runner), prompt, http, method, resource);
        if (!login)
            return nullptr;
        // The retry goes with the name typed there, which libcups puts beside the
        // password once this returns.
        cupsSetUser(login->user.c_str());
        Logins().Keep(server, login->user, login->password);
        GivenLogin& given = ThisThreadsLogin();
        given.givenFor = http;
        given.password = std::move(login->password);
        return given.password.c_str();
    } catch (...) {
        return nullptr;
    }
}

// The same question answered with a kept login only; without one it counts as a
// cancelled login.
const char* AnswerFromKeptLogin(const char*, http_t* http, const char*, const char*, void*) noexcept
{
    try {
        return KeptLogin(ServerAddress(ThisThreadsCupsSettings()), cupsUser(), http);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

CupsClientSettings ThisThreadsCupsSettings()
{
    return CupsClientSettings{cupsUser(), cupsServer(), ippPort(), int(cupsEncryption())};
}

void AnswerLoginsKeptOnly(const CupsClientSettings& settings)
{
    TakeOn(settings);
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return;
    cupsSetPasswordCB2(AnswerFromKeptLogin, nullptr);
}

void AskLoginsThrough(WorkRunner& runner, const CupsClientSettings& settings)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return;
    TakeOn(settings);
    cupsSetPasswordCB2(AnswerLogin, &runner);
}

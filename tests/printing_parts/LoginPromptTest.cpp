#include "LoginPrompt.h"
#include "WaitingRunner.h"

#include <QCoreApplication>
#include <QThread>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <new>
#include <thread>
#include <vector>

namespace {

// Runs work on a thread of its own while the main thread waits as the window's thread
// does while a job is handed over, its own settings handed to the work as the printer
// object hands them.
void OnThreadOfItsOwn(const std::function<void()>& work)
{
    WaitingRunner window;
    const CupsClientSettings settings = ThisThreadsCupsSettings();
    window.Run(
        [&] {
            AskLoginsThrough(window, settings);
            work();
        },
        WhileWorking::HandleAllEvents);
}

bool askedOnMainThread = false;

// A stand-in for Qt's login dialog: it answers on the main thread and, as Qt's does,
// sets the user name typed in it there.
const char* MainThreadLogin(const char* prompt, http_t*, const char*, const char*, void*)
{
    askedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    cupsSetUser("korvadel-druck");
    return std::string(prompt) == "Passwort für lp?" ? "geheim" : nullptr;
}

// A thread that talks to the scheduler is answered by the main thread's login dialog,
// and goes on as the user logged in there: libcups sends the password with the name
// of the thread that asked.
TEST(LoginPrompt, AThreadOfItsOwnIsAnsweredOnTheMainThreadAsTheUserLoggedInThere)
{
    cupsSetPasswordCB2(MainThreadLogin, nullptr);
    std::optional<std::string> answer;
    std::string user;
    OnThreadOfItsOwn([&] {
        const char* password = cupsGetPassword2("Passwort für lp?", nullptr, "POST", "/printers/lp");
        answer = password ? std::optional<std::string>(password) : std::nullopt;
        user = cupsUser();
    });
    cupsSetPasswordCB2(nullptr, nullptr);
    cupsSetUser(nullptr);
    EXPECT_EQ(answer, "geheim");
    EXPECT_TRUE(askedOnMainThread);
    EXPECT_EQ(user, "korvadel-druck");
}

// libcups keeps the user name, the server and the encryption for each thread: a
// thread of its own starts with the main thread's, as a login there left them.
TEST(LoginPrompt, AThreadOfItsOwnStartsWithTheMainThreadsUserServerAndEncryption)
{
    const http_encryption_t encryption = cupsEncryption();
    const http_encryption_t other =
        encryption == HTTP_ENCRYPTION_NEVER ? HTTP_ENCRYPTION_REQUIRED : HTTP_ENCRYPTION_NEVER;
    struct Server {
        const char* set;
        const char* name;
        int port;  // 0: a socket, whose port plays no part
    };
    for (const Server server : {Server{"127.0.0.1:8631", "127.0.0.1", 8631},
                                Server{"/nonexistent/korvadel.sock", "/nonexistent/korvadel.sock", 0}}) {
        cupsSetUser("korvadel-druck");
        cupsSetServer(server.set);
        cupsSetEncryption(other);
        std::string user, name;
        int port = 0;
        http_encryption_t threadEncryption = encryption;
        OnThreadOfItsOwn([&] {
            user = cupsUser();
            name = cupsServer();
            port = ippPort();
            threadEncryption = cupsEncryption();
        });
        cupsSetUser(nullptr);
        cupsSetServer(nullptr);
        cupsSetEncryption(encryption);
        EXPECT_EQ(user, "korvadel-druck") << server.set;
        EXPECT_EQ(name, server.name);
        if (server.port) {
            EXPECT_EQ(port, server.port);
        }
        EXPECT_EQ(threadEncryption, other) << server.set;
    }
}

int loginsAsked = 0;

const char* CountedLogin(const char*, http_t*, const char*, const char*, void*)
{
    ++loginsAsked;
    cupsSetUser("korvadel-zweit");
    return "richtig";
}

// Asks for a password on a thread of its own, for the connection http, as libcups
// does when a server wants a login: once, or twice when the server refused the first.
std::vector<std::string> AskOnNewThread(http_t* http, int times)
{
    std::vector<std::string> answers;
    OnThreadOfItsOwn([&] {
        cupsSetUser("korvadel-zweit");
        for (int i = 0; i < times; ++i) {
            const char* password = cupsGetPassword2("Passwort?", http, "POST", "/printers/lp");
            answers.push_back(password ? password : "(abgebrochen)");
        }
    });
    return answers;
}

// One login for the session: later threads with connections of their own get it
// without asking; a connection the server refused it on asks again.
TEST(LoginPrompt, ALoginIsAskedOnceAndAskedAgainOnlyWhenRefused)
{
    cupsSetPasswordCB2(CountedLogin, nullptr);
    cupsSetServer("127.0.0.1:8632");  // a server no other test logs in to
    int first = 0, second = 0, third = 0;
    EXPECT_EQ(AskOnNewThread(reinterpret_cast<http_t*>(&first), 1), std::vector<std::string>{"richtig"});
    EXPECT_EQ(loginsAsked, 1);
    EXPECT_EQ(AskOnNewThread(reinterpret_cast<http_t*>(&second), 1), std::vector<std::string>{"richtig"});
    EXPECT_EQ(loginsAsked, 1);
    EXPECT_EQ(AskOnNewThread(reinterpret_cast<http_t*>(&third), 2), (std::vector<std::string>{"richtig", "richtig"}));
    EXPECT_EQ(loginsAsked, 2);
    cupsSetPasswordCB2(nullptr, nullptr);
    cupsSetServer(nullptr);
    cupsSetUser(nullptr);
}

// A thread that only asks in the background answers with the session's kept login,
// and without one asks nobody: no dialog on the window's thread, no terminal.
TEST(LoginPrompt, KeptOnlyAnswersWithTheSessionsLoginAndAsksNobody)
{
    cupsSetPasswordCB2(CountedLogin, nullptr);
    cupsSetServer("127.0.0.1:8634");  // a server no other test logs in to
    loginsAsked = 0;
    int given = 0, background = 0;
    EXPECT_EQ(AskOnNewThread(reinterpret_cast<http_t*>(&given), 1), std::vector<std::string>{"richtig"});
    EXPECT_EQ(loginsAsked, 1);

    const CupsClientSettings settings = ThisThreadsCupsSettings();
    std::vector<std::string> answers;
    std::thread([&] {
        AnswerLoginsKeptOnly(settings);
        for (const char* user : {"korvadel-zweit", "korvadel-dritt"}) {
            cupsSetUser(user);
            const char* password =
                cupsGetPassword2("Passwort?", reinterpret_cast<http_t*>(&background), "POST", "/jobs");
            answers.push_back(password ? password : "(abgebrochen)");
        }
    }).join();
    EXPECT_EQ(answers, (std::vector<std::string>{"richtig", "(abgebrochen)"}));
    EXPECT_EQ(loginsAsked, 1);
    cupsSetPasswordCB2(nullptr, nullptr);
    cupsSetServer(nullptr);
    cupsSetUser(nullptr);
}

// A window whose thread never answers: the question is dropped, or cannot even be
// queued.
class UnansweringRunner : public WaitingRunner {
public:
    bool failToQueue = false;
    void AfterHeldInput(std::function<void()> action) override
    {
        if (std::this_thread::get_id() == window_)
            return action();
        if (failToQueue)
            throw std::bad_alloc();
    }

private:
    const std::thread::id window_ = std::this_thread::get_id();
};

TEST(LoginPrompt, AQuestionTheWindowNeverAnswersCountsAsCancelled)
{
    cupsSetServer("127.0.0.1:8633");
    for (const bool failToQueue : {false, true}) {
        UnansweringRunner window;
        window.failToQueue = failToQueue;
        const CupsClientSettings settings = ThisThreadsCupsSettings();
        const char* answer = "";
        window.Run(
            [&] {
                AskLoginsThrough(window, settings);
                answer = cupsGetPassword2("Passwort?", nullptr, "POST", "/printers/lp");
            },
            WhileWorking::HandleAllEvents);
        EXPECT_EQ(answer, nullptr) << failToQueue;
    }
    cupsSetServer(nullptr);
}

}  // namespace

#include "LoginPrompt.h"

#include <QCoreApplication>
#include <QThread>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace {

bool askedOnMainThread = false;

const char* MainThreadLogin(const char* prompt, http_t*, const char*, const char*, void*)
{
    askedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    return std::string(prompt) == "Passwort für lp?" ? "geheim" : nullptr;
}

// A thread that talks to the scheduler is answered by the main thread's login dialog
// (here a stand-in for Qt's), while the main thread goes on handling its events.
TEST(LoginPrompt, AThreadOfItsOwnIsAnsweredOnTheMainThread)
{
    cupsSetPasswordCB2(MainThreadLogin, nullptr);
    std::optional<std::string> answer;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        AskForLoginsOnMainThread();
        const char* password = cupsGetPassword2("Passwort für lp?", nullptr, "POST", "/printers/lp");
        answer = password ? std::optional<std::string>(password) : std::nullopt;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    cupsSetPasswordCB2(nullptr, nullptr);
    EXPECT_EQ(answer, "geheim");
    EXPECT_TRUE(askedOnMainThread);
}

}  // namespace

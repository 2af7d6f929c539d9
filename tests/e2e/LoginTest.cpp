// A print server that wants a login, reached over TCP on 127.0.0.1 as a print server
// on another machine is: the name and password typed in Qt's login dialog are what
// the job is handed over with, although the hand-over runs off the window's thread,
// and the name logged in with is the one later jobs go with. The program runs as
// root, whom the queue does not take; the queue's user is a system user made for the
// test, whose password the scheduler checks through PAM.
#include "CheckList.h"
#include "CupsPrinter.h"
#include "ModalWatcher.h"
#include "PrivateCups.h"
#include "ProgramInternals.h"
#include "RunProgram.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The test's user is named for this process, so that test runs side by side (from
// several build folders) each make and remove a user of their own.
constexpr const char* kUserPrefix = "korvadel-druck-";
// How often the test's user types name and password before giving up.
constexpr int kTries = 7;
// The comment field of the users the test makes: a user of such a name without it is
// someone else's and is left alone.
constexpr const char* kUserComment = "Korvadel login test";

const std::string kUser = kUserPrefix + std::to_string(getpid());

bool UserExists()
{
    return getpwnam(kUser.c_str()) != nullptr;
}

// Removes the users this test made in runs that were killed before they could: those
// whose process is gone.
void RemoveLeftOverUsers()
{
    std::vector<std::string> leftOver;
    setpwent();
    while (const passwd* user = getpwent()) {
        const std::string name = user->pw_name;
        if (!user->pw_gecos || std::string(user->pw_gecos) != kUserComment || !name.starts_with(kUserPrefix))
            continue;
        const std::string pid = name.substr(std::string(kUserPrefix).size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            leftOver.push_back(name);
    }
    endpwent();
    for (const std::string& name : leftOver)
        RunProgram({"userdel", name});
}

std::string FreshPassword()
{
    std::random_device device;
    std::string password = "Kv-";
    for (int i = 0; i < 16; ++i)
        password += "0123456789abcdefghijklmnopqrstuvwxyz"[device() % 36];
    return password;
}

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveLeftOverUsers();
        if (UserExists())
            GTEST_SKIP() << "a user " << kUser << " of someone else's exists";
        // No home folder, no group of its own, no shell: a login for the scheduler only.
        const ProgramResult added =
            RunProgram({"useradd", "--no-create-home", "--no-user-group", "--shell", "/usr/sbin/nologin",
                        "--comment", kUserComment, kUser});
        if (added.exitCode != 0)
            GTEST_SKIP() << "cannot make a system user: " << added.output;
        madeUser_ = true;
        password_ = FreshPassword();
        const auto passwordFile = folder_ / "password";
        std::ofstream(passwordFile) << kUser << ":" << password_ << "\n";
        const ProgramResult set = RunProgram({"sh", "-c", "chpasswd < \"$0\"", passwordFile.string()});
        std::filesystem::remove(passwordFile);
        if (set.exitCode != 0)
            GTEST_SKIP() << "cannot set the test user's password: " << set.output;

        cups_ = std::make_unique<PrivateCups>(PrivateCups::Listen::SocketAndLoopback);
        cups_->AddQueue("Locked", PrivateCups::Model::Letter600dpi);
        cups_->RequireLogin("Locked", kUser);
        cups_->AddQueue("Named", PrivateCups::Model::Letter600dpi);
        cups_->AllowOnly("Named", kUser);
        cups_->SetDefault("Locked");
        // The program (and Qt) reach the scheduler over TCP; the helpers keep to the
        // socket.
        setenv("CUPS_SERVER", cups_->LoopbackServer().c_str(), 1);
        cupsSetServer(nullptr);  // libcups keeps the server per thread: read it anew

        program_ = std::make_unique<Program>((folder_ / "Settings.ini").string());
        form_ = &program_->Form();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        ASSERT_EQ(ProgramInternals::PrinterObject(*program_).Printers(), (std::vector<std::string>{"Locked", "Named"}));
    }

    void TearDown() override
    {
        program_.reset();
        cups_.reset();  // sets CUPS_SERVER back as it was
        // A login on this thread set its user name (Qt's dialog does): the tests after
        // this one go as the process's own user again.
        cupsSetUser(nullptr);
        cupsSetServer(nullptr);
        if (madeUser_)
            RunProgram({"userdel", kUser});
    }

    // Ticks one new image alone and presses "Drucken"; returns the jobs that arrived.
    std::vector<PrivateCups::Job> PrintOneFile(const std::string& name) { return PrintFiles({name}); }
    // The same with new images of these names, all ticked.
    std::vector<PrivateCups::Job> PrintFiles(const std::vector<std::string>& names)
    {
        form_->JvCheckListBox1->clear();
        for (const std::string& name : names) {
            const auto path = folder_ / name;
            WriteRgbTiff(path, 40, 40, std::vector<std::uint32_t>(40 * 40, 0xFF0000));
            form_->JvCheckListBox1->AddPaths({path.string()});
        }
        form_->JvCheckListBox1->CheckAll();
        const std::size_t before = cups_->Jobs().size();
        form_->Button2->click();
        return cups_->JobsAfter(before);
    }

    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> texts;
        for (const SeenBox& box : watcher_.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // The job's document went out in the PJL its queue's PPD asks for, naming user.
    static void ExpectPjlUser(const PrivateCups::Job& job, const std::string& user)
    {
        std::ifstream in(job.document, std::ios::binary);
        std::string start(512, '\0');
        in.read(start.data(), std::streamsize(start.size()));
        start.resize(std::size_t(in.gcount()));
        const std::string display = "DISPLAY = \"" + std::to_string(job.id) + " " + user + " ";
        EXPECT_NE(start.find(display), std::string::npos) << start;
    }

    TempFolder folder_;
    bool madeUser_ = false;
    std::string password_;
    std::unique_ptr<PrivateCups> cups_;
    ModalWatcher watcher_;
    std::unique_ptr<Program> program_;
    TForm1* form_ = nullptr;
};

bool Taken(const PrivateCups::Job& job)
{
    return job.state == IPP_JSTATE_PENDING || job.state == IPP_JSTATE_PROCESSING ||
           job.state == IPP_JSTATE_COMPLETED;
}

TEST_F(LoginTest, TheNameTypedInTheLoginDialogIsTheOneTheJobGoesAs)
{
    watcher_.AnswerLogins(QString::fromStdString(kUser), QString::fromStdString(password_), kTries);
    const auto jobs = PrintOneFile("red.tif");

    EXPECT_EQ(BoxTexts(), std::vector<QString>{});
    // Asked once, with the program's own user (root) filled in.
    ASSERT_EQ(watcher_.Logins().size(), 1u);
    EXPECT_EQ(watcher_.Logins()[0].shownUser, QString::fromLocal8Bit(getpwuid(getuid())->pw_name));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Locked");
    EXPECT_TRUE(Taken(jobs[0])) << jobs[0].state;
    EXPECT_EQ(jobs[0].attributes.at("job-originating-user-name"), kUser);
    ExpectPjlUser(jobs[0], kUser);
}

// Once logged in, the program is that user to the print server, as Qt is: a job for
// a queue that takes that user by name alone goes without asking again.
TEST_F(LoginTest, LaterJobsGoWithTheNameLoggedInWith)
{
    watcher_.AnswerLogins(QString::fromStdString(kUser), QString::fromStdString(password_), kTries);
    ASSERT_EQ(PrintOneFile("red.tif").size(), 1u);
    ASSERT_EQ(watcher_.Logins().size(), 1u);

    watcher_.AnswerPrintDialog(QStringLiteral("Named"));
    form_->Button3->click();
    const auto jobs = PrintOneFile("green.tif");
    EXPECT_EQ(BoxTexts(), std::vector<QString>{});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Named");
    EXPECT_TRUE(Taken(jobs[0])) << jobs[0].state;
    EXPECT_EQ(jobs[0].attributes.at("job-originating-user-name"), kUser);
    ExpectPjlUser(jobs[0], kUser);
    EXPECT_EQ(watcher_.Logins().size(), 1u);
}

// The name and password given once serve every later job to that server, each on a
// connection of its own: one login for a run of three, none for the next run.
TEST_F(LoginTest, OneLoginServesEveryJobOfTheSession)
{
    watcher_.AnswerLogins(QString::fromStdString(kUser), QString::fromStdString(password_), kTries);
    const auto jobs = PrintFiles({"a.tif", "b.tif", "c.tif"});
    EXPECT_EQ(BoxTexts(), std::vector<QString>{});
    ASSERT_EQ(jobs.size(), 3u);
    for (const auto& job : jobs) {
        EXPECT_TRUE(Taken(job)) << job.state;
        EXPECT_EQ(job.attributes.at("job-originating-user-name"), kUser);
    }
    EXPECT_EQ(watcher_.Logins().size(), 1u);

    EXPECT_EQ(PrintFiles({"d.tif", "e.tif"}).size(), 2u);
    EXPECT_EQ(watcher_.Logins().size(), 1u);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{});
}

TEST_F(LoginTest, ARefusedPasswordIsAskedForAgainAndTheRightOnePrints)
{
    const QString user = QString::fromStdString(kUser);
    watcher_.AnswerLoginsInTurn({{user, QStringLiteral("falsch")}, {user, QString::fromStdString(password_)}});
    const auto jobs = PrintFiles({"a.tif", "b.tif"});
    EXPECT_EQ(BoxTexts(), std::vector<QString>{});
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& job : jobs)
        EXPECT_TRUE(Taken(job)) << job.state;
    EXPECT_EQ(watcher_.Logins().size(), 2u);
}

// The window closed while the first page goes out: the login asked for then stays until
// it is answered, the page goes out, no later file does, and only then does the program
// end (the application's event loop returns), without a box.
TEST_F(LoginTest, ClosingTheWindowDuringTheLoginStillHandsThePageOverAndThenEnds)
{
    watcher_.AnswerLogins(QString::fromStdString(kUser), QString::fromStdString(password_), kTries);
    form_->JvCheckListBox1->clear();
    for (const char* name : {"a.tif", "b.tif"}) {
        const auto path = folder_ / name;
        WriteRgbTiff(path, 40, 40, std::vector<std::uint32_t>(40 * 40, 0xFF0000));
        form_->JvCheckListBox1->AddPaths({path.string()});
    }
    form_->JvCheckListBox1->CheckAll();
    const std::size_t before = cups_->Jobs().size();
    // Pressed, then the window closed as soon as the run shows it is busy, both inside
    // the application's own event loop, as in the program.
    QTimer::singleShot(0, form_->Button2, &QPushButton::click);
    QTimer closeOnceBusy;
    QObject::connect(&closeOnceBusy, &QTimer::timeout, [&] {
        if (!QGuiApplication::overrideCursor())
            return;
        closeOnceBusy.stop();
        form_->close();
    });
    closeOnceBusy.start(0);
    bool ended = true;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        ended = false;
        QCoreApplication::quit();
    });
    giveUp.start(60'000);
    QApplication::exec();
    EXPECT_TRUE(ended);
    EXPECT_EQ(watcher_.Logins().size(), 1u);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{});
    const auto jobs = cups_->JobsAfter(before);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(Taken(jobs[0])) << jobs[0].state;
}

TEST_F(LoginTest, ACancelledLoginEndsTheRunWithTheSchedulersMessageAndNoJob)
{
    const auto jobs = PrintFiles({"a.tif", "b.tif"});
    EXPECT_EQ(watcher_.Logins().size(), 1u);
    for (const auto& job : jobs)
        EXPECT_FALSE(Taken(job)) << job.state;
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_FALSE(BoxTexts()[0].isEmpty());
}

}  // namespace

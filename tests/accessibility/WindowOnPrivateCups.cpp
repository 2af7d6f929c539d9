// The window for the screen reader test (read-window): a private print system with
// the queue "Generic-PDF", three images listed and ticked, the preview switched on
// and showing the first of them. Prints "ready" once the window is shown; when its
// standard input closes, prints "jobs N" (the jobs the print system received) and ends.
// A line "hold" on its standard input starts two seconds of work that holds the user's
// input: it prints "holding" as that begins and "hold over" as it ends, and "toggled"
// whenever "Bilder zentrieren" is clicked.
// A line "box" starts work that holds the user's input and, from its own thread, asks
// the window's thread for a message box, as a job's hand-over asks for a login: it
// prints "holding", "box open" as the box shows, "box answered in the hold" when the
// box's OK is pressed before the work gives up waiting (20 seconds), then "hold over".
// Any other message box is recorded and dismissed as in the tests, and printed as
// "box TEXT".
#include "CheckList.h"
#include "CheckListInternals.h"
#include "ProgramInternals.h"
#include "ModalWatcher.h"
#include "PrivateCups.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "TiffLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <future>
#include <string_view>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    QApplication application(argc, argv);
    PrivateCups cups;
    cups.AddQueue("Generic-PDF", PrivateCups::Model::Letter600dpi);
    cups.SetDefault("Generic-PDF");
    TempFolder folder;
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    const char* names[] = {"rot.tif", "gruen.tif", "blau.tif"};

    ModalWatcher watcher;
    watcher.LeaveOpen(QStringLiteral("HeldBox"));
    Program program((folder / "Settings.ini").string());
    TForm1& form = program.Form();
    form.Label1->setText(QString::fromStdString(folder.Path().string()));
    for (int i = 0; i < 3; ++i) {
        WriteRgbTiff(folder / names[i], 8, 8, std::vector<std::uint32_t>(64, colours[i]));
        form.JvCheckListBox1->AddPaths({(folder / names[i]).string()});
        CheckListInternals::SetChecked(*form.JvCheckListBox1, i, true);
    }
    form.CheckBox1->setChecked(false);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.JvCheckListBox1->setFocus();
    QTest::keyClick(form.JvCheckListBox1, Qt::Key_Home);  // selects and shows rot.tif

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(form.CheckBox3, &QCheckBox::clicked, [] {
        std::printf("toggled\n");
        std::fflush(stdout);
    });
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got >= 3 && std::string_view(buffer, 3) == "box") {
            std::printf("holding\n");
            std::fflush(stdout);
            ProgramInternals::Runner(program).Run(
                [&] {
                    std::promise<int> answer;
                    ProgramInternals::Runner(program).AfterHeldInput([&] {
                        QMessageBox box(QMessageBox::Information, QStringLiteral("Korvadel"),
                                        QStringLiteral("Anmeldung erforderlich"), QMessageBox::Ok);
                        box.setObjectName(QStringLiteral("HeldBox"));
                        QTimer::singleShot(0, &box, [] {
                            std::printf("box open\n");
                            std::fflush(stdout);
                        });
                        answer.set_value(box.exec());
                    });
                    std::future<int> answered = answer.get_future();
                    if (answered.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
                        std::printf("box answered in the hold\n");
                        std::fflush(stdout);
                    } else {
                        answered.wait();  // the box is answered once the hold is over
                    }
                },
                WhileWorking::HoldUserInput);
            std::printf("hold over\n");
            std::fflush(stdout);
            return;
        }
        if (got >= 4 && std::string_view(buffer, 4) == "hold") {
            std::printf("holding\n");
            std::fflush(stdout);
            ProgramInternals::Runner(program).Run([] { std::this_thread::sleep_for(std::chrono::seconds(2)); },
                                 WhileWorking::HoldUserInput);
            std::printf("hold over\n");
            std::fflush(stdout);
            return;
        }
        if (got > 0)
            return;
        input.setEnabled(false);
        for (const SeenBox& box : watcher.Boxes())
            std::printf("box %s\n", box.text.toUtf8().constData());
        std::printf("jobs %zu\n", cups.Jobs().size());
        std::fflush(stdout);
        application.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

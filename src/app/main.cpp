#include "Program.h"
#include "TiffLoader.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display Qt would abort with a screenful of warnings; one line says it better.
bool HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

}

int main(int argc, char* argv[])
{
    if (!HasDisplay()) {
        std::fputs("Korvadel braucht eine grafische Oberfläche (DISPLAY ist nicht gesetzt).\n", stderr);
        return 1;
    }
    SilenceTiffMessages();
    QApplication application(argc, argv);
    // The menu entry's name: Wayland compositors find the window's menu entry and
    // icon by it, X11 desktops group the window under it.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVADEL_APP_ID));
    // The installed icon from the icon theme; run from the build folder, the copy
    // built into the program.
    QIcon builtIn;
    for (const int size : {16, 32, 48, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/apps/" KORVADEL_APP_ID ".png").arg(size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KORVADEL_APP_ID), builtIn));

    // Qt's own dialogs (folder, print, message box) speak the system's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    Program program;
    program.Form().show();
    return QApplication::exec();
}

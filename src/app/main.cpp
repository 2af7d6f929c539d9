#include "TForm1.h"
#include "TiffLoader.h"

#include <QApplication>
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

    // Qt's own dialogs (folder, print, message box) speak the system's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}

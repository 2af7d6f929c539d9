// Draws the window as it looks at start into a PNG file, for the picture in the
// documentation (scripts/window-picture runs it): on the tests' fake printer object
// without printers, so the printer line is empty as on a first start without a print
// system. The message box that start shows is dismissed as in the tests.
#include "ModalWatcher.h"
#include "TForm1.h"
#include "WindowOnFakePrinter.h"

#include <QApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PICTURE.png\n", argv[0]);
        return 2;
    }
    ModalWatcher watcher;
    WindowOnFakePrinter window(LongWork::OnCallingThread, DefaultPrinter::NoPrinter);
    TForm1& form = window.form;
    const QImage picture = form.grab().toImage();
    if (picture.size() != QSize(655, 448)) {
        std::fprintf(stderr, "the window is %dx%d instead of 655x448\n", picture.width(), picture.height());
        return 1;
    }
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

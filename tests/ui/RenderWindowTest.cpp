#include "ModalWatcher.h"
#include "TForm1.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Writes the window as it looks at start to the file named by KORVADEL_RENDER_WINDOW,
// for the picture in the documentation; skipped when the variable is not set.
TEST(RenderWindow, WritesTheFreshWindowToAPicture)
{
    const char* target = std::getenv("KORVADEL_RENDER_WINDOW");
    if (!target || !*target)
        GTEST_SKIP() << "KORVADEL_RENDER_WINDOW is not set";
    ModalWatcher watcher;
    TForm1 form;
    const QImage picture = form.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(655, 448));
    ASSERT_TRUE(picture.save(QString::fromLocal8Bit(target), "PNG")) << target;
}

}

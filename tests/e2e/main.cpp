// The whole program against a private print system: real window (offscreen), real
// printer object, real cupsd.
#include "TiffLoader.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

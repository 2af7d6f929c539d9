// The whole program against a private print system: real window (offscreen), real
// printer object, real cupsd.
#include "PrivateCups.h"
#include "TiffLoader.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    ::testing::AddGlobalTestEnvironment(new SharedPrivateCupsEnd);
    return RUN_ALL_TESTS();
}

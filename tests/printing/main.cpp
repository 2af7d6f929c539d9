// The printing tests need a QGuiApplication: QPrinter refuses to work without one.
#include "PrintSystemTest.h"
#include "TiffLoader.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SharedPrivateCupsEnd);
    return RUN_ALL_TESTS();
}

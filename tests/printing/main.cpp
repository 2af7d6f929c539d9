// The printing tests need a QGuiApplication: QPrinter refuses to work without one.
#include "TiffLoader.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The reliability tests drive the real printer object, which needs a QGuiApplication.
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

/*
 * Starts the test run, creating the QApplication before the tests because no widget can be built
 * without it.
 */
#include "TiffLoader.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

// The core tests run without Qt; libtiff is silenced as at program start.
#include "TiffLoader.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

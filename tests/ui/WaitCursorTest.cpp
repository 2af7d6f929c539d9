/*
 * Checks that a WaitCursor object sets the application-wide override cursor while it lives, and
 * that stack unwinding after an exception removes it again.
 */
#include "Exception.h"
#include "WaitCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(WaitCursor, HourglassForTheLifeOfTheObjectAlsoWhenLeftByAnException)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw Exception("Unable to open file '/x.tif'");
    } catch (const Exception&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}

/*
 * Pins the clock to a fixed moment, reads the date back, then sets an empty source.
 */
#include "core/clock.h"
#include <gtest/gtest.h>

TEST(Clock, PinnedClockAndRestore)
{
    landuo::setClock([] { return QDateTime(QDate(2026, 1, 15), QTime(9, 30)); });
    EXPECT_EQ(landuo::today(), QDate(2026, 1, 15));
    landuo::setClock({});
    EXPECT_NE(landuo::now().date().year(), 0);
}

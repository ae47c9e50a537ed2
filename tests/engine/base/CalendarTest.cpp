// The calendar's day follows the time of day past midnight, however far it moves.
#include "engine/base/Calendar.h"

#include <gtest/gtest.h>

using engine::Calendar;

TEST(Calendar, MovingOnPastMidnightTurnsTheDay) {
    struct Case {
        double startsAt; // seconds into the day
        double movedOn;
        int days; // days later
        double endsAt;
    };
    const Case cases[] = {
        {19 * 3600.0, 4 * 3600.0, 0, 23 * 3600.0},
        {19 * 3600.0, 5 * 3600.0, 1, 0}, // midnight itself is the next day
        {19 * 3600.0, 5 * 3600.0 - 1, 0, 86399},
        {23 * 3600.0, 3 * 86400.0 + 3600, 4, 0},
        {100, 0, 0, 100},   // no time, no change
        {100, -50, 0, 100}, // time never goes back
    };
    for (const Case& c : cases) {
        Calendar calendar;
        calendar.set(Calendar::kHeadlessDay, c.startsAt);
        calendar.moveOn(c.movedOn);
        EXPECT_EQ(calendar.today(), Calendar::kHeadlessDay + c.days)
            << c.startsAt << " + " << c.movedOn;
        EXPECT_DOUBLE_EQ(calendar.secondsIntoDay(), c.endsAt);
    }
}

TEST(Calendar, TheWallClockGivesADayAndATimeWithinIt) {
    Calendar calendar;
    calendar.readWallClock();
    EXPECT_GT(calendar.today(), 0);
    EXPECT_GE(calendar.secondsIntoDay(), 0);
    EXPECT_LT(calendar.secondsIntoDay(), Calendar::kSecondsPerDay);
}

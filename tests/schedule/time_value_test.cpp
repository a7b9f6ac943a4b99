#include <gtest/gtest.h>

#include "schedule/time_value.h"

namespace kalvero {
namespace {

TEST(TimeValue, WholeSecondsMakeEqualTimesEqualDoubles) {
    // 22:15 reached two ways: as hours and minutes, and as a clock reading.
    const TimeValue parsed = 22.0 / 24.0 + 15.0 / 1440.0;
    const TimeValue clock = FromSeconds(80100);
    EXPECT_NE(parsed, clock) << "the doubles differ before normalising";
    EXPECT_EQ(ToWholeSeconds(parsed), clock);
    EXPECT_EQ(ToSeconds(TriggerWindow), 864);
}

TEST(TimeValue, SecondOfDayDropsWholeDays) {
    EXPECT_EQ(SecondOfDay(0.5), 43200);
    EXPECT_EQ(SecondOfDay(1.25), 21600);
    EXPECT_EQ(SecondOfDay(46368 + FromSeconds(59)), 59);
    EXPECT_EQ(SecondOfDay(FromSeconds(-1)), 86399);
    EXPECT_EQ(SecondOfDay(299.6 / 86400.0), 300) << "rounds to the nearest second";
}

}  // namespace
}  // namespace kalvero

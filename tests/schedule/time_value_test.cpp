/*
 * Checks the arithmetic on times held as fractions of a day in a double: rounding to whole
 * seconds, dropping whole days and formatting. Comparisons elsewhere depend on equal seconds
 * giving equal doubles.
 */
#include <gtest/gtest.h>

#include "schedule/format_time.h"
#include "schedule/time_value.h"

namespace kalvero {
namespace {

TEST(TimeValue, WholeSecondsMakeEqualTimesEqualDoubles) {
    // 22:15 reached two ways: as hours and minutes, and as a clock reading.
    const TimeValue parsed = 22.0 / 24.0 + 15.0 / 1440.0;
    const TimeValue clock = FromSeconds(80100);
    EXPECT_NE(parsed, clock) << "the doubles differ before normalising";
    // Rounding to whole seconds removes the last-bit difference, so the two can be compared with
    // ==.
    EXPECT_EQ(ToWholeSeconds(parsed), clock);
    EXPECT_EQ(ToSeconds(TriggerWindow), TriggerWindowSeconds);
    EXPECT_EQ(TriggerWindowSeconds, 864);
}

TEST(TimeValue, SecondOfDayDropsWholeDays) {
    EXPECT_EQ(SecondOfDay(0.5), 43200);
    EXPECT_EQ(SecondOfDay(1.25), 21600);
    EXPECT_EQ(SecondOfDay(46368 + FromSeconds(59)), 59);
    // One second before zero wraps to the last second of a day instead of giving -1.
    EXPECT_EQ(SecondOfDay(FromSeconds(-1)), 86399);
    EXPECT_EQ(SecondOfDay(299.6 / 86400.0), 300) << "rounds to the nearest second";
}

TEST(FormatTime, GivesTwoDigitsWithTheSeparatorAndDropsDays) {
    EXPECT_EQ(FormatTime(0.5, "hh:mm:ss", ":"), "12:00:00");
    EXPECT_EQ(FormatTime(1.25, "hh:mm:ss", ":"), "06:00:00");
    EXPECT_EQ(FormatTime(FromSeconds(86399), "hh:mm:ss", ":"), "23:59:59");
    // Just under 300 seconds; cutting off the fraction would give 00:04:59.
    EXPECT_EQ(FormatTime(FromSeconds(300) - 1e-9, "hh:mm:ss", ":"), "00:05:00") << "rounds to the second";
    EXPECT_EQ(FormatTime(FromSeconds(3723), "hh:mm:ss", "."), "01.02.03");
    EXPECT_EQ(FormatTime(FromSeconds(47 * 3600 + 2 * 60 + 3), "hh:mm:ss", ":"), "23:02:03");
}

}  // namespace
}  // namespace kalvero

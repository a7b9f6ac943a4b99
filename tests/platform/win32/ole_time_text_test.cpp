// The OLE Automation conversions as the program calls them, in fixed locales.
#include "platform/win32/ole_time_text.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

// Parsing and writing of times are checked here against German and American English, each named by
// a fixed LCID, so the expected texts don't depend on the machine's own locale. A TimeValue links
// the two directions: its whole part counts days and its fraction is the time of day. The clock is
// checked separately, as a plain time of day without a date.
const LCID German = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
const LCID American = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

TimeValue At(int h, int m, int s = 0) { return FromSeconds(h * 3600 + m * 60 + s); }

TEST(OleTimeText, ReadsTimesOfDayAndRefusesTheRest) {
    const OleTimeText german(German);
    EXPECT_EQ(ToSeconds(*german.ParseTime("22:15")), ToSeconds(At(22, 15)));
    EXPECT_EQ(ToSeconds(*german.ParseTime("9:05:30")), ToSeconds(At(9, 5, 30)));
    EXPECT_EQ(ToSeconds(*german.ParseTime("22:15:00")), ToSeconds(At(22, 15)));
    for (const char* bad : {"25:00", "12:60", "", "abc"}) {
        EXPECT_FALSE(german.ParseTime(bad)) << bad;
    }
    const auto dated = german.ParseTime("12.12.2026 22:15");
    ASSERT_TRUE(dated);
    // The day number is simply added to the time: 46368 is 12 December 2026, counted from 30
    // December 1899.
    EXPECT_EQ(ToSeconds(*dated), ToSeconds(46368 + At(22, 15)));

    const OleTimeText american(American);
    EXPECT_EQ(ToSeconds(*american.ParseTime("10:15 PM")), ToSeconds(At(22, 15)));
}

TEST(OleTimeText, WritesTheLocaleLongTime) {
    EXPECT_EQ(OleTimeText(German).TimeToText(At(22, 15)), "22:15:00");
    EXPECT_EQ(OleTimeText(German).TimeToText(0), "00:00:00");
    EXPECT_EQ(OleTimeText(American).TimeToText(At(22, 15)), "10:15:00 PM");
    // A nonzero day puts the date in front of the time; the plain times above have day 0.
    EXPECT_EQ(OleTimeText(German).TimeToText(46368 + At(22, 15)), "12.12.2026 22:15:00");
}

TEST(OleTimeText, SeparatorIsTheLocalesOwn) {
    EXPECT_EQ(OleTimeText(German).TimeSeparator(), ":");
    EXPECT_EQ(OleTimeText(American).TimeSeparator(), ":");
}

TEST(OleTimeText, ClockIsATimeOfDayInWholeSeconds) {
    const TimeValue now = OleTimeText::CurrentTime();
    EXPECT_GE(now, 0.0);
    EXPECT_LT(now, 1.0);
    EXPECT_EQ(now, ToWholeSeconds(now));
}

}  // namespace
}  // namespace kalvero

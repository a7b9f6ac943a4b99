// The OLE Automation conversions as the program calls them, in fixed locales.
#include "platform/windows/ole_time_text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "schedule/format_time.h"
#include "tests/platform/portable/locale_time_cases.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

// These tests run text to TimeValue and back through OleTimeText, first for fixed German, American
// and Finnish locales, then for a shared table of cases, and last for the locales that Windows
// enumerates. A TimeValue holds days in its whole part and the time of day in its fraction, so
// results are compared after ToSeconds rather than as raw fractions. The enumerating test collects
// the names first, then writes, reads back and formats a few chosen times for each, gathering
// failures into one message.
const LCID German = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
const LCID American = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

// The parts are summed as seconds before conversion: At(22, 15) is 79200 + 900 = 80100 seconds,
// about 0.927 of a day.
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
    EXPECT_EQ(ToSeconds(*dated), ToSeconds(46368 + At(22, 15)));

    const OleTimeText american(American);
    EXPECT_EQ(ToSeconds(*american.ParseTime("10:15 PM")), ToSeconds(At(22, 15)));
}

TEST(OleTimeText, WritesTheLocaleLongTime) {
    EXPECT_EQ(OleTimeText(German).TimeToText(At(22, 15)), "22:15:00");
    EXPECT_EQ(OleTimeText(German).TimeToText(0), "00:00:00");
    EXPECT_EQ(OleTimeText(American).TimeToText(At(22, 15)), "10:15:00 PM");
    EXPECT_EQ(OleTimeText(German).TimeToText(46368 + At(22, 15)), "12.12.2026 22:15:00");
}

TEST(OleTimeText, SeparatorIsTheLocalesOwn) {
    EXPECT_EQ(OleTimeText(German).TimeSeparator(), ":");
    EXPECT_EQ(OleTimeText(American).TimeSeparator(), ":");
}

const LCID Finnish = MAKELCID(MAKELANGID(LANG_FINNISH, SUBLANG_FINNISH_FINLAND), SORT_DEFAULT);

// Finnish writes "22.15.00", which VarDateFromStr cannot read, and "9.05"
// is a time of day there, not the ninth of May.
TEST(OleTimeText, FinnishReadsItsOwnTimesAndNumbersAreTimesOfDay) {
    const OleTimeText finnish(Finnish);
    const std::string written = finnish.TimeToText(At(22, 15));
    EXPECT_EQ(written, "22.15.00");
    ASSERT_TRUE(finnish.ParseTime(written));
    EXPECT_EQ(ToSeconds(*finnish.ParseTime(written)), ToSeconds(At(22, 15)));
    ASSERT_TRUE(finnish.ParseTime("9.05"));
    EXPECT_EQ(ToSeconds(*finnish.ParseTime("9.05")), ToSeconds(At(9, 5)));
    EXPECT_EQ(ToSeconds(*finnish.ParseTime("9:05")), ToSeconds(At(9, 5)));
    EXPECT_EQ(finnish.TimeSeparator(), ".");
    // A dot as separator doesn't loosen the range: hour 25 is still refused.
    EXPECT_FALSE(finnish.ParseTime("25.00"));
}

// Each locale's everyday forms are read, the same table as on Linux, and
// what Kalvero writes for the time reads back to it.
TEST(OleTimeText, ReadsWhatEachLocaleTypesAndWhatItWritesArmsAgain) {
    ExpectLocaleTimeCases([](const char* locale) {
        std::wstring name = Widen(locale);
        // Windows locale names join their parts with a hyphen, so a name such as de_DE has to
        // become de-DE before the lookup.
        std::replace(name.begin(), name.end(), L'_', L'-');
        return OleTimeText(LocaleNameToLCID(name.c_str(), 0));
    });
}

// The LPARAM carries a pointer to the caller's vector. Each name is copied into a wstring, and
// returning TRUE keeps the enumeration going; FALSE would end it early.
BOOL CALLBACK CollectLocale(LPWSTR name, DWORD, LPARAM names) {
    reinterpret_cast<std::vector<std::wstring>*>(names)->push_back(name);
    return TRUE;
}

// Every locale Windows offers: what Kalvero writes into a box passes the
// arming check and reads back to the same second, and the countdown holds
// no quote marks.
TEST(OleTimeText, EveryLocaleReadsBackWhatItWrites) {
    std::vector<std::wstring> names;
    // The callback runs before this call returns, so handing it the address of a local vector is
    // fine.
    EnumSystemLocalesEx(CollectLocale, LOCALE_WINDOWS, reinterpret_cast<LPARAM>(&names), nullptr);
    // Without this floor, an enumeration that yielded nothing would let the loop below pass
    // without testing anything.
    ASSERT_GT(names.size(), 200u);
    std::string failed;
    int failures = 0;
    std::size_t checked = 0;
    for (const std::wstring& name : names) {
        // The flag lets neutral names, a language without a region, resolve to an LCID too.
        const LCID lcid = LocaleNameToLCID(name.c_str(), LOCALE_ALLOW_NEUTRAL_NAMES);
        if (name.empty() || lcid == 0) continue;
        // Counted only after the skip, so the totals below speak of locales really tried.
        ++checked;
        const OleTimeText text(lcid);
        const std::string separator = text.TimeSeparator();
        // Midnight, 09:05, noon, 22:15 and 23:59:59 (86399). Midnight and noon are where a 12-hour
        // clock is easiest to confuse, and 09:05 has single-digit fields.
        for (const int second : {0, 9 * 3600 + 5 * 60, 12 * 3600, 22 * 3600 + 15 * 60, 86399}) {
            const std::string written = text.TimeToText(FromSeconds(second));
            const auto back = text.ParseTime(written);
            const bool armable =
                written.find(':') != std::string::npos || written.find(separator) != std::string::npos;
            const std::string countdown = FormatTime(FromSeconds(second), "hh:mm:ss", separator);
            // The test for an empty result comes first, so the value is read only when parsing
            // succeeded.
            if (!back || ToSeconds(*back) != second || !armable || countdown.find('\'') != std::string::npos) {
                failed += Narrow(name) + " \"" + written + "\"\n";
                ++failures;
                // One failing time is enough: leaving the inner loop here makes the failure count
                // a number of locales, comparable with the number checked.
                break;
            }
        }
    }
    // More than half of the names must have been tried; with 201 names, that means at least 101.
    EXPECT_GT(checked, names.size() / 2) << "locales Windows gives no LCID for";
    EXPECT_EQ(failures, 0) << failures << " of " << checked << " locales:\n" << failed;
}

TEST(OleTimeText, ClockIsATimeOfDayInWholeSeconds) {
    const TimeValue now = OleTimeText::CurrentTime();
    EXPECT_GE(now, 0.0);
    EXPECT_LT(now, 1.0);
    // Exact equality works on a floating-point value here because a time already in whole seconds
    // must come back from the rounding unchanged.
    EXPECT_EQ(now, ToWholeSeconds(now));
}

}  // namespace
}  // namespace kalvero

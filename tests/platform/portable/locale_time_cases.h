// What a user of each locale types into a time box, what it means, and
// what Enable does with it: one table that both programs' time texts are
// run against, the Qt one natively and the Windows one under Wine. Each
// case also checks that what Enable writes for the time arms again.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "schedule/schedule.h"
#include "schedule/time_value.h"
#include "tests/schedule/fakes.h"

namespace kalvero {

// Enable takes a time only where hours and minutes are apart by ":" or the
// locale's own separator: "10 PM" reads, but Enable refuses it.
enum class Enable { Arms, Refuses };

struct LocaleTimeCase {
    const char* locale;  // as POSIX names it ("en_GB"); Windows takes "en-GB"
    const char* typed;
    std::optional<std::int64_t> seconds;  // since 30 December 1899; none for a refusal
    Enable enable = seconds ? Enable::Arms : Enable::Refuses;
};

namespace locale_time_cases {
constexpr std::int64_t At(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }
constexpr std::int64_t Dec16(int h, int m) { return 46372 * SecondsPerDay + At(h, m); }
}  // namespace locale_time_cases

inline constexpr LocaleTimeCase LocaleTimeCases[] = {
    {"de_DE", "22:15", locale_time_cases::At(22, 15)},
    {"de_DE", "9:05:30", locale_time_cases::At(9, 5, 30)},
    {"de_DE", " 22:15:00 ", locale_time_cases::At(22, 15)},
    {"de_DE", "16.12.2026 22:15", locale_time_cases::Dec16(22, 15)},
    {"de_DE", "16.12.26 22:15", locale_time_cases::Dec16(22, 15)},
    {"de_DE", "2026-12-16 22:15", locale_time_cases::Dec16(22, 15)},
    {"de_DE", "2026-12-16T22:15:00", locale_time_cases::Dec16(22, 15)},
    {"de_DE", "10:15 PM", locale_time_cases::At(22, 15)},
    {"en_US", "10:15 PM", locale_time_cases::At(22, 15)},
    {"en_US", "10:15pm", locale_time_cases::At(22, 15)},
    {"en_US", "12:30 AM", locale_time_cases::At(0, 30)},
    {"en_US", "10 PM", locale_time_cases::At(22, 0), Enable::Refuses},
    {"en_US", "22:15", locale_time_cases::At(22, 15)},
    {"en_US", "12/16/26 10:15 PM", locale_time_cases::Dec16(22, 15)},
    {"en_US", "12/16/2026 10:15 PM", locale_time_cases::Dec16(22, 15)},
    {"en_GB", "22:15", locale_time_cases::At(22, 15)},
    {"en_GB", "10:15 pm", locale_time_cases::At(22, 15)},
    {"en_GB", "16/12/2026 22:15", locale_time_cases::Dec16(22, 15)},
    {"fr_FR", "21h30", locale_time_cases::At(21, 30), Enable::Refuses},
    {"fr_FR", "22:15", locale_time_cases::At(22, 15)},
    {"fr_CA", "22 h 15", locale_time_cases::At(22, 15)},
    {"fr_CA", "22h15", locale_time_cases::At(22, 15)},
    {"fr_CA", "2026-12-16 22 h 15", locale_time_cases::Dec16(22, 15)},
    {"es_MX", "10:15 p. m.", locale_time_cases::At(22, 15)},
    {"es_MX", "10:15 p.m.", locale_time_cases::At(22, 15)},
    {"es_MX", "22:15", locale_time_cases::At(22, 15)},
    {"el_GR", "10:15 μ.μ.", locale_time_cases::At(22, 15)},
    {"el_GR", "10:15 Μ.Μ.", locale_time_cases::At(22, 15)},
    {"el_GR", "9:05 π.μ.", locale_time_cases::At(9, 5)},
    {"zh_CN", "下午10:15", locale_time_cases::At(22, 15)},
    {"zh_CN", "22:15", locale_time_cases::At(22, 15)},
    {"zh_TW", "下午10:15", locale_time_cases::At(22, 15)},
    {"zh_TW", "上午9:05", locale_time_cases::At(9, 5)},
    {"ja_JP", "午後10:15", locale_time_cases::At(22, 15)},
    {"ja_JP", "22:15", locale_time_cases::At(22, 15)},
    {"ko_KR", "오후 10:15", locale_time_cases::At(22, 15)},
    {"ko_KR", "2026. 12. 16. 22:15", locale_time_cases::Dec16(22, 15)},
    {"hi_IN", "10:15 अपराह्न", locale_time_cases::At(22, 15)},
    {"hi_IN", "10:15 PM", locale_time_cases::At(22, 15)},
    {"ar_EG", "١٠:١٥ م", locale_time_cases::At(22, 15)},
    {"ar_EG", "10:15 م", locale_time_cases::At(22, 15)},
    {"ar_EG", "16/12/2026 22:15", locale_time_cases::Dec16(22, 15)},
    {"ar_EG", "16\u200f/12\u200f/2026 22:15", locale_time_cases::Dec16(22, 15)},
    {"fa_IR", "۲۲:۱۵", locale_time_cases::At(22, 15)},
    {"fa_IR", "۲۰۲۶-۱۲-۱۶ 22:15", locale_time_cases::Dec16(22, 15)},
    {"fa_IR", "۲۰۲۶/۱۲/۱۶ 22:15", locale_time_cases::Dec16(22, 15)},
    {"bn_IN", "২২:১৫", locale_time_cases::At(22, 15)},
    {"bn_IN", "১৬/১২/২৬ 22:15", locale_time_cases::Dec16(22, 15)},
    {"fi_FI", "22.15", locale_time_cases::At(22, 15)},
    {"fi_FI", "9.05", locale_time_cases::At(9, 5)},
    {"fi_FI", "9:05", locale_time_cases::At(9, 5)},
    {"hu_HU", "2026. 12. 16. 22:15", locale_time_cases::Dec16(22, 15)},
    {"cs_CZ", "16. 12. 2026 22:15", locale_time_cases::Dec16(22, 15)},
    {"de_DE", "25:00", std::nullopt},
    {"de_DE", "12:60", std::nullopt},
    {"de_DE", "", std::nullopt},
    {"de_DE", "abc", std::nullopt},
    {"de_DE", "22:15 xyz", std::nullopt},
    {"de_DE", "2215", std::nullopt},
    {"de_DE", "31.02.2026 22:15", std::nullopt},
    {"en_US", "13:15 PM", std::nullopt},
    {"fi_FI", "25.00", std::nullopt},
};

// What Enable does with `typed` in both boxes, on the real schedule with
// the time text `text` and the real clock.
template <typename Text>
Enable EnableWith(Text text, const std::string& typed) {
    testing::FakeWindow window;
    testing::FakeTyping typing;
    testing::FakeKeepAwake awake;
    testing::FakeObstacles obstacles;
    Schedule schedule{window, window, PlatformOperations{text, typing.queue, awake, obstacles}};
    schedule.Load();
    window.start = window.stop = typed;
    schedule.Click();
    return schedule.State().Armed ? Enable::Arms : Enable::Refuses;
}

// Runs the table against the time text `makeText(locale)` makes: each
// text reads as the table says, Enable takes it or refuses it as the table
// says (a time of day; a date would pass), and what is written for it
// reads back.
template <typename MakeText>
void ExpectLocaleTimeCases(MakeText makeText) {
    for (const LocaleTimeCase& row : LocaleTimeCases) {
        SCOPED_TRACE(std::string(row.locale) + " \"" + row.typed + "\"");
        const auto text = makeText(row.locale);
        if (!row.seconds || *row.seconds < SecondsPerDay) {
            EXPECT_EQ(EnableWith(makeText(row.locale), row.typed), row.enable);
        }
        const auto read = text.ParseTime(row.typed);
        EXPECT_EQ(read.has_value(), row.seconds.has_value());
        if (!read || !row.seconds) continue;
        EXPECT_EQ(ToSeconds(*read), *row.seconds);
        const std::string written = text.TimeToText(*read);
        const auto again = text.ParseTime(written);
        EXPECT_TRUE(again && ToSeconds(*again) == *row.seconds) << written;
    }
}

}  // namespace kalvero

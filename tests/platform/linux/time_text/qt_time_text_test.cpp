#include "platform/linux/time_text/qt_time_text.h"

#include "schedule/format_time.h"
#include "tests/platform/portable/locale_time_cases.h"

#include <gtest/gtest.h>

#include <QTime>
#include <cstdlib>
#include <ctime>
#include <string>

namespace kalvero {
namespace {

constexpr TimeValue Day20261212 = 46368;

TimeValue At(int h, int m, int s = 0) { return FromSeconds(h * 3600 + m * 60 + s); }

// Each locale's everyday forms are read, the same table as on Windows,
// and what Kalvero writes for the time reads back to it.
TEST(QtTimeText, ReadsWhatEachLocaleTypesAndWhatItWritesArmsAgain) {
    ExpectLocaleTimeCases([](const char* locale) { return QtTimeText(QLocale(QString::fromLatin1(locale))); });
}

struct Writing {
    const char* locale;
    TimeValue value;
    const char* text;
};

void PrintTo(const Writing& w, std::ostream* os) { *os << w.locale << ' ' << w.text; }

class TimeToTextTest : public ::testing::TestWithParam<Writing> {};

TEST_P(TimeToTextTest, WritesTheLongTimeFormWithoutAZone) {
    const Writing w = GetParam();
    EXPECT_EQ(QtTimeText(QLocale(QString::fromLatin1(w.locale))).TimeToText(w.value), w.text);
}

INSTANTIATE_TEST_SUITE_P(Locales, TimeToTextTest,
                         ::testing::Values(Writing{"de_DE", At(22, 15), "22:15:00"},
                                           Writing{"de_DE", At(9, 5), "09:05:00"},
                                           Writing{"de_DE", 0, "00:00:00"},
                                           Writing{"de_DE", Day20261212 + At(22, 15), "12.12.26 22:15:00"},
                                           Writing{"en_US", At(22, 15), "10:15:00 PM"},
                                           Writing{"en_US", 0, "12:00:00 AM"},
                                           Writing{"fi_FI", At(22, 15), "22.15.00"},
                                           // Taiwan's period of the day, which Qt 6.4 does
                                           // not know, is written as the day half.
                                           Writing{"zh_TW", At(22, 15), "下午10:15:00"}));

TEST(QtTimeText, SeparatorIsTheLocalesOwn) {
    EXPECT_EQ(QtTimeText(QLocale(QStringLiteral("de_DE"))).TimeSeparator(), ":");
    EXPECT_EQ(QtTimeText(QLocale(QStringLiteral("en_US"))).TimeSeparator(), ":");
    EXPECT_EQ(QtTimeText(QLocale(QStringLiteral("fi_FI"))).TimeSeparator(), ".");
}

TEST(QtTimeText, ReadsBackWhatItWrites) {
    for (const char* name : {"de_DE", "en_US", "fi_FI", "ja_JP", "ar_EG"}) {
        const QtTimeText text{QLocale(QString::fromLatin1(name))};
        for (const TimeValue value : {At(0, 0), At(9, 5, 7), At(12, 0), At(22, 15), At(23, 59, 59)}) {
            const auto back = text.ParseTime(text.TimeToText(value));
            ASSERT_TRUE(back) << name << ' ' << text.TimeToText(value);
            EXPECT_EQ(ToSeconds(*back), ToSeconds(value)) << name;
        }
    }
}

// Every locale Qt knows: what Kalvero writes into a box passes the arming
// check and reads back to the same second, and the countdown holds only
// digits and the locale's own separator, no quotes or format letters.
TEST(QtTimeText, EveryLocaleReadsBackWhatItWrites) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    QStringList failed;
    for (const QLocale& locale : locales) {
        const QtTimeText text(locale);
        const std::string separator = text.TimeSeparator();
        for (const int second : {0, 9 * 3600 + 5 * 60, 12 * 3600, 22 * 3600 + 15 * 60, 86399}) {
            const std::string written = text.TimeToText(FromSeconds(second));
            const auto back = text.ParseTime(written);
            const bool armable = written.find(':') != std::string::npos || written.find(separator) != std::string::npos;
            const std::string countdown = FormatTime(FromSeconds(second), "hh:mm:ss", separator);
            // Only digits and the separator: no quote marks, no format letters.
            const bool plain = !separator.empty() && countdown.find('\'') == std::string::npos &&
                               countdown.find("hh") == std::string::npos && countdown.find("mm") == std::string::npos;
            if (!back || ToSeconds(*back) != second || !armable || !plain) {
                failed << QStringLiteral("%1 \"%2\" (countdown \"%3\")")
                              .arg(locale.name(), QString::fromStdString(written), QString::fromStdString(countdown));
                break;
            }
        }
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " locales:\n" << failed.join(u'\n').toStdString();
}

// The zone's rule is the C library's, as TZ names it: a zone chosen while
// Kalvero runs is the rule from the next reading of the clock on.
TEST(QtTimeText, TheZonesRuleFollowsTZAndItsDaylightSaving) {
    const char* before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    const auto restore = [&] {
        if (before) {
            setenv("TZ", kept.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    };
    const QtTimeText text;
    const Moment january{1799067600}, july{1814011200};  // 2027-01-04 13:00 and 2027-06-26 12:00 UTC
    setenv("TZ", "America/New_York", 1);
    text.CurrentMoment();
    EXPECT_EQ(text.UtcOffsetAt(january), -5 * 3600);
    EXPECT_EQ(text.UtcOffsetAt(july), -4 * 3600);
    setenv("TZ", "Europe/Berlin", 1);
    text.CurrentMoment();
    EXPECT_EQ(text.UtcOffsetAt(january), 3600);
    EXPECT_EQ(text.UtcOffsetAt(july), 7200);
    restore();
}

TEST(QtTimeText, ClockIsTheLocalDateAndTimeInWholeSeconds) {
    const TimeValue now = QtTimeText().CurrentDateTime();
    EXPECT_GT(now, 46000.0) << "a date after 2025";
    EXPECT_EQ(now, ToWholeSeconds(now));
}

}  // namespace
}  // namespace kalvero

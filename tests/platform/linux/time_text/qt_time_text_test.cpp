#include "platform/linux/time_text/qt_time_text.h"

#include "platform/linux/time_text/qt_time_format.h"
#include "schedule/format_time.h"

#include <gtest/gtest.h>

#include <QTime>

namespace kalvero {
namespace {

constexpr TimeValue Day20261212 = 46368;

TimeValue At(int h, int m, int s = 0) { return FromSeconds(h * 3600 + m * 60 + s); }

struct Reading {
    const char* locale;
    const char* text;
    std::optional<TimeValue> value;
};

void PrintTo(const Reading& r, std::ostream* os) { *os << r.locale << " \"" << r.text << '"'; }

class ParseTimeTest : public ::testing::TestWithParam<Reading> {};

TEST_P(ParseTimeTest, ReadsTimesOfDayAndDatesOrRefuses) {
    const Reading r = GetParam();
    const auto value = QtTimeText(QLocale(QString::fromLatin1(r.locale))).ParseTime(r.text);
    ASSERT_EQ(value.has_value(), r.value.has_value());
    if (value) {
        EXPECT_EQ(ToSeconds(*value), ToSeconds(*r.value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ParseTimeTest,
    ::testing::Values(Reading{"de_DE", "22:15", At(22, 15)},
                      Reading{"de_DE", "9:05", At(9, 5)},
                      Reading{"de_DE", " 22:15:30 ", At(22, 15, 30)},
                      Reading{"de_DE", "00:00", At(0, 0)},
                      Reading{"de_DE", "12.12.2026 22:15", Day20261212 + At(22, 15)},
                      Reading{"de_DE", "2026-12-12T22:15:00", Day20261212 + At(22, 15)},
                      Reading{"de_DE", "2026-12-12 22:15", Day20261212 + At(22, 15)},
                      Reading{"en_US", "22:15", At(22, 15)},
                      Reading{"en_US", "10:15 PM", At(22, 15)},
                      Reading{"en_US", "10:15:00 PM", At(22, 15)},
                      Reading{"en_US", "12:30:00 AM", At(0, 30)},
                      Reading{"en_US", "12/12/26 10:15 PM", Day20261212 + At(22, 15)},
                      Reading{"fi_FI", "22.15", At(22, 15)},
                      // Direction marks and spaces are not what decides.
                      Reading{"ar_EG", "12/12/2026 22:15", Day20261212 + At(22, 15)},
                      Reading{"ar_EG", "\u200f12\u200f/12/2026  22:15", Day20261212 + At(22, 15)},
                      Reading{"cs_CZ", "12. 12. 2026 22:15", Day20261212 + At(22, 15)},
                      Reading{"fr_CA", "22 h 15", At(22, 15)},
                      Reading{"fr_CA", "22h15", At(22, 15)},
                      Reading{"zh_TW", "下午10:15", At(22, 15)},
                      Reading{"zh_TW", "上午9:05", At(9, 5)},
                      Reading{"en_US", "10:15pm", At(22, 15)},
                      Reading{"de_DE", "25:00", std::nullopt},
                      Reading{"de_DE", "12:60", std::nullopt},
                      Reading{"de_DE", "", std::nullopt},
                      Reading{"de_DE", "abc", std::nullopt},
                      Reading{"de_DE", "22:15 xyz", std::nullopt},
                      Reading{"de_DE", "2215", std::nullopt}));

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

TEST(QtTimeText, FormatsAreReadAsFormats) {
    EXPECT_EQ(WithoutZone(QStringLiteral("HH:mm:ss t")), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(WithoutZone(QStringLiteral("h:mm:ss AP, t")), QStringLiteral("h:mm:ss AP"));
    EXPECT_EQ(WithoutZone(QStringLiteral("HH:mm:ss (t)")), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(WithoutZone(QStringLiteral("t HH:mm:ss")), QStringLiteral("HH:mm:ss"));
    EXPECT_FALSE(QtReadsSafely(QStringLiteral("AP 'ga' h:mm:ss")));
    EXPECT_TRUE(QtReadsSafely(QStringLiteral("h:mm:ss AP")));
    EXPECT_TRUE(QtReadsSafely(QStringLiteral("AP h:mm:ss")));
    EXPECT_EQ(HourMinuteSeparator(QStringLiteral("HH 'h' mm")), QStringLiteral(" h "));
    EXPECT_EQ(HourMinuteSeparator(QStringLiteral("H.mm")), QStringLiteral("."));
    EXPECT_EQ(HourMinuteSeparator(QStringLiteral("HHmm")), QStringLiteral(":"));
    const QLocale c = QLocale::c();
    const QTime time(22, 15, 7);
    EXPECT_EQ(c.toString(time, WithSeconds(QStringLiteral("h:mm AP"))), QStringLiteral("10:15:07 PM"));
    EXPECT_EQ(c.toString(time, WithSeconds(QStringLiteral("HH 'h' mm"))), QStringLiteral("22 h 15 h 07"));
    EXPECT_EQ(WithSeconds(QStringLiteral("HH:mm:ss")), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(c.toString(time, JoinTimeFormat(SplitTimeFormat(QStringLiteral("HH 'h' mm 'min' ss 's'")))),
              QStringLiteral("22 h 15 min 07 s"));
    EXPECT_EQ(c.toString(time, WithoutZone(QStringLiteral("H'時'mm'分'ss'秒' t"))), QStringLiteral("22時15分07秒"));
}

TEST(QtTimeText, ClockIsTheLocalDateAndTimeInWholeSeconds) {
    const TimeValue now = QtTimeText::CurrentDateTime();
    EXPECT_GT(now, 46000.0) << "a date after 2025";
    EXPECT_EQ(now, ToWholeSeconds(now));
}

}  // namespace
}  // namespace kalvero

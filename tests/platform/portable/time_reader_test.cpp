// The shared reading of locale pictures, apart from any toolkit: what the
// pictures hold, and how a text is read against them.
#include "platform/portable/time_reader.h"

#include <gtest/gtest.h>

#include "platform/portable/picture.h"
#include "platform/portable/time_form.h"

namespace kalvero {
namespace {

constexpr auto Qt = PictureDialect::Qt;
constexpr auto Windows = PictureDialect::Windows;

// Removing a zone also removes what joined it to the rest (a space, a comma, brackets) on
// whichever side it stood, but quoted text such as '秒' stays. Added seconds repeat the text
// between hours and minutes, so "H.mm" becomes "H.mm.ss"; a picture that already has seconds or a
// four-digit year comes back unchanged.
TEST(Picture, EditsKeepWhatTheLocaleWrites) {
    struct Row {
        // The edits share one signature, so a single table can run them all.
        std::u32string (*edit)(std::u32string_view, PictureDialect);
        PictureDialect dialect;
        std::u32string_view picture;
        std::u32string_view edited;
    };
    for (const Row& row : {
             Row{WithoutZone, Qt, U"HH:mm:ss t", U"HH:mm:ss"},
             Row{WithoutZone, Qt, U"h:mm:ss AP, t", U"h:mm:ss AP"},
             Row{WithoutZone, Qt, U"H:mm:ss (t)", U"H:mm:ss"},
             Row{WithoutZone, Qt, U"Bh:mm:ss [t]", U"Bh:mm:ss"},
             Row{WithoutZone, Qt, U"t HH:mm:ss", U"HH:mm:ss"},
             Row{WithoutZone, Qt, U"H'時'mm'分'ss'秒' t", U"H'時'mm'分'ss'秒'"},
             // Windows' "t" is the day half, not a zone.
             Row{WithoutZone, Windows, U"h:mm:ss tt", U"h:mm:ss tt"},
             Row{WithSeconds, Qt, U"h:mm AP", U"h:mm:ss AP"},
             Row{WithSeconds, Qt, U"HH 'h' mm", U"HH' h 'mm' h 'ss"},
             Row{WithSeconds, Qt, U"HH:mm:ss", U"HH:mm:ss"},
             Row{WithSeconds, Windows, U"H.mm", U"H.mm.ss"},
             Row{WithFullYear, Qt, U"dd.MM.yy", U"dd.MM.yyyy"},
             Row{WithFullYear, Windows, U"yyyy. MM. dd.", U"yyyy. MM. dd."},
         }) {
        EXPECT_EQ(row.edit(row.picture, row.dialect), row.edited);
    }
    // Bare spaces and quoted text between two fields count as one separator, returned without its
    // quotes.
    EXPECT_EQ(HourMinuteSeparator(U"HH 'h' mm", Qt), U" h ");
    EXPECT_EQ(HourMinuteSeparator(U"H.mm", Windows), U".");
    // With no text between the fields, or no minutes at all, the separator falls back to ":".
    EXPECT_EQ(HourMinuteSeparator(U"HHmm", Qt), U":");
    EXPECT_EQ(HourMinuteSeparator(U"'a''b' h", Qt), U":") << "no minutes";
    // Joining keeps the meaning, not the spelling: bare spaces move inside the quotes beside them.
    // A doubled quote stands for one literal quote and has to stay doubled.
    EXPECT_EQ(JoinPicture(SplitPicture(U"HH 'h' mm 'min' ss 's'", Qt)), U"HH' h 'mm' min 'ss' s'");
    EXPECT_EQ(JoinPicture(SplitPicture(U"HH''mm", Qt)), U"HH''mm");
}

// Qt counts twelve hours in "h" only beside a day half; Windows always.
TEST(Picture, TheDialectDecidesWhatALetterIs) {
    EXPECT_EQ(SplitPicture(U"h:mm", Qt).front().kind, PicturePart::Hour24);
    EXPECT_EQ(SplitPicture(U"h:mm AP", Qt).front().kind, PicturePart::Hour12);
    // "B" counts as a day half too, so the front part here is the "B" and not the hour.
    EXPECT_EQ(SplitPicture(U"Bh:mm", Qt).front().kind, PicturePart::DayHalf);
    EXPECT_EQ(SplitPicture(U"h:mm", Windows).front().kind, PicturePart::Hour12);
    EXPECT_EQ(SplitPicture(U"t", Qt).front().kind, PicturePart::Zone);
    EXPECT_EQ(SplitPicture(U"t", Windows).front().kind, PicturePart::DayHalf);
}

// Builds a reader from just the forms a test cares about. Without dates or times it still reads
// ISO dates and plain numbers parted by the separator.
TimeReader Reader(PictureDialect dialect, std::vector<std::u32string> times, std::vector<std::u32string> dates,
                  DayHalfWords halves = {U"AM", U"PM"}, std::u32string separator = U":") {
    LocaleTimeForms forms;
    forms.dialect = dialect;
    forms.times = std::move(times);
    forms.dates = std::move(dates);
    forms.halves = {std::move(halves)};
    forms.separator = std::move(separator);
    return TimeReader(std::move(forms));
}

TEST(TimeReader, ReadsTimesOfDayByPlainNumbersAndByThePictures) {
    const TimeReader korean = Reader(Qt, {U"AP h시 m분 s초"}, {}, {U"오전", U"오후"});
    const TimeReader windows12 = Reader(Windows, {U"h:mm:ss t"}, {}, {U"AM", U"PM"});
    const TimeReader finnish = Reader(Qt, {U"H.mm.ss"}, {}, {U"ap.", U"ip."}, U".");
    struct Row {
        // A reference, so the readers above must outlive the rows.
        const TimeReader& reader;
        std::u32string_view text;
        std::optional<int> second;
    };
    for (const Row& row : {
             // The afternoon word adds twelve to 10, giving 22 * 3600 + 15 * 60 = 80100. Hour 0
             // with that word means 12, while 13 with it is refused. AM and PM are read even where
             // the locale has its own words, and ":" even where its separator is ".".
             Row{korean, U"오후 10시 15분 0초", 22 * 3600 + 15 * 60},
             Row{korean, U"오후10:15", 22 * 3600 + 15 * 60},
             Row{korean, U"10:15 PM", 22 * 3600 + 15 * 60},
             Row{korean, U"0:15 오후", 12 * 3600 + 15 * 60},
             Row{korean, U"13:15 오후", std::nullopt},
             // Windows' "t" writes the day half's first letter.
             Row{windows12, U"10:15:00 P", 22 * 3600 + 15 * 60},
             Row{windows12, U"10:15:00", 10 * 3600 + 15 * 60},
             Row{finnish, U"22.15", 22 * 3600 + 15 * 60},
             Row{finnish, U"22.15.07", 22 * 3600 + 15 * 60 + 7},
             Row{finnish, U"22", 22 * 3600},
             // Digits of other scripts, full-width digits, spaces of any width.
             Row{finnish, U"\uff12\uff12:\uff11\uff15", 22 * 3600 + 15 * 60},
             Row{finnish, U"22\u00a0:\u202f15", 22 * 3600 + 15 * 60},
             Row{finnish, U"22.15.07.01", std::nullopt},
             Row{finnish, U"22,15", std::nullopt},
             Row{finnish, U"221", std::nullopt},
         }) {
        EXPECT_EQ(row.reader.TimeOfDay(row.text), row.second);
    }
}

TEST(TimeReader, ReadsDatesByThePicturesAndIso) {
    // The right-to-left marks in the third picture need not be typed, as "16/12/2026" shows. The
    // month-name picture does not make "16 Dec 2026" readable.
    const TimeReader reader = Reader(Windows, {}, {U"yyyy. MM. dd.", U"dd.MM.yy", U"d\u200f/M\u200f/yyyy", U"dd MMM yyyy"});
    struct Row {
        std::u32string_view text;
        std::optional<int> day;
    };
    for (const Row& row : {
             // Days count from 30 December 1899. Two-digit years turn over between 29 and 30: "29"
             // is 2029 (47468), "30" is 1930 (11308).
             Row{U"2026. 12. 16.", 46372},
             Row{U"2026.12.16.", 46372},
             Row{U"16/12/2026", 46372},
             Row{U"16.12.26", 46372},
             Row{U"16.12.99", 36510},
             Row{U"16.12.29", 47468},
             Row{U"16.12.30", 11308},
             Row{U"2026-12-16", 46372},
             Row{U"29.02.28", 46812},
             Row{U"31.02.2026", std::nullopt},
             Row{U"16.12.2026 x", std::nullopt},
             Row{U"16 Dec 2026", std::nullopt},
         }) {
        // Narrowing each character to char is enough for the message, since these texts are all
        // ASCII.
        EXPECT_EQ(reader.Day(row.text), row.day) << std::string(row.text.begin(), row.text.end());
    }
    const auto dated = reader.Read(U"16.12.26 22:15");
    ASSERT_TRUE(dated);
    EXPECT_EQ(ToSeconds(*dated), 46372 * SecondsPerDay + 22 * 3600 + 15 * 60);
    // A date without a time is refused; midnight is not assumed.
    EXPECT_FALSE(reader.Read(U"16.12.26"));
}

// A locale's forms are tried in order; the first that reads back on every
// trial wins, and none means the last resort.
TEST(TimeForms, TheFirstFormThatReadsBackIsChosen) {
    const auto forms = TimeForms(U"HH:mm:ss t", U"HH:mm", Qt);
    // Here the three candidates come out alike, and the duplicates stay in the list.
    EXPECT_EQ(forms, (std::vector<std::u32string>{U"HH:mm:ss", U"HH:mm:ss", U"HH:mm:ss"}));
    EXPECT_EQ(DateForms(U"d.M.yy", Qt), (std::vector<std::u32string>{U"d.M.yy", U"d.M.yyyy", U"yyyy-MM-dd"}));
    const int chosen[] = {3, 1, 2};
    // The result is an index, not the form: 3 fails, so the 1 at index 1 wins.
    EXPECT_EQ(FirstFormReadingBack(chosen, [](int form, int) { return form < 3; }), 1u);
    // No form passes the day's last second, 86399, so the result is the list's size, 3, meaning
    // none.
    EXPECT_EQ(FirstFormReadingBack(chosen, [](int, int second) { return second < 86399; }), 3u);
    // The date trials replace the default seconds, and each must be a day above 0 for the form at
    // index 2 to win.
    EXPECT_EQ(FirstFormReadingBack(chosen, [](int form, int day) { return form == 2 && day > 0; }, DateFormTrials), 2u);
}

}  // namespace
}  // namespace kalvero

// A locale's time text as both programs make it: read by the shared
// reader, and written by the toolkit in the first of the locale's forms
// that reads back. Each platform says how its toolkit writes a form; the
// rest is here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/portable/time_reader.h"
#include "schedule/platform_operations.h"
#include "schedule/time_value.h"

namespace kalvero {

class LocaleTimeText : public TimeText {
public:
    // A time of day, or a date and a time, as the reader reads it.
    std::optional<TimeValue> ParseTime(std::string_view text) const override;
    // The time of day in the chosen form, with the date in front in the
    // chosen date form when the value has one.
    std::string TimeToText(TimeValue value) const override;
    // What the locale's short form writes between hours and minutes.
    std::string TimeSeparator() const override { return separator_; }

protected:
    // The locale's forms, read as they are. Its time forms are written in
    // the locale, and the last of them (plain hours, minutes and seconds)
    // once more in plain digits; its date forms in the locale but the last
    // (ISO 8601), in plain digits. Its short time is only read.
    explicit LocaleTimeText(const LocaleTimeForms& forms);
    LocaleTimeText(const LocaleTimeText&) = default;
    LocaleTimeText(LocaleTimeText&&) = default;

    // A form to write in: a picture in the platform's dialect, with the
    // locale's digits and words, or plain ones (C, the invariant locale).
    struct WrittenForm {
        std::u32string picture;
        bool plain = false;
    };

    // How the toolkit writes `second` (0 to 86399), and `day` (days since
    // 30 December 1899), in `form`, as UTF-8.
    virtual std::string WriteTime(const WrittenForm& form, int second) const = 0;
    virtual std::string WriteDate(const WrittenForm& form, std::int64_t day) const = 0;

    const std::u32string& ShortTimePicture() const { return shortTime_; }

    // Chooses, from the platform's constructor once it can write, the first
    // time form whose times read back on every trial and hold ":" or the
    // separator (which arming looks for), and the first date form whose
    // trial days read back; the last of each where none does.
    void ChooseForms();

private:
    TimeReader reader_;
    std::string separator_;
    std::u32string shortTime_;
    std::vector<WrittenForm> timeForms_;
    std::vector<WrittenForm> dateForms_;
    std::size_t timeForm_ = 0;
    std::size_t dateForm_ = 0;
};

}  // namespace kalvero

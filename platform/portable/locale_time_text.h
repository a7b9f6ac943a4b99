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

#include "platform/portable/time_reader.h"
#include "schedule/time_value.h"

namespace kalvero {

class LocaleTimeText {
public:
    virtual ~LocaleTimeText() = default;

    // A time of day, or a date and a time, as the reader reads it.
    std::optional<TimeValue> ParseTime(std::string_view text) const;
    // The time of day in the chosen form, with the date in front in the
    // chosen date form when the value has one.
    std::string TimeToText(TimeValue value) const;
    // What the locale's short form writes between hours and minutes.
    std::string TimeSeparator() const { return separator_; }

protected:
    // The locale's forms, read as they are. The platform writes each time
    // form in the locale, then the last of them (plain hours, minutes and
    // seconds) once more in plain digits; each date form in the locale but
    // the last (ISO 8601), in plain digits. The short time is only read.
    explicit LocaleTimeText(LocaleTimeForms forms);
    LocaleTimeText(const LocaleTimeText&) = default;
    LocaleTimeText(LocaleTimeText&&) = default;

    // How the toolkit writes `second` (0 to 86399) in time form `form`, and
    // `day` (days since 30 December 1899) in date form `form`, as UTF-8.
    virtual std::string WriteTime(std::size_t form, int second) const = 0;
    virtual std::string WriteDate(std::size_t form, std::int64_t day) const = 0;

    const LocaleTimeForms& Forms() const { return forms_; }

    // Chooses, from the platform's constructor, the first of its
    // `timeForms` written time forms whose times read back on every trial
    // and hold ":" or the separator (which arming looks for), and the first
    // of its `dateForms` date forms whose trial days read back; the last of
    // each where none does.
    void ChooseForms(std::size_t timeForms, std::size_t dateForms);

private:
    LocaleTimeForms forms_;
    TimeReader reader_;
    std::string separator_;
    std::size_t timeForm_ = 0;
    std::size_t dateForm_ = 0;
};

}  // namespace kalvero

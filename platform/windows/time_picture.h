// A Windows time format picture ("HH:mm:ss", "tt h:mm:ss",
// "HH 'h' mm 'min' ss 's'") read as a format, to write a time by it and to
// read back what it wrote: VarDateFromStr cannot read every locale's own
// time text (Finnish "22.15.00", Bulgarian "0:00:00 ч.").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

// The texts that mark morning and afternoon in 12-hour times.
struct DayHalves {
    std::wstring am = L"AM";
    std::wstring pm = L"PM";
};

class TimePicture {
public:
    explicit TimePicture(std::wstring_view picture);

    // The time of day `second` (0 to 86399) written by the picture.
    std::wstring Write(int second, const DayHalves& halves) const;

    // The second of the day a text written by the picture names; spaces may
    // differ and letters may differ in case.
    std::optional<int> Read(std::wstring_view text, const DayHalves& halves) const;

    // The text between the hours and the minutes; ":" when there is none.
    std::wstring HourMinuteSeparator() const;

private:
    enum class Kind { Literal, Hour12, Hour24, Minute, Second, DayHalf };
    struct Part {
        Kind kind;
        int width;          // letters in the field: h or hh, t or tt
        std::wstring text;  // a literal's text, without quotes
    };
    std::vector<Part> parts_;
};

// One to three numbers joined by `separator` (or ":"), with or without the
// texts for morning and afternoon: always a time of day, never a date.
std::optional<int> ReadPlainTime(std::wstring_view text, std::wstring_view separator, const DayHalves& halves);

}  // namespace kalvero

// Every time box shows its whole text. Where the locale's longest time text
// (or a date written into a box) is wider than a box's room, the box's
// column widens by what it lacks, the columns to its right move along, and
// the window widens by as much; where the text fits, the layout stays as it
// is.
#pragma once

#include <array>

#include "app/window_layout.h"

namespace kalvero {

// How many twips each column is widened by: the start, channel and stop
// column, and the clock and button column.
struct Widening {
    int times = 0;
    int clock = 0;
    friend bool operator==(const Widening&, const Widening&) = default;
};

// A control's place once the columns are widened.
ControlLayout Widened(const ControlLayout& control, Widening widening);

inline int WidenedClientWidth(Widening widening) { return ClientWidthTwips + widening.times + widening.clock; }

// What a box of `width` twips lacks for a text of `textTwips` when
// `marginTwips` of its width is frame and margins.
constexpr int Lack(int width, int textTwips, int marginTwips) {
    const int lack = textTwips + marginTwips - width;
    return lack > 0 ? lack : 0;
}

// The times of day the widest text of a locale is found among: every hour
// (a twelve-hour form's longest and its "AM" and "PM") with the widest
// digits in its minutes and seconds, in seconds of the day.
constexpr std::array<int, 24> WidthTrials() {
    std::array<int, 24> seconds{};
    for (int hour = 0; hour < 24; ++hour) seconds[static_cast<std::size_t>(hour)] = hour * 3600 + 58 * 60 + 58;
    return seconds;
}

}  // namespace kalvero

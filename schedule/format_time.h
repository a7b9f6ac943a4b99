// Lays out the time of day of a time value by a pattern of "hh", "mm" and
// "ss" (two digits each; hours 00 to 23) with ":" standing for the locale's
// time separator. Rounds to the nearest second and drops whole days. The
// program uses only "hh:mm:ss", for the countdown in the title.
#pragma once

#include <string>
#include <string_view>

#include "schedule/time_value.h"

namespace kalvero {

std::string FormatTime(TimeValue value, std::string_view pattern, std::string_view separator);

// What the countdown joins its fields with: the locale's separator where it
// is punctuation ("." in Finnish); ":" where it holds letters or spaces,
// since Canadian French " h " would read "10 h 14 h 56".
std::string_view CountdownSeparator(std::string_view separator);

}  // namespace kalvero

// Lays out the time of day of a time value by a pattern of "hh", "mm" and
// "ss" (two digits each; hours 00 to 23) with ":" standing for the locale's
// time separator. Rounds to the nearest second and drops whole days.
#pragma once

#include <string>
#include <string_view>

#include "schedule/time_value.h"

namespace kalvero {

std::string FormatTimePattern(TimeValue value, std::string_view pattern, std::string_view separator);

}  // namespace kalvero

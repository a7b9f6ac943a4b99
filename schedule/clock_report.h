// The wall clock was set back while armed: the next trigger, a time on the
// wall clock, comes that much later in real time. The schedule reports it;
// the window says it in its own words.
#pragma once

#include <cstdint>
#include <string>

namespace kalvero {

struct ClockSetBack {
    std::int64_t seconds = 0;  // how far back, to the nearest second
    bool stop = false;         // the next trigger is the stop; else the start
    std::string time;          // the trigger's time, in the locale's text
};

}  // namespace kalvero

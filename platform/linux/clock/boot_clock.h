// The boot clock in milliseconds: the same in every process of the machine,
// and running on across a sleep, unlike the monotonic clock.
#pragma once

#include <time.h>

#include <cstdint>

namespace kalvero {

inline std::int64_t BootClockMilliseconds() {
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace kalvero

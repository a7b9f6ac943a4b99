// The one recording an instance can schedule.
#pragma once

#include "schedule/time_value.h"

namespace kalvero {

struct ScheduleState {
    // Taken by the last successful arming; cleared by disarming and by the
    // stop trigger.
    TimeValue StartTime = ClearedTime;
    TimeValue StopTime = ClearedTime;
    // True while a schedule is armed. Set false by the window's Load event.
    bool Armed = false;
    // True from the start trigger until the stop trigger: our record that the
    // TV application is recording. Disarming by hand leaves it alone, and so
    // does arming.
    bool Recording = false;
};

}  // namespace kalvero

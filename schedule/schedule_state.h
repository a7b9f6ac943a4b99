// The one recording an instance can schedule, and all the schedule knows
// of it between two events: the schedule's whole state, changed only by a
// step of the schedule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/calendar.h"
#include "schedule/clock_time.h"
#include "schedule/evening.h"
#include "schedule/time_value.h"
#include "schedule/typing_obstacles.h"

namespace kalvero {

// The clock as one event read it: real time, what the wall showed, and a
// clock that runs on through a sleep and that no setting of the wall clock
// moves, to tell a clock set back from time that passed.
struct ClockReading {
    Moment real;
    WallTime wall;
    std::int64_t bootMilliseconds = 0;
};

enum class Trigger { None, Starting, Stopping };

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

    // While armed, the occurrence the next trigger waits for: the start's,
    // or the stop's while recording. A
    // trigger is due from that occurrence for 14 minutes 24 seconds of
    // real time; one whose window passed unfired was missed, and the next
    // day's is waited for.
    Occurrence awaited;
    // A trigger that fell due but waits for what keeps its keys from the
    // TV application.
    Trigger held = Trigger::None;
    Obstacle heldBy = Obstacle::LockedScreen;
    // A stop whose window passed while Kalvero could not run, after the
    // start was typed: typed as soon as it can be, late, rather than
    // leaving the TV application recording for a day.
    bool stopOverdue = false;
    // The user asked for the stop now, at Disable during a recording.
    bool stopAsked = false;
    // The second in which the last stop was typed: Enable in it arms the
    // next day's recording, not this one again.
    std::optional<Moment> stopTypedAt;
    // When the start was typed, while recording.
    std::optional<Moment> startTypedAt;
    // Counted up at each arming, so the other instances tell a new arming
    // from the one they knew.
    std::uint64_t arming = 0;
    // Another instance's start ended this recording (the TV application
    // records one thing at a time): nothing is typed at the stop, which
    // disarms as a stop would. When, and by which recording.
    struct EndedBy {
        Moment at;
        ToldRecording by;
    };
    std::optional<EndedBy> endedBy;
    // The other instances' recordings this one's start ended, until it
    // disarms.
    std::vector<std::string> ended;
    // Whether the display is kept on, near a trigger.
    bool displayHeld = false;
    // Armed again by a restart of the desktop's session: until the next
    // step, what passed passed while Kalvero was not running.
    bool restarted = false;
    // The clock as the last event that read it found it.
    std::optional<ClockReading> lastReading;
};

}  // namespace kalvero

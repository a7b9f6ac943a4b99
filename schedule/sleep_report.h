// What the window tells of sleep: whether the computer is kept awake while
// armed, and how, or why not; after a Disable during a recording, that the
// TV application may still be recording. The schedule reports it; the window
// says it in its own words.
#pragma once

#include "schedule/awake_problem.h"

namespace kalvero {

struct SleepReport {
    enum class Kind {
        None,            // nothing to tell
        KeepsAwake,      // kept awake until the stop, as asked
        KeepsAwakeAs,    // kept awake in a way of the desktop's own: `detail` tells how
        NotPrevented,    // the desktop refused: `detail` tells why
        StillRecording,  // disarmed during a recording: Enable now counts down to the stop
        LeftRecording,   // disarmed during a recording, which the user left running
    };
    Kind kind = Kind::None;
    AwakeProblems detail;
};

}  // namespace kalvero

// What became of keys the schedule handed to the way of typing, or of an
// arming that could not get them ready: which keys, and what the way found.
// The schedule reports it; the window says it in its own words.
#pragma once

#include "schedule/key_problem.h"

namespace kalvero {

struct KeysReport {
    enum class Kind {
        // At Enable, while the user is at the screen: not armed.
        ChannelUntypable,  // the channel text cannot be typed
        NotArmed,          // getting ready failed
        // Armed all the same: the keys may not reach the TV application, or
        // will not (the desktop refused later, as a user who declined its
        // question).
        MayNotBeTyped,
        WillNotBeTyped,
        // At a trigger, for a user who may be away.
        ChannelNotTyped,
        RecordKeyNotTyped,
        StopKeyNotTyped,
        RunNotTyped,  // the run as a whole
        Misdirected,  // typed, but not where they should go
    };
    Kind kind;
    KeyProblems problems;
};

}  // namespace kalvero

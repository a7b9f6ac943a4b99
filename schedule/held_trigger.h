// A trigger that something kept from the TV application: which one, by
// what, and what became of it. The schedule reports it; the window says it
// in its own words.
#pragma once

#include <string>

#include "schedule/typing_obstacles.h"

namespace kalvero {

struct HeldTrigger {
    enum class Fate { Waits, TypedLate, Missed };
    bool start = true;  // the start; else the stop
    Obstacle by = Obstacle::LockedScreen;
    Fate fate = Fate::Waits;
    // The locale's time text of when it began to wait (Waits) or was typed
    // (TypedLate); for a trigger missed while Kalvero could not run, when
    // it ran again; else empty for Missed.
    std::string at;
    // A start missed with its stop passed too: the whole recording went by
    // while Kalvero could not run, and nothing was typed.
    bool wholeRecording = false;
    // What passed while Kalvero could not run passed while it was not
    // running at all: the desktop restarted it (a new session), so nothing
    // else (a sleep, a stop, a clock) is to be guessed at.
    bool restarted = false;
};

}  // namespace kalvero

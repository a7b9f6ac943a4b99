// What may keep typed keys from the TV application at a trigger: a locked
// screen (keys are lost, and a locker takes them for a password, so every
// recording would be a failed log-in), no window having the keyboard (keys
// are thrown away), or Kalvero's own window in front (keys land in its
// boxes). Each platform tells what it can; the schedule asks before it
// types and holds the trigger while one stands.
#pragma once

#include <optional>

namespace kalvero {

// OwnWindow is a window of any Kalvero, this one's or another instance's:
// keys typed there land in a box of some recording's. NotRunning is never
// a platform's answer: the schedule's own, for a trigger whose window
// passed while no tick could come (the computer slept, the program was
// stopped).
// KeyboardHeld is another program holding the whole keyboard where the
// desktop does not say the screen is locked: a locker the desktop was not
// told of, a menu, a window switcher, or the TV application itself.
// Unanswered is the desktop's question whether Kalvero may type (the
// RemoteDesktop portal's), still open: keys go nowhere until it is answered.
enum class Obstacle { LockedScreen, NoWindowHasKeyboard, OwnWindow, NotRunning, KeyboardHeld, Unanswered };

class TypingObstacles {
public:
    virtual ~TypingObstacles() = default;

    // What keeps keys from the TV application now, or nothing. Asked at a
    // trigger, and in the second before one, before any key is sent.
    virtual std::optional<Obstacle> Now() = 0;

    // The schedule is being armed. A platform that learns the lock from the
    // desktop's signals asks for the present state now, without waiting for
    // the answer, so no trigger waits for a question (a signal missed since
    // it started is made good).
    virtual void AskForState() {}
};

// Where nothing can be told: nothing is ever in the way.
class NoObstacles : public TypingObstacles {
public:
    std::optional<Obstacle> Now() override { return std::nullopt; }
};

}  // namespace kalvero

// Whether typed keys would go to a lock screen instead of the TV
// application: a locked session, or another program holding the keyboard,
// as a screen locker does. Keys typed then are lost, and a locker takes
// them for a password: every recording would be a failed log-in.
#pragma once

#include <optional>
#include <string>

namespace kalvero {

class ScreenLock {
public:
    virtual ~ScreenLock() = default;

    // What keeps keys from the active window now ("another program holds
    // the keyboard", "the session is locked"), or nothing. Asked at a
    // trigger before any key is sent.
    virtual std::optional<std::string> Locked() = 0;

    // Whether no window has the keyboard, where the desktop tells: keys
    // typed now would be thrown away (an X focus of None) or go to whatever
    // took the keyboard from every window (a Wayland locker, an open menu).
    // Asked at a trigger, after Locked.
    virtual bool NoWindowHasKeyboard() { return false; }

    // The schedule is being armed. A platform that learns the lock from the
    // desktop's signals asks for the present state now, without waiting for
    // the answer, so no trigger waits for a question (a signal missed since
    // it started is made good).
    virtual void AskForState() {}
};

// Where nothing can be told: never locked.
class NoScreenLock : public ScreenLock {
public:
    std::optional<std::string> Locked() override { return std::nullopt; }
};

}  // namespace kalvero

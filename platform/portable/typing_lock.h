// Keeps the runs of keys of several Kalvero instances apart: a run is typed
// while holding a lock every instance of the user shares, so runs never mix
// and no instance takes another's Shift for one the user holds. Each
// platform supplies the lock itself; how long a run waits for it, and what
// it does when the wait is over, is decided once, in the shared queue.
#pragma once

namespace kalvero {

class TypingLock {
public:
    virtual ~TypingLock() = default;
    // Takes the lock if no other instance holds it; never waits.
    virtual bool TryTake() = 0;
    // Lets go of a lock TryTake took.
    virtual void Release() = 0;
};

// Where there is nobody to keep apart from (the core's tests).
class NoTypingLock : public TypingLock {
public:
    bool TryTake() override { return true; }
    void Release() override {}
};

}  // namespace kalvero

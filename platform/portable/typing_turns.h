// An instance's one hold on the desktop's typing lock. A trigger holds it
// from the decision of what to type until the keys are out and the other
// instances told; the run within, and keys a way types outside any run,
// take it too, and these holds nest.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/portable/typing_lock.h"

namespace kalvero {

// How long a run waits for any one other instance's hold to end. A run
// takes well under a second (the longest channel, every key shifted); a
// hold longer than this belongs to an instance that hangs, and the run
// goes ahead without the lock: late keys are worse than mixed ones. Each
// new holder is waited for anew, so instances firing in the same second
// type one after another, each whole.
inline constexpr std::chrono::milliseconds TypingLockTimeout{2000};
// However many instances come before it, a run waits no longer than this.
inline constexpr std::chrono::milliseconds TypingTurnsLimit{30000};

class TypingTurns {
public:
    explicit TypingTurns(std::unique_ptr<TypingLock> lock = std::make_unique<NoTypingLock>(),
                         std::chrono::milliseconds holderTimeout = TypingLockTimeout,
                         std::chrono::milliseconds limit = TypingTurnsLimit)
        : lock_(std::move(lock)), holderTimeout_(holderTimeout), limit_(limit) {}
    ~TypingTurns() {
        if (held_) lock_->Release();
    }
    TypingTurns(const TypingTurns&) = delete;
    TypingTurns& operator=(const TypingTurns&) = delete;

    // Takes the lock, waiting while other instances hold it; within a hold
    // of this instance's, at once. False where the wait ran out and what
    // follows goes ahead without the lock.
    bool Enter();
    // Takes the lock only if nobody holds it (or within a hold); false
    // without a hold begun.
    bool TryEnter();
    // Ends the hold Enter began; the lock goes with the outermost.
    void Leave();
    // Whether the outermost hold took the lock.
    bool Held() const { return held_; }
    // Lets go of the lock within a hold, to let other instances type, and
    // takes it again (as Enter).
    bool Pause(const std::function<bool()>& until);

    // Asked while a hold waits for the lock: true when the program is
    // ending, so the wait stops and nothing is typed (a signal that came
    // meanwhile).
    void SetInterrupt(std::function<bool()> ending) { ending_ = std::move(ending); }
    // The outermost hold stopped waiting for the program's end.
    bool Interrupted() const { return interrupted_; }

    TypingLock& Lock() { return *lock_; }
    std::chrono::milliseconds HolderTimeout() const { return holderTimeout_; }

private:
    bool Take();

    std::unique_ptr<TypingLock> lock_;
    std::chrono::milliseconds holderTimeout_;
    std::chrono::milliseconds limit_;
    int depth_ = 0;
    bool held_ = false;
    bool interrupted_ = false;
    std::function<bool()> ending_;
};

// A hold for as long as it lives.
class TypingHold {
public:
    explicit TypingHold(TypingTurns& turns) : turns_(turns), held_(turns.Enter()) {}
    ~TypingHold() { turns_.Leave(); }
    TypingHold(const TypingHold&) = delete;
    TypingHold& operator=(const TypingHold&) = delete;
    bool Held() const { return held_; }

private:
    TypingTurns& turns_;
    bool held_;
};

}  // namespace kalvero

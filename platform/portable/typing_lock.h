// Keeps the runs of keys of several Kalvero instances apart: a run is typed
// while holding a lock every instance typing into the desktop shares, so
// runs never mix and no instance takes another's Shift for one the user
// holds. Beside the lock the instances share a few bytes, where they tell
// each other what they have armed. Each platform supplies the lock and the
// bytes; how long a run waits for the lock, and what it does when the wait
// is over, is decided once, in TypingTurns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/key_problem.h"

namespace kalvero {

// Bytes shared beside the lock are bounded: what is kept there is a line
// for each armed recording.
inline constexpr std::size_t SharedBytesLimit = 64 * 1024;

// Who holds the lock, as the system tells it (not as the holder says).
struct TypingLockHolder {
    std::int64_t process = 0;
    std::string program;      // the process's name
    bool kalvero = false;     // a Kalvero instance
    std::int64_t user = -1;   // its user's number where it is another user's; -1 for ours
};

class TypingLock {
public:
    virtual ~TypingLock() = default;
    // Takes the lock if no other instance holds it; never waits. Each take
    // counts one up in Takes.
    virtual bool TryTake() = 0;
    // Lets go of a lock TryTake took.
    virtual void Release() = 0;
    // How many times the lock was taken, by any instance, read without the
    // lock: an instance waiting for it sees another holder come.
    virtual std::uint64_t Takes() const { return 0; }
    // The bytes shared beside the lock (at most SharedBytesLimit). Read at
    // any time, they may be torn by a write under way: what is kept there
    // checks itself. Written only while the lock is held.
    virtual std::string ReadShared() const { return {}; }
    virtual void WriteShared(std::string_view bytes) { (void)bytes; }
    // Who holds the lock now, where that can be told.
    virtual std::optional<TypingLockHolder> Holder() const { return std::nullopt; }
    // Why the bytes cannot be shared with the other instances, where they
    // cannot (a file in their place that is not for sharing).
    virtual std::optional<KeyProblem> SharedProblem() const { return std::nullopt; }
};

// Where there is nobody to keep apart from (the core's tests).
class NoTypingLock : public TypingLock {
public:
    bool TryTake() override { return true; }
    void Release() override {}
};

}  // namespace kalvero

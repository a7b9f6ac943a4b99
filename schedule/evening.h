// The other recordings armed on this desktop. The TV application records
// one thing at a time, and every instance types into it, so the instances
// on a desktop make one evening: each tells the others what it armed, and
// a start that comes while another instance's recording runs ends that one
// first (S, then its own channel and R). Which instances there are, and
// whether each still runs, is the platform's to find out; a recording of an
// instance that is gone counts for nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/clock_time.h"

namespace kalvero {

// A recording as its instance tells it: when it starts (or started, once
// its start was typed) and stops, in real time, so instances in different
// time zones agree.
struct ToldRecording {
    Moment start;
    // Nothing where the stop is never reached.
    std::optional<Moment> stop;
    std::string channel;
    // Its start was typed, and nothing ended it since.
    bool recording = false;
    // Counted up at each arming of the instance: a new arming is armed
    // later than every recording already told.
    std::uint64_t arming = 0;
    // The recordings its start ended, by their `who`.
    std::vector<std::string> ended;
    bool operator==(const ToldRecording&) const = default;
};

// Another instance's recording, as this one reads it.
struct OtherRecording {
    // Which instance told it, in the platform's own terms.
    std::string who;
    ToldRecording told;
    // Armed after this instance's recording was.
    bool armedLater = false;
    // Its start ended this instance's recording.
    bool endedOurs = false;
    // Another instance's start ended it: its start was typed, though it
    // records no more (`told.recording` is false then).
    bool endedElsewhere = false;
    bool operator==(const OtherRecording&) const = default;
};

class Evening {
public:
    virtual ~Evening() = default;
    // The other instances' recordings, as last read (read again at each
    // call where it is cheap, and fresh within a turn).
    virtual std::vector<OtherRecording> Others() = 0;
    // A trigger's keys are to be typed: the lock that keeps instances'
    // runs apart is held from here to EndTurn, so what the others told
    // cannot change between the decision and the keys.
    virtual void BeginTurn() {}
    virtual void EndTurn() {}
    // Within a turn: lets the others type for a moment and comes back once
    // what they told changed, or a little later without a change (false).
    virtual bool AwaitOthers() { return false; }
    // What this instance has armed from now on; nothing while disarmed.
    virtual void Tell(const std::optional<ToldRecording>& recording) { (void)recording; }
};

// Where no other instance can be known (and in tests of one instance).
class NoEvening : public Evening {
public:
    std::vector<OtherRecording> Others() override { return {}; }
};

Evening& Alone();

// How another recording meets this one, armed from `start` to `stop`.
struct Clash {
    enum class Kind {
        // Its start comes while this one records: it ends this one.
        EndsOurs,
        // This one's start comes while it records: this one ends it.
        OursEndsIt,
        // Both start in the same second: the one armed later is recorded.
        SameStart,
    } kind;
    OtherRecording other;
    // When the one recording ends the other.
    Moment at;
};

// The others' recordings that meet this one, in the order of their start.
// One that starts in the second this one stops, or stops in the second this
// one starts, follows it back to back: no clash.
std::vector<Clash> Clashes(Moment start, std::optional<Moment> stop, const std::vector<OtherRecording>& others);

}  // namespace kalvero

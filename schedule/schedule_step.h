// The schedule's decision at a tick, as one step without side effects: the
// state it holds, the clock's reading and what the platform reports go in;
// the new state and what to do come out, in the order it is to be done.
// The schedule carries the effects out.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "schedule/held_trigger.h"
#include "schedule/schedule_state.h"

namespace kalvero {

// A trigger's window: 14 minutes 24 seconds of real time from its moment.
inline bool WithinWindow(Moment time, Moment now) {
    const std::int64_t past = SecondsBetween(time, now);
    return past >= 0 && past < TriggerWindowSeconds;
}

namespace effect {
// Keys to type, in order; the channel text is read from its box as the
// start types it.
struct Type {
    enum class Keys { Channel, Record, Stop } keys;
};
// The tick's keys are all handed over: they go out as one run.
struct EndRun {};
// "Start in …" or "Stop in …", real seconds ahead.
struct Countdown {
    bool towardsStop = false;
    std::int64_t secondsLeft = 0;
};
// A trigger is due and waits: the title says for what.
struct Waiting {
    HeldTrigger held;
};
// What became of a trigger, to be reported; its `at` is written from the
// wall-clock time given.
struct Tell {
    HeldTrigger held;
    std::optional<WallTime> at;
};
// The wall clock was set back: the next trigger comes that much later.
struct ClockBack {
    std::int64_t seconds = 0;
    bool stop = false;
    TimeValue time = 0;
};
// The window's and the platform's part of disarming (the state's is done).
struct Disarm {};
struct HoldDisplay {
    bool on = false;
};
struct WakeBefore {
    std::int64_t seconds = 0;
};
// Another instance's start ended this recording, at `at`.
struct EndedByOther {
    ToldRecording by;
    Moment at;
};
}  // namespace effect

using Effect = std::variant<effect::Type, effect::EndRun, effect::Countdown, effect::Waiting, effect::Tell,
                            effect::ClockBack, effect::Disarm, effect::HoldDisplay, effect::WakeBefore,
                            effect::EndedByOther>;

// What may keep keys from the TV application, where it was asked.
struct ObstacleReport {
    bool asked = false;
    std::optional<Obstacle> found;
};

struct StepInput {
    ClockReading clock;
    const Zone& zone;
    ObstacleReport obstacle;
    // The other instances' recordings on this desktop; read afresh, under
    // the lock that keeps the instances' runs apart, where a trigger's keys
    // are decided.
    const std::vector<OtherRecording>* others = nullptr;
    // A start of the same second armed earlier elsewhere was waited for as
    // long as it may be: this one goes ahead.
    bool waitedForOthers = false;
};

struct StepOutcome {
    ScheduleState state;
    std::vector<Effect> effects;
    // A trigger is due, and what may be in its way was not asked: ask, and
    // step again with the answer. Nothing else was decided.
    bool asksObstacle = false;
    // A start is due in the same second as another instance's, armed
    // earlier, that is not typed yet: the earlier goes first (this one then
    // ends its recording). Let the others type, and step again.
    bool awaitsOthers = false;
};

// One tick of an armed schedule; a disarmed one only notes the reading.
StepOutcome ScheduleStep(const ScheduleState& state, const StepInput& input);

// The state disarmed: times cleared, nothing held or asked. `Recording`
// stays as it was; the stop trigger clears it itself.
ScheduleState Disarmed(ScheduleState state);

// The occurrence the next trigger waits for (the start's, or the stop's
// while recording), in real time.
Moment AwaitedMoment(const ScheduleState& state, const Zone& zone);

// The same, worked out again only when the occurrence or the time changed:
// each working out asks the zone's rule several times, and a tick asks
// for it often. The zone's rule is taken to hold while the cache lives.
class AwaitedCache {
public:
    Moment Of(const ScheduleState& state, const Zone& zone) const;
    void Forget() { last_.reset(); }

private:
    struct Key {
        Occurrence awaited;
        bool recording = false;
        std::int64_t time = 0;
        bool operator==(const Key&) const = default;
    };
    mutable std::optional<std::pair<Key, Moment>> last_;
};

// The occurrence a trigger waits for from `now` on: one that passed less
// than its window ago is due now, unless `afterNow`; else the next. A dated
// time has only its own.
Occurrence ToAwait(TimeValue time, Moment now, const Zone& zone, bool afterNow = false);

}  // namespace kalvero

#include "schedule/schedule_step.h"

#include <algorithm>
#include <utility>

#include "schedule/calendar.h"

namespace kalvero {

// Between two readings, the boot clock running ahead of real time by more
// than this is the wall clock set back, not time that passed.
inline constexpr std::int64_t ClockSetBackMilliseconds = 5000;
// How long before a trigger the display is kept on, until its keys are
// typed.
inline constexpr std::int64_t DisplayLead = 60;

namespace {

TimeValue PendingTime(const ScheduleState& s) { return s.Recording ? s.StopTime : s.StartTime; }

Moment MomentOf(TimeValue time, Occurrence occurrence, const Zone& zone) {
    const TriggerTime trigger = TriggerTime::Of(time);
    if (trigger.Dated()) occurrence = Occurrence{WallTime::Of(time).Day(), false};
    return *trigger.At(occurrence, zone);
}

HeldTrigger Held(Trigger trigger, Obstacle by, HeldTrigger::Fate fate) {
    return HeldTrigger{trigger == Trigger::Starting, by, fate, {}};
}

class Step {
public:
    Step(const ScheduleState& state, const StepInput& input)
        : original_(state), s_(state), in_(input), now_(input.clock.real) {}

    StepOutcome Run() {
        const std::optional<ClockReading> previous = std::exchange(s_.lastReading, in_.clock);
        if (!s_.Armed) return Done();
        if (previous && (NoteClockSetBack(*previous) || WallWentBack(*previous))) AwaitTheNextOccurrence();
        if (s_.Recording && NoteEndedByOther()) return Done();
        if (!s_.Recording) {
            LookAtStart(previous);
            if (!s_.Armed) return Done();
        }
        const bool startDue = !s_.Recording && WithinWindow(Awaited(), now_);
        if (s_.Recording) LookAtStop();
        const bool stopDue = s_.Recording && StopDue();
        const Trigger due = startDue ? Trigger::Starting : stopDue ? Trigger::Stopping : Trigger::None;
        if (due == Trigger::None) {
            s_.held = Trigger::None;  // the clock went back before it: due again later
            Title(Countdown());
            HoldDisplayNearTrigger();
            return Done();
        }
        if (due == Trigger::Stopping && s_.endedBy) return EndWithoutStop();
        if (!in_.obstacle.asked) return StepOutcome{original_, {}, true};
        if (in_.obstacle.found) return Wait(due, *in_.obstacle.found);
        if (startDue && !in_.waitedForOthers && EarlierStartWaits()) return StepOutcome{original_, {}, false, true};
        return Type(due, startDue);
    }

private:
    Moment Awaited() const { return awaited_.Of(s_, in_.zone); }
    effect::Countdown Countdown() const {
        return {s_.Recording, std::max<std::int64_t>(0, SecondsBetween(now_, Awaited()))};
    }
    void Title(const effect::Countdown& countdown) { fx_.push_back(countdown); }
    void Tell(HeldTrigger held, bool timed = true) {
        held.restarted = held.by == Obstacle::NotRunning && s_.restarted;
        fx_.push_back(effect::Tell{std::move(held), timed ? std::optional{in_.clock.wall} : std::nullopt});
    }
    StepOutcome Done() {
        s_.restarted = false;
        return {s_, std::move(fx_), false};
    }

    // Time passed on the boot clock that the wall clock did not show: it
    // was set back (a correction by hand or from the network; daylight
    // saving moves no real time).
    bool NoteClockSetBack(const ClockReading& previous) {
        const std::int64_t realAdvance = SecondsBetween(previous.real, now_) * 1000;
        const std::int64_t bootAdvance = in_.clock.bootMilliseconds - previous.bootMilliseconds;
        if (bootAdvance - realAdvance <= ClockSetBackMilliseconds) return false;
        const TimeValue time = PendingTime(s_);
        fx_.push_back(effect::ClockBack{(bootAdvance - realAdvance + 500) / 1000, s_.Recording, time});
        return true;
    }

    // The wall clock's lead over real time shrank: a zone behind the old.
    bool WallWentBack(const ClockReading& previous) const {
        return in_.clock.wall.seconds - now_.seconds < previous.wall.seconds - previous.real.seconds;
    }

    // A time of day comes at its next occurrence. The one waited for is
    // later only where the wall clock went back (set by a day or more, a
    // new zone behind the old): then the next is waited for.
    void AwaitTheNextOccurrence() {
        const TimeValue time = PendingTime(s_);
        if (TriggerTime::Of(time).Dated() || WithinWindow(Awaited(), now_)) return;
        const auto next = TriggerTime::Of(time).Next(now_, in_.zone);
        if (next && *next < s_.awaited) s_.awaited = *next;
    }

    // A start whose window passed unfired was held all through it, or came
    // while Kalvero could not run (asleep, stopped, the wall clock set over
    // it, a new time zone that put it behind). A start that comes due after
    // such a span, with the stop after it passed too, belongs to a recording
    // that passed wholly unseen: typing it would only make an empty one.
    void LookAtStart(const std::optional<ClockReading>& previous) {
        const Moment start = Awaited();
        if (SecondsBetween(start, now_) >= TriggerWindowSeconds) {
            if (s_.held != Trigger::None) {
                Tell(Held(s_.held, s_.heldBy, HeldTrigger::Fate::Missed), false);
                s_.held = Trigger::None;
            } else {
                HeldTrigger missed = Held(Trigger::Starting, Obstacle::NotRunning, HeldTrigger::Fate::Missed);
                missed.wholeRecording = StopPassedSince(start);
                Tell(missed);
            }
            AwaitTomorrow();
            return;
        }
        if (!WithinWindow(start, now_) || !previous || previous->real >= start) return;
        const TriggerTime stop = TriggerTime::Of(s_.StopTime);
        const auto after = stop.Next(start, in_.zone, true);
        if (!after || *stop.At(*after, in_.zone) > now_) return;
        HeldTrigger missed = Held(Trigger::Starting, Obstacle::NotRunning, HeldTrigger::Fate::Missed);
        missed.wholeRecording = true;
        Tell(missed);
        AwaitTomorrow();
    }

    bool StopPassedSince(Moment start) const {
        const TriggerTime stop = TriggerTime::Of(s_.StopTime);
        const auto after = stop.Next(start, in_.zone);
        return after && *stop.At(*after, in_.zone) <= now_;
    }

    // The next occurrence from now on (one at this very second is due); a
    // dated time has none, and disarms.
    void AwaitTomorrow() {
        const TriggerTime time = TriggerTime::Of(PendingTime(s_));
        if (time.Dated()) {
            Disarm();
            return;
        }
        s_.awaited = *time.Next(now_, in_.zone);
    }

    // A stop whose window passed unfired while held was missed: the
    // next day's is waited for. One that passed while Kalvero could not run
    // is typed late, as soon as it can be.
    void LookAtStop() {
        if (s_.stopAsked || s_.stopOverdue || SecondsBetween(Awaited(), now_) < TriggerWindowSeconds) return;
        if (s_.held == Trigger::None) {
            s_.stopOverdue = true;
            return;
        }
        Tell(Held(s_.held, s_.heldBy, HeldTrigger::Fate::Missed), false);
        s_.held = Trigger::None;
        AwaitTomorrow();
    }

    // Another instance's start ended this recording. One that came in the
    // second of this one's stop, or after, typed the stop itself (S before
    // its channel): this recording ended as it should, and disarms as after
    // its stop. Otherwise it was cut short, and that is said.
    bool NoteEndedByOther() {
        if (s_.endedBy || !in_.others) return false;
        auto by = std::find_if(in_.others->begin(), in_.others->end(),
                               [](const OtherRecording& other) { return other.endedOurs; });
        // The one that ended it may have been ended in turn, and be gone;
        // a recording whose start came after ours was typed tells it too.
        if (by == in_.others->end() && s_.startTypedAt) {
            const Moment ours = *s_.startTypedAt;
            by = std::find_if(in_.others->begin(), in_.others->end(), [&](const OtherRecording& other) {
                const bool started = other.told.recording || other.endedElsewhere;
                return started && (other.told.start > ours || (other.told.start == ours && other.armedLater));
            });
        }
        if (by == in_.others->end()) return false;
        if (!s_.stopAsked && !s_.stopOverdue && by->told.start >= Awaited()) {
            s_.held = Trigger::None;
            s_.Recording = false;
            s_.stopTypedAt = now_;
            Disarm();
            return true;
        }
        s_.endedBy = ScheduleState::EndedBy{by->told.start, by->told};
        fx_.push_back(effect::EndedByOther{by->told, by->told.start});
        return false;
    }

    // The stop of a recording another start ended types nothing: the TV
    // application records the other one now.
    StepOutcome EndWithoutStop() {
        s_.held = Trigger::None;
        s_.Recording = false;
        s_.stopTypedAt = now_;
        Disarm();
        return Done();
    }

    bool EarlierStartWaits() const {
        if (!in_.others) return false;
        const Moment start = Awaited();
        return std::any_of(in_.others->begin(), in_.others->end(), [&](const OtherRecording& other) {
            return other.told.start == start && !other.armedLater && !other.told.recording && !other.endedElsewhere;
        });
    }

    // What the TV application records now, of the other instances'.
    std::vector<std::string> RecordingElsewhere() const {
        std::vector<std::string> recording;
        if (!in_.others) return recording;
        for (const OtherRecording& other : *in_.others)
            if (other.told.recording) recording.push_back(other.who);
        return recording;
    }

    bool StopDue() const { return s_.stopAsked || s_.stopOverdue || WithinWindow(Awaited(), now_); }

    // Said once for each trigger and obstacle; the title says it all along.
    StepOutcome Wait(Trigger due, Obstacle by) {
        if (s_.held != due || s_.heldBy != by) {
            s_.held = due;
            s_.heldBy = by;
            Tell(Held(due, by, HeldTrigger::Fate::Waits));
        }
        fx_.push_back(effect::Waiting{Held(due, by, HeldTrigger::Fate::Waits)});
        HoldDisplayNearTrigger();
        return Done();
    }

    StepOutcome Type(Trigger due, bool startDue) {
        const Trigger waited = std::exchange(s_.held, Trigger::None);
        const Obstacle waitedFor = s_.heldBy;
        const bool startAtItsSecond = startDue && Awaited() == now_;
        const effect::Countdown before = Countdown();
        bool stopping = s_.Recording;
        if (startDue) {
            // The TV application records one thing at a time: another
            // instance's recording ends first, and that one learns it.
            s_.ended = RecordingElsewhere();
            if (!s_.ended.empty()) fx_.push_back(effect::Type{effect::Type::Keys::Stop});
            s_.startTypedAt = now_;
            fx_.push_back(effect::Type{effect::Type::Keys::Channel});
            fx_.push_back(effect::Type{effect::Type::Keys::Record});
            s_.Recording = true;
            s_.awaited = ToAwait(s_.StopTime, now_, in_.zone);
            stopping = StopDue();
        }
        const bool stopLate = stopping && s_.stopOverdue && !s_.stopAsked;
        if (stopping) {
            fx_.push_back(effect::Type{effect::Type::Keys::Stop});
            s_.stopTypedAt = now_;
        }
        fx_.push_back(effect::EndRun{});
        // The countdown is shown after the keys: setting the title wakes the
        // display server, which on a busy machine could take the processor
        // from them. A start typed late counts down to the stop at once,
        // never to tomorrow's start; one at its very second shows
        // "Start in 00:00:00" first.
        Title(startDue && !startAtItsSecond ? Countdown() : before);
        if (stopping) {
            s_.Recording = false;
            Disarm();
        } else {
            fx_.push_back(effect::WakeBefore{Countdown().secondsLeft});
        }
        if (stopLate) {
            // Late whatever else it waited for: that is what the user must learn.
            Tell(Held(Trigger::Stopping, Obstacle::NotRunning, HeldTrigger::Fate::TypedLate));
        } else if (waited == due) {
            Tell(Held(waited, waitedFor, HeldTrigger::Fate::TypedLate));
        }
        if (s_.Armed) {
            // A dated stop before the start is never reached.
            const TriggerTime stop = TriggerTime::Of(s_.StopTime);
            if (stop.Dated() && SecondsBetween(Awaited(), now_) >= TriggerWindowSeconds) Disarm();
        }
        HoldDisplayNearTrigger();
        return Done();
    }

    void Disarm() {
        s_ = Disarmed(s_);
        fx_.push_back(effect::Disarm{});
    }

    // The display stays on from a minute before the next trigger until its
    // keys are typed, and while a trigger waits for the unlock.
    void HoldDisplayNearTrigger() {
        const bool hold = s_.Armed && (Countdown().secondsLeft <= DisplayLead || s_.held != Trigger::None);
        if (hold == s_.displayHeld) return;
        s_.displayHeld = hold;
        fx_.push_back(effect::HoldDisplay{hold});
    }

    const ScheduleState& original_;
    ScheduleState s_;
    const StepInput& in_;
    const Moment now_;
    std::vector<Effect> fx_;
    AwaitedCache awaited_;
};

}  // namespace

StepOutcome ScheduleStep(const ScheduleState& state, const StepInput& input) { return Step(state, input).Run(); }

ScheduleState Disarmed(ScheduleState state) {
    state.StartTime = ClearedTime;
    state.StopTime = ClearedTime;
    state.Armed = false;
    state.held = Trigger::None;
    state.stopOverdue = false;
    state.stopAsked = false;
    state.displayHeld = false;  // letting the computer sleep lets the display turn off too
    // A recording another instance's start ended is not ours to stop.
    if (state.endedBy) state.Recording = false;
    state.endedBy.reset();
    state.ended.clear();
    if (!state.Recording) state.startTypedAt.reset();
    return state;
}

Moment AwaitedMoment(const ScheduleState& state, const Zone& zone) {
    return MomentOf(PendingTime(state), state.awaited, zone);
}

Moment AwaitedCache::Of(const ScheduleState& state, const Zone& zone) const {
    const Key key{state.awaited, state.Recording, ToSeconds(PendingTime(state))};
    if (!last_ || last_->first != key) last_ = {key, AwaitedMoment(state, zone)};
    return last_->second;
}

Occurrence ToAwait(TimeValue time, Moment now, const Zone& zone, bool afterNow) {
    const TriggerTime trigger = TriggerTime::Of(time);
    if (trigger.Dated()) return Occurrence{WallTime::Of(time).Day(), false};
    if (!afterNow) {
        if (const auto last = trigger.Last(now, zone); last && WithinWindow(*trigger.At(*last, zone), now)) return *last;
    }
    return *trigger.Next(now, zone, afterNow);
}

}  // namespace kalvero

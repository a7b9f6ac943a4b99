// One timer tick while armed: the start trigger, then the stop trigger, and
// the countdown title; nothing is typed while the screen is locked.
#include <string>
#include <utility>

#include "schedule/format_time.h"
#include "schedule/schedule.h"

namespace kalvero {

namespace {

std::string_view NameOf(bool start) { return start ? "start" : "stop"; }

// A trigger fires only at or after its time and less than 0.01 day after it.
// Compared in whole seconds, so exactly 14:24 past is reliably outside.
bool WithinTriggerWindow(std::int64_t now, std::int64_t time) {
    const std::int64_t past = now - time;
    return past >= 0 && past < TriggerWindowSeconds;
}

}  // namespace

// Seconds from now until a start or stop time: a time of day already behind
// us means tomorrow's; a time with a date is that moment itself.
std::int64_t Schedule::SecondsUntil(TimeValue target) const {
    if (HasDate(target)) return ToSeconds(target) - ToSeconds(wall_);
    const std::int64_t left = SecondOfDay(target) - SecondOfDay(now_);
    return left >= 0 ? left : left + SecondsPerDay;
}

// Whether a trigger at `time` fires in this tick: within its window after
// the time, or because the wall clock just jumped over it.
bool Schedule::Fires(TimeValue time) const {
    const bool dated = HasDate(time);
    if (WithinTriggerWindow(dated ? ToSeconds(wall_) : SecondOfDay(now_), dated ? ToSeconds(time) : SecondOfDay(time)))
        return true;
    if (!jumpedFrom_) return false;
    const std::int64_t from = ToSeconds(*jumpedFrom_);
    const std::int64_t to = ToSeconds(wall_);
    if (dated) return ToSeconds(time) > from && ToSeconds(time) <= to;
    // A time of day on any of the days the jump spans.
    for (std::int64_t day = from / SecondsPerDay; day <= to / SecondsPerDay; ++day) {
        const std::int64_t moment = day * SecondsPerDay + SecondOfDay(time);
        if (moment > from && moment <= to) return true;
    }
    return false;
}

void Schedule::ScheduleTick() {
    ReadClock();
    TickArmed();
}

void Schedule::TickArmed() {
    const bool towardsStop = state_.Recording;
    std::int64_t left = SecondsUntil(towardsStop ? state_.StopTime : state_.StartTime);
    if (left < 0) left = 0;  // a dated time whose window the computer slept through
    std::string title(towardsStop ? StopLabel : StartLabel);
    // More than a day ahead (a date), the whole days come first: "2d 04:05:06".
    if (left >= SecondsPerDay) title += std::to_string(left / SecondsPerDay) + "d ";
    title += FormatTime(FromSeconds(left), CountdownPattern, platform_.TimeSeparator());
    // The countdown is shown after a trigger's keys: setting the title wakes
    // the display server, which on a busy machine could take the processor
    // from the keys. The stop's disarming titles the window last.

    const bool startDue = !state_.Recording && Fires(state_.StartTime);
    const bool stopDue = state_.Recording && Fires(state_.StopTime);
    const Trigger due = startDue ? Trigger::Starting : stopDue ? Trigger::Stopping : Trigger::None;
    if (WaitsForUnlock(due)) {
        window_.SetTitle(title);
        HoldDisplayNearTrigger();
        return;
    }
    // The stop disarms, which forgets what waited; it is told after typing.
    const bool waited = due != Trigger::None && std::exchange(heldByLock_, Trigger::None) == due;

    KeySender& keys = platform_.Keys();
    bool typed = false;

    if (startDue) {
        // The channel text is read now, not when armed. If it cannot be
        // typed, recording on the current channel still beats none.
        const std::string channel = window_.ChannelText();
        if (!channel.empty()) Report("Channel text not typed", keys.Send(channel));
        Report("Record key not typed", keys.Send(RecordKey));
        state_.Recording = true;
        typed = true;
    }
    const bool stopping = state_.Recording && Fires(state_.StopTime);
    if (stopping) {
        Report("Stop key not typed", keys.Send(StopKey));
        typed = true;
    }
    // The keys go out before anything else is shown or asked of the desktop.
    if (typed) {
        Report("Keys not typed", keys.EndTick());
        if (const auto where = keys.Misdirected()) window_.ReportFailure(*where);
    }

    window_.SetTitle(title);
    if (stopping) {
        state_.Recording = false;
        Disarm();
    } else if (startDue) {
        WakeForNextTrigger();
    }
    if (typed && waited) TellUnlocked(due);
    if (state_.Armed) HoldDisplayNearTrigger();
}

// Nothing is typed into a lock screen: a trigger that falls due while the
// screen is locked is said once and waits. It fires at the first tick after
// the unlock that is still within its window, as any trigger does; once the
// window has passed it is missed, as after a sleep.
bool Schedule::WaitsForUnlock(Trigger due) {
    if (due == Trigger::None) {
        if (heldByLock_ != Trigger::None) {
            window_.ReportFailure("The screen stayed locked past the " +
                                  std::string(NameOf(heldByLock_ == Trigger::Starting)) + "'s window: the " +
                                  std::string(NameOf(heldByLock_ == Trigger::Starting)) + " was missed");
            heldByLock_ = Trigger::None;
        }
        return false;
    }
    if (!LockedNow()) return false;
    if (heldByLock_ != due) {
        heldByLock_ = due;
        window_.ReportFailure("The screen was locked at " + platform_.TimeToText(now_) + ": the " +
                              std::string(NameOf(due == Trigger::Starting)) + " waits for it to be unlocked");
    }
    return true;
}

// The lock's answer for this tick's second: asked ahead if it was, else
// now.
std::optional<std::string> Schedule::LockedNow() {
    const std::optional<LockAnswer> ahead = std::exchange(lockAhead_, std::nullopt);
    if (ahead && ahead->second == ToSeconds(wall_)) return ahead->locked;
    return platform_.Lock().Locked();
}

// Only a trigger whose time is the coming second is foreseen; one fired late
// in its window (after a sleep, a jump, an unlock) asks when it is due.
void Schedule::AskLockAhead() {
    lockAhead_.reset();
    if (TriggerAtNextSecond()) lockAhead_ = LockAnswer{ToSeconds(wall_) + 1, platform_.Lock().Locked()};
}

// Says what became of a trigger that waited for the unlock.
void Schedule::TellUnlocked(Trigger typed) {
    window_.ReportFailure("The screen was unlocked at " + platform_.TimeToText(now_) + ": the " +
                          std::string(NameOf(typed == Trigger::Starting)) + " was typed then");
}

// The display stays on from a minute before the next trigger until its keys
// are typed, and while a trigger waits for the unlock.
void Schedule::HoldDisplayNearTrigger() {
    const std::int64_t left = SecondsUntil(state_.Recording ? state_.StopTime : state_.StartTime);
    const bool hold = state_.Armed && (left <= DisplayLeadSeconds || heldByLock_ != Trigger::None);
    if (hold != displayHeld_) {
        displayHeld_ = hold;
        platform_.Awake().HoldDisplay(hold);
    }
}

// Aims the wake-up at the next trigger: the start, or the stop once
// recording.
void Schedule::WakeForNextTrigger() {
    platform_.Awake().WakeBefore(SecondsUntil(state_.Recording ? state_.StopTime : state_.StartTime));
}

}  // namespace kalvero

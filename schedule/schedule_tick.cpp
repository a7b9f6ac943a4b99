// One timer tick while armed: the start trigger, then the stop trigger, and
// the countdown title; nothing is typed while the screen is locked or
// Kalvero's own window is in front.
#include <algorithm>
#include <string>
#include <utility>

#include "schedule/format_time.h"
#include "schedule/schedule.h"

namespace kalvero {

namespace {

// Whether a moment of `time` lies in (from, to]: the time itself where it
// has a date, else that time of day on any of the days the span covers.
bool OccursBetween(TimeValue time, std::int64_t from, std::int64_t to) {
    if (HasDate(time)) return ToSeconds(time) > from && ToSeconds(time) <= to;
    for (std::int64_t day = from / SecondsPerDay; day <= to / SecondsPerDay; ++day) {
        const std::int64_t moment = day * SecondsPerDay + SecondOfDay(time);
        if (moment > from && moment <= to) return true;
    }
    return false;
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
// the time, or because the wall clock just jumped over it. A moment at or
// before notBefore_ belongs to a recording that already ended.
// How far behind now a trigger's time is, as its window counts: a time of
// day on today's clock (negative while ahead), a dated time from its moment.
// Whole seconds, so exactly 14:24 past is reliably outside.
std::int64_t Schedule::SecondsPast(TimeValue time) const {
    return HasDate(time) ? ToSeconds(wall_) - ToSeconds(time) : SecondOfDay(now_) - SecondOfDay(time);
}

bool Schedule::Fires(TimeValue time) const {
    const std::int64_t wall = ToSeconds(wall_);
    const std::int64_t past = SecondsPast(time);
    if (WithinTriggerWindow(past) && wall - past > notBefore_) return true;
    // A moment the wall clock just jumped over.
    return jumpedFrom_ && OccursBetween(time, std::max(ToSeconds(*jumpedFrom_), notBefore_), wall);
}

// Between two readings of the clock that are not a jump of the wall clock,
// the boot clock ran on with it: the computer slept, the program was
// stopped, or its loop was blocked. A moment that came after the last
// reading and whose window closed before this one could not fire.
bool Schedule::PassedUnseen(TimeValue time) const {
    // Armed anew after a restart, what the Kalvero before could not fire.
    if (!resumedAfter_ && (!previousWall_ || jumpedFrom_)) return false;
    const std::int64_t from = std::max(resumedAfter_ ? *resumedAfter_ : *previousWall_, notBefore_);
    return OccursBetween(time, from, ToSeconds(wall_) - TriggerWindowSeconds);
}

void Schedule::ResumedAfter(TimeValue since) {
    if (state_.Armed && ToSeconds(since) < ToSeconds(wall_)) resumedAfter_ = ToSeconds(since);
}

void Schedule::TellPassedUnseen() {
    if (state_.Recording) {
        if (!stopOverdue_ && PassedUnseen(state_.StopTime)) stopOverdue_ = true;
        return;
    }
    if (!PassedUnseen(state_.StartTime)) return;
    window_.ReportHeldTrigger(
        HeldTrigger{true, Obstacle::NotRunning, HeldTrigger::Fate::Missed, platform_.time.TimeToText(now_)});
}

// A dated start past its window, or a dated stop past its own while
// recording and not overdue, is never reached again: the schedule disarms
// rather than count down to nothing.
void Schedule::DisarmIfDatedPassed() {
    if (!state_.Armed || stopOverdue_ || stopAsked_ || held_.due != Trigger::None) return;
    if (Passed(state_.Recording ? state_.StopTime : state_.StartTime)) Disarm();
}

// "Start in 00:14:59" or "Stop in 01:24:59", towards the next trigger as
// the state stands.
std::string Schedule::CountdownTitle() const {
    const bool towardsStop = state_.Recording;
    std::int64_t left = SecondsUntil(towardsStop ? state_.StopTime : state_.StartTime);
    if (left < 0) left = 0;  // a dated time whose window the computer slept through
    std::string title(towardsStop ? StopLabel : StartLabel);
    // More than a day ahead (a date), the whole days come first: "2d 04:05:06".
    if (left >= SecondsPerDay) title += std::to_string(left / SecondsPerDay) + "d ";
    return title + FormatTime(FromSeconds(left), CountdownPattern, CountdownSeparator(platform_.time.TimeSeparator()));
}

// The armed part of a tick, on the clock the tick read.
void Schedule::ScheduleTick() {
    TellPassedUnseen();
    resumedAfter_.reset();  // only the first tick after a restart looks back that far
    const bool startAtItsSecond = !state_.Recording && SecondsUntil(state_.StartTime) == 0;
    std::string title = CountdownTitle();
    // The countdown is shown after a trigger's keys: setting the title wakes
    // the display server, which on a busy machine could take the processor
    // from the keys. The stop's disarming titles the window last.

    const bool startDue = !state_.Recording && Fires(state_.StartTime);
    const bool stopDue = state_.Recording && (stopOverdue_ || stopAsked_ || Fires(state_.StopTime));
    const Trigger due = startDue ? Trigger::Starting : stopDue ? Trigger::Stopping : Trigger::None;
    if (Waits(due)) {
        // Due now, not tomorrow: the title says what it waits for.
        SetTitle(window_.WaitingTitle(HeldReport(held_, HeldTrigger::Fate::Waits)));
        HoldDisplayNearTrigger();
        return;
    }
    // The stop disarms, which forgets what waited; it is told after typing.
    const Held waited = std::exchange(held_, Held{});

    KeySender& keys = platform_.keys;
    bool typed = false;

    if (startDue) {
        // The channel text is read now, not when armed. If it cannot be
        // typed, recording on the current channel still beats none.
        const std::string channel = texts_.ChannelText();
        if (!channel.empty()) Report(KeysReport::Kind::ChannelNotTyped, keys.Send(channel));
        Report(KeysReport::Kind::RecordKeyNotTyped, keys.Send(RecordKey));
        state_.Recording = true;
        typed = true;
    }
    const bool stopping = state_.Recording && (stopOverdue_ || stopAsked_ || Fires(state_.StopTime));
    const bool stopLate = stopping && std::exchange(stopOverdue_, false) && !stopAsked_;
    if (stopping) {
        Report(KeysReport::Kind::StopKeyNotTyped, keys.Send(StopKey));
        stopTypedAt_ = ToSeconds(wall_);
        typed = true;
    }
    // The keys go out before anything else is shown or asked of the desktop.
    if (typed) {
        Report(KeysReport::Kind::RunNotTyped, keys.EndTick());
        Report(KeysReport::Kind::Misdirected, keys.Misdirected());
    }

    // A start typed late (after an unlock, a jump) counts down to the stop
    // at once, never to tomorrow's start; one at its very second shows
    // "Start in 00:00:00" first.
    if (startDue && !startAtItsSecond) title = CountdownTitle();
    SetTitle(title);
    if (stopping) {
        state_.Recording = false;
        Disarm();
    } else if (startDue) {
        WakeForNextTrigger();
    }
    if (stopLate) {
        // Late whatever else it waited for: that is what the user must learn.
        TellTypedAfterWaiting(Held{Trigger::Stopping, Obstacle::NotRunning});
    } else if (typed && waited.due == due) {
        TellTypedAfterWaiting(waited);
    }
    DisarmIfDatedPassed();
    if (state_.Armed) HoldDisplayNearTrigger();
}

// Keys typed into a lock screen are lost, and a locker takes them for a
// password; keys typed where no window has the keyboard are thrown away or
// go to whatever holds it; keys typed into Kalvero's own window land in its
// boxes while the title counts down as if the TV application had them. A
// trigger that falls due then is said once and waits, its title saying for
// what. It fires at the first tick after the obstacle is gone that is still
// within its window, as any trigger does; once the window has passed it is
// missed, as after a sleep.
bool Schedule::Waits(Trigger due) {
    if (due == Trigger::None) {
        if (held_.due != Trigger::None) {
            window_.ReportHeldTrigger(HeldReport(held_, HeldTrigger::Fate::Missed));
            held_ = Held{};
        }
        return false;
    }
    const std::optional<Obstacle> found = ObstacleNow();
    if (!found) return false;
    if (held_.due != due || held_.by != *found) {
        held_ = Held{due, *found};
        window_.ReportHeldTrigger(HeldReport(held_, HeldTrigger::Fate::Waits, platform_.time.TimeToText(now_)));
    }
    return true;
}

HeldTrigger Schedule::HeldReport(Held held, HeldTrigger::Fate fate, std::string at) {
    return HeldTrigger{held.due == Trigger::Starting, held.by, fate, std::move(at)};
}

// What keeps keys from the TV application at this tick's second: asked
// ahead if it was, else now.
std::optional<Obstacle> Schedule::ObstacleNow() {
    const std::optional<ObstacleAhead> ahead = std::exchange(ahead_, std::nullopt);
    if (ahead && ahead->second == ToSeconds(wall_)) return ahead->by;
    return platform_.obstacles.Now();
}

// Only a trigger whose time is the coming second is foreseen; one fired late
// in its window (after a sleep, a jump, an unlock, Kalvero leaving the
// front) asks when it is due.
void Schedule::AskObstaclesAhead() {
    ahead_.reset();
    if (!TriggerAtNextSecond()) return;
    ahead_ = ObstacleAhead{ToSeconds(wall_) + 1, ObstacleNow()};
    if (!ahead_->by) platform_.keys.KeysComing();
}

// Says what became of a trigger that waited.
// Raised like the wait was, so the word a user away finds is the last one.
void Schedule::TellTypedAfterWaiting(Held waited) {
    window_.ReportHeldTrigger(HeldReport(waited, HeldTrigger::Fate::TypedLate, platform_.time.TimeToText(now_)));
}

// The display stays on from a minute before the next trigger until its keys
// are typed, and while a trigger waits for the unlock.
void Schedule::HoldDisplayNearTrigger() {
    const std::int64_t left = SecondsUntil(state_.Recording ? state_.StopTime : state_.StartTime);
    const bool hold = state_.Armed && (left <= DisplayLeadSeconds || held_.due != Trigger::None);
    if (hold != displayHeld_) {
        displayHeld_ = hold;
        platform_.awake.HoldDisplay(hold);
    }
}

// Aims the wake-up at the next trigger: the start, or the stop once
// recording.
void Schedule::WakeForNextTrigger() {
    platform_.awake.WakeBefore(SecondsUntil(state_.Recording ? state_.StopTime : state_.StartTime));
}

}  // namespace kalvero

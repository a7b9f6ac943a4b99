// The button: arming from the two time boxes, and disarming.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "schedule/calendar.h"
#include "schedule/schedule.h"

namespace kalvero {

void Schedule::Click() {
    if (texts_.ButtonCaption() == DisableCaption) {
        Disarm();
    } else {
        Arm();
    }
}

void Schedule::Disarm() {
    const ScheduleState before = state_;
    state_ = Disarmed(state_);
    DisarmWindow();
    TellEvening();
    Announce(before);
}

void Schedule::DisarmWindow() {
    texts_.SetButtonCaption(EnableCaption);
    SetTitle(DisarmedTitle);
    platform_.keys.Unprepare();
    // Letting the computer sleep lets the display turn off too.
    platform_.awake.Release();
    ahead_.reset();
    // The stop key has not been typed: the TV application may record on.
    window_.ShowSleep({state_.Recording ? SleepReport::Kind::StillRecording : SleepReport::Kind::None, {}});
}

void Schedule::StopRecordingNow() {
    if (!state_.Armed || !state_.Recording) return;
    state_.stopAsked = true;
}

void Schedule::LeaveRecording() {
    const bool recording = state_.Recording;
    if (state_.Armed) Disarm();
    if (!recording) return;
    const ScheduleState before = state_;
    state_.Recording = false;
    state_.startTypedAt.reset();
    window_.ShowSleep({SleepReport::Kind::LeftRecording, {}});
    Announce(before);
}

// The one before could run until `since`: the first start after it is the
// one this Kalvero waits for, so one whose window passed meanwhile is said
// to be missed, as after a sleep.
void Schedule::ResumedAfter(TimeValue since) { ResumedAfter(RealOf(WallTime::Of(since), platform_.time)); }

void Schedule::ResumedAfter(Moment from) {
    if (!state_.Armed) return;
    state_.restarted = true;
    if (state_.Recording || !state_.lastReading) return;
    if (from >= state_.lastReading->real) return;
    const auto first = TriggerTime::Of(state_.StartTime).Next(from, platform_.time, true);
    if (first && *first < state_.awaited) state_.awaited = *first;
    awaited_.Forget();
}

void Schedule::RestoreRecording(Moment typedAt) {
    if (state_.Armed) return;
    state_.Recording = true;
    state_.startTypedAt = typedAt;
}

// Both boxes are emptied; each tells why its text was refused.
void Schedule::RejectArming(const BoxReading& start, const BoxReading& stop, const ClockReading& clock) {
    texts_.SetStartText("");
    texts_.SetStopText("");
    const std::vector<std::string> examples = TimeExamples(clock);
    window_.ShowTimeRefusals(RefusalOf(start, examples, clock), RefusalOf(stop, examples, clock));
}

// Each box is read once, and that reading both decides and says why. Both
// times are taken, or neither: a stop that cannot be read leaves the
// schedule as it was. What follows (getting the keys ready, keeping the
// computer awake) either completes or disarms again and says why, so the
// button never reads "Disable" over a schedule that was only half set up.
void Schedule::Arm() {
    // A channel that cannot be typed would record on whatever channel is
    // on: the user, still at the screen, corrects it first. The times stay
    // as typed.
    // Where no key can be typed at all (no display, no way the desktop
    // offers), an armed recording would come to nothing.
    if (const KeyFailure why = platform_.keys.Check(RecordKey)) {
        window_.ReportKeys({KeysReport::Kind::NotArmed, *why});
        return;
    }
    if (const KeyFailure why = platform_.keys.Check(texts_.ChannelText())) {
        window_.ReportKeys({KeysReport::Kind::ChannelUntypable, *why});
        return;
    }
    const ClockReading clock = ReadClock();
    const BoxReading start = ReadTimeBox(texts_.StartText(), clock);
    const BoxReading stop = ReadTimeBox(texts_.StopText(), clock);
    if (!start.Taken() || !stop.Taken()) {
        RejectArming(start, stop, clock);
        return;
    }
    // Enable again right after a recording ended must not replay it: the
    // recording as typed is the next day's. One with a date has no next day.
    const bool replay = !state_.Recording && WhollyPassed(start.read, stop.read, clock);
    if (replay && (HasDate(start.read) || HasDate(stop.read))) {
        RejectArming({start.text, start.read, HasDate(start.read) ? Refusal::Passed : Refusal::None},
                     {stop.text, stop.read, HasDate(stop.read) ? Refusal::Passed : Refusal::None}, clock);
        return;
    }
    const ScheduleState before = state_;
    state_.StartTime = start.read;
    state_.StopTime = stop.read;
    state_.lastReading = clock;
    awaited_.Forget();
    state_.awaited = state_.Recording ? StopAfterStart(clock)
                                      : ToAwait(state_.StartTime, clock.real, platform_.time, replay);
    texts_.SetStartText(platform_.time.TimeToText(state_.StartTime));
    texts_.SetStopText(platform_.time.TimeToText(state_.StopTime));
    window_.ShowTimeRefusals({}, {});
    state_.Armed = true;
    ++state_.arming;
    texts_.SetButtonCaption(DisableCaption);
    Announce(before);
    window_.ClearFailure();
    // What this recording meets of the other windows' is said at once, in
    // this window and in theirs.
    clashesSaid_.clear();
    TellEvening();
    LookAtEvening(platform_.evening.Others());
    try {
        GetReady();
    } catch (const std::exception& error) {
        Disarm();
        window_.ReportKeys({KeysReport::Kind::NotArmed, {KeyProblem{.what = KeyProblem::What::Fault, .text = error.what()}}});
    }
}

// The stop a recording waits for: the first after its start where the
// start's time is known (a restart during the recording), else the one due
// now or next.
Occurrence Schedule::StopAfterStart(const ClockReading& clock) const {
    const TriggerTime stop = TriggerTime::Of(state_.StopTime);
    if (state_.startTypedAt && *state_.startTypedAt <= clock.real) {
        if (const auto first = stop.Next(*state_.startTypedAt, platform_.time)) return *first;
    }
    return ToAwait(state_.StopTime, clock.real, platform_.time);
}

// What an armed schedule holds from the platform until it is disarmed.
void Schedule::GetReady() {
    platform_.obstacles.AskForState();
    PrepareKeys();
    HoldAwake();
}

// A time needs a separator between hours and minutes: ":", or the locale's
// own, which is how we write the boxes back; with or without the spaces
// around it ("22 h 15" and "22h15" in Canadian French).
bool Schedule::LooksLikeTime(const std::string& text) {
    std::string separator = platform_.time.TimeSeparator();
    separator.erase(0, separator.find_first_not_of(' '));
    separator.erase(separator.find_last_not_of(' ') + 1);
    return text.find(':') != std::string::npos || (!separator.empty() && text.find(separator) != std::string::npos);
}

// A time with a date whose window has passed can never fire.
bool Schedule::Passed(TimeValue value, const ClockReading& clock) const {
    if (!HasDate(value)) return false;
    return SecondsBetween(RealOf(WallTime::Of(value), platform_.time), clock.real) >= TriggerWindowSeconds;
}

bool Schedule::WhollyPassed(TimeValue start, TimeValue stop, const ClockReading& clock) const {
    // How long ago each time last occurred, in real time; past its window,
    // or ahead, a time is not behind us.
    const auto ago = [&](TimeValue value) -> std::optional<std::int64_t> {
        const TriggerTime time = TriggerTime::Of(value);
        const auto last = time.Last(clock.real, platform_.time);
        if (!last) return std::nullopt;
        const std::int64_t seconds = SecondsBetween(*time.At(*last, platform_.time), clock.real);
        if (seconds >= TriggerWindowSeconds) return std::nullopt;
        return seconds;
    };
    const auto startAgo = ago(start), stopAgo = ago(stop);
    if (!startAgo || !stopAgo) return false;
    // A stop at this very second is due, not passed, unless its keys were
    // typed in it: Enable clicked in the second the recording ended.
    const bool stopPassed = *stopAgo > 0 || state_.stopTypedAt == clock.real;
    return stopPassed && *startAgo >= *stopAgo;
}

bool Schedule::TooFarAhead(TimeValue value, const ClockReading& clock) const {
    if (!HasDate(value)) return false;
    return SecondsBetween(clock.real, RealOf(WallTime::Of(value), platform_.time)) > FurthestDateDays * SecondsPerDay;
}

// A box's text as arming reads it: empty where it has no separator or the
// platform cannot read it.
std::optional<TimeValue> Schedule::ReadsAs(const std::string& text) {
    return LooksLikeTime(text) ? platform_.time.ParseTime(text) : std::nullopt;
}

Schedule::BoxReading Schedule::ReadTimeBox(std::string text, const ClockReading& clock) {
    BoxReading box{std::move(text), 0, Refusal::None};
    if (box.text.find_first_not_of(" \t") == std::string::npos) {
        box.refusal = Refusal::Empty;
        return box;
    }
    const auto read = ReadsAs(box.text);
    if (!read) {
        box.refusal = Refusal::Unreadable;
        return box;
    }
    box.read = ToWholeSeconds(*read);
    if (Passed(box.read, clock)) {
        box.refusal = Refusal::Passed;
    } else if (TooFarAhead(box.read, clock)) {
        box.refusal = Refusal::TooFarAhead;
    }
    return box;
}

// Why a box's text was not taken, with `examples` of what is; nothing for a
// box that was.
TimeRefusal Schedule::RefusalOf(const BoxReading& box, const std::vector<std::string>& examples,
                                const ClockReading& clock) const {
    if (box.Taken()) return {Refusal::None, box.text, 0, {}};
    TimeRefusal refusal{box.refusal, box.text, 0, examples};
    if (box.refusal == Refusal::TooFarAhead) refusal.daysAhead = (ToSeconds(box.read) - clock.wall.seconds) / SecondsPerDay;
    return refusal;
}

// 22:15, 22:15:30 and 24.12.2026 22:15, in the locale's own forms, each
// one this platform reads back: the short time, the long one, and
// tomorrow's date with the short time.
std::vector<std::string> Schedule::TimeExamples(const ClockReading& clock) {
    const TimeValue evening = FromSeconds(22 * 3600 + 15 * 60);
    const TimeValue tomorrow = FromSeconds((clock.wall.Day() + 1) * SecondsPerDay) + evening;
    std::vector<std::string> examples;
    const auto add = [&](TimeValue value, std::string text) {
        const auto read = ReadsAs(text);
        if (!read || ToSeconds(*read) != ToSeconds(value)) text = platform_.time.TimeToText(value);
        if (std::find(examples.begin(), examples.end(), text) == examples.end()) examples.push_back(text);
    };
    add(evening, platform_.time.ShortTimeText(evening));
    add(evening + FromSeconds(30), platform_.time.TimeToText(evening + FromSeconds(30)));
    add(tomorrow, platform_.time.ShortTimeText(tomorrow));
    return examples;
}

// Every key string the triggers may type: the channel text as it reads
// now, the record and stop keys.
std::vector<std::string> Schedule::TriggerKeys() const {
    std::vector<std::string> keys;
    if (const std::string channel = texts_.ChannelText(); !channel.empty()) keys.push_back(channel);
    keys.emplace_back(RecordKey);
    keys.emplace_back(StopKey);
    return keys;
}

// The platform learns at arming what the triggers may type. A platform
// that cannot type them does not stop the arming: the user is told while
// still at the screen.
void Schedule::PrepareKeys() {
    keysNote_.clear();
    ReportKeysNote(platform_.keys.Prepare(TriggerKeys()));
}

// An edit while armed gets the new text ready without asking the desktop
// again (a declined permission would be asked at every keystroke).
void Schedule::ChannelEdited() {
    if (state_.Armed) ReportKeysNote(platform_.keys.Refresh(TriggerKeys()));
    TellEvening();
}

// What getting the keys ready found is said once: an edit that finds the
// same again says nothing more.
void Schedule::ReportKeysNote(const KeyFailure& failure) {
    if (!failure || *failure == keysNote_) return;
    keysNote_ = *failure;
    // Said while the user is at the screen: nothing is raised.
    window_.ReportKeys({KeysReport::Kind::MayNotBeTyped, *failure});
}

// From arming until disarming the computer does not fall asleep on its idle
// timer. A desktop that refuses does not stop the recording: the user is
// told, and the schedule runs as long as the computer is awake.
void Schedule::HoldAwake() {
    const std::string reason =
        window_.KeepAwakeReason(platform_.time.TimeToText(state_.StartTime), platform_.time.TimeToText(state_.StopTime));
    if (const auto refusal = platform_.awake.Hold(reason)) {
        KeepAwakeRefused(*refusal);
    } else {
        window_.ShowSleep({SleepReport::Kind::KeepsAwake, {}});
    }
    WakeForNextTrigger();
}

void Schedule::KeepAwakeHeld(const AwakeProblems& how) {
    if (!state_.Armed) return;
    window_.ShowSleep({SleepReport::Kind::KeepsAwakeAs, how});
}

void Schedule::KeepAwakeRefused(const AwakeProblems& reason) {
    if (!state_.Armed) return;
    window_.ShowSleep({SleepReport::Kind::NotPrevented, reason});
}

}  // namespace kalvero

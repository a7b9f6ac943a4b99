// The recording schedule: the handlers of the window's three events and the
// operations behind them. Everything runs on the window's one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/platform_operations.h"
#include "schedule/schedule_state.h"
#include "schedule/schedule_step.h"
#include "schedule/window_operations.h"

namespace kalvero {

inline constexpr std::string_view EnableCaption = "Enable";
inline constexpr std::string_view DisableCaption = "Disable";
inline constexpr std::string_view DisarmedTitle = "Ostrami";
inline constexpr std::string_view StartLabel = "Start in ";
inline constexpr std::string_view StopLabel = "Stop in ";
inline constexpr std::string_view RecordKey = "{R}";
inline constexpr std::string_view StopKey = "{S}";
inline constexpr std::string_view CountdownPattern = "hh:mm:ss";
// A dated time further ahead than this is refused: it is a year misread
// (a Buddhist-era 2569 for 2026), not a recording anyone waits for.
inline constexpr std::int64_t FurthestDateDays = 366;


class Schedule {
public:
    // `texts` are the window's controls; `window` says what the schedule
    // reports in the window's words.
    Schedule(WindowTexts& texts, WindowOperations& window, PlatformOperations platform)
        : texts_(texts), window_(window), platform_(platform) {}

    // The window's Load event, once, before it is first shown.
    void Load();
    // The button's Click event: disarms when the caption reads "Disable",
    // arms otherwise.
    void Click();
    // The timer's tick: reads the clock once, refreshes the clock box, then
    // runs ScheduleTick while armed.
    void Timer();
    // The desktop answered a request to keep the computer awake with a
    // refusal, after Hold had returned.
    void KeepAwakeRefused(const AwakeProblems& reason);
    // The desktop keeps the computer awake in a way of its own, which `how`
    // tells ("the desktop keeps the session from going idle, logind the
    // computer from sleeping").
    void KeepAwakeHeld(const AwakeProblems& how);
    // The user changed the channel text.
    void ChannelEdited();
    // Whether a trigger falls due at the second after the last tick's, so
    // that tick is aimed at the second itself.
    bool TriggerAtNextSecond() const;
    // Called in that tick, just before its second: what may keep the keys
    // from the TV application (a locked screen, Kalvero in front) is asked
    // now, so the round trips to the display server do not come between the
    // second and the first key.
    void AskObstaclesAhead();
    // Whether a trigger that fell due waits: for the screen to be unlocked,
    // for a window to have the keyboard, or for another window than
    // Kalvero's own to be active. The window ticks at once when any of
    // these may have changed.
    bool TriggerWaits() const { return state_.held != Trigger::None; }

    void Arm();
    void Disarm();

    // Disable during a recording, as the user chose: stop it now (S is
    // typed as soon as a window that is not Kalvero's has the keyboard,
    // then the schedule disarms), or leave it recording (disarmed now, and
    // forgotten: the next Enable arms the times as typed).
    void StopRecordingNow();
    void LeaveRecording();
    // Armed in a Kalvero restarted by the desktop: the one before could
    // run until `since` (a date and time), so a start whose window passed
    // meanwhile is said to be missed, as after a sleep.
    void ResumedAfter(TimeValue since);
    void ResumedAfter(Moment since);
    // Before the arming of a Kalvero restarted during its recording: the
    // one before typed the start at `typedAt`, so only S is typed, at the
    // first stop after it (late, where that passed meanwhile).
    void RestoreRecording(Moment typedAt);
    // Whether a stop asked for waits to be typed.
    bool StopAsked() const { return state_.stopAsked && state_.Armed; }

    const ScheduleState& State() const { return state_; }
    // How long the armed recording records, in real time, from the start it
    // waits for to the stop after it; nothing while disarmed, once the
    // start was typed, or when the stop is never reached.
    std::optional<std::int64_t> RecordingSeconds() const;

private:
    // What arming made of one time box: the time it takes, or why not.
    using Refusal = TimeRefusal::Kind;
    struct BoxReading {
        std::string text;
        TimeValue read;  // what the text read as, where it read
        Refusal refusal;
        bool Taken() const { return refusal == Refusal::None; }
    };
    BoxReading ReadTimeBox(std::string text, const ClockReading& clock);
    TimeRefusal RefusalOf(const BoxReading& box, const std::vector<std::string>& examples,
                          const ClockReading& clock) const;
    void RejectArming(const BoxReading& start, const BoxReading& stop, const ClockReading& clock);
    bool LooksLikeTime(const std::string& text);
    std::optional<TimeValue> ReadsAs(const std::string& text);
    bool Passed(TimeValue value, const ClockReading& clock) const;
    bool TooFarAhead(TimeValue value, const ClockReading& clock) const;
    bool WhollyPassed(TimeValue start, TimeValue stop, const ClockReading& clock) const;
    std::vector<std::string> TimeExamples(const ClockReading& clock);
    void GetReady();
    Occurrence StopAfterStart(const ClockReading& clock) const;
    // The stop's first occurrence at or after `start`, in real time;
    // nothing where the stop is never reached.
    std::optional<Moment> StopAfter(Moment start) const;
    std::vector<std::string> TriggerKeys() const;
    void PrepareKeys();
    void ReportKeysNote(const KeyFailure& failure);
    void HoldAwake();
    void WakeForNextTrigger();
    ClockReading ReadClock() const;
    // The countdown and the two triggers, once a tick while armed: the
    // step decides, and what it decided is done here.
    void ScheduleTick(const ClockReading& clock);
    void CarryOut(const Effect& effect);
    // The window's and the platform's part of disarming.
    void DisarmWindow();
    // The window is told when the state it shows (armed, recording)
    // changed since `before`; the times change only with arming.
    void Announce(const ScheduleState& before);
    std::string CountdownTitle(const effect::Countdown& countdown) const;
    // What this instance has armed, as the other instances are told it.
    std::optional<ToldRecording> ToldNow() const;
    // Tells the other instances what changed of this recording, and says
    // what changed of theirs: what is armed, and what meets this one.
    void TellEvening();
    void LookAtEvening(const std::vector<OtherRecording>& others);
    // What a trigger's keys met, where they met anything.
    void Report(KeysReport::Kind kind, const KeyFailure& failure);
    void SetTitle(std::string_view title);
    std::optional<Obstacle> ObstacleNow(const ClockReading& clock);

    ScheduleState state_;
    // The next trigger's moment between ticks, for aiming them; forgotten
    // at every step and arming, so a new zone is seen at the next tick.
    AwaitedCache awaited_;
    // What AskObstaclesAhead found, and the second it is for.
    struct ObstacleAhead {
        Moment second;
        std::optional<Obstacle> by;
    };
    std::optional<ObstacleAhead> ahead_;
    // What the other instances were last told, and what was last read of
    // theirs; the clashes with theirs already said, by who and arming.
    std::optional<ToldRecording> told_;
    std::optional<std::vector<OtherRecording>> othersSeen_;
    std::vector<std::pair<std::string, std::uint64_t>> clashesSaid_;
    // What the last getting ready of the keys found, as said.
    KeyProblems keysNote_;
    WindowTexts& texts_;
    WindowOperations& window_;
    PlatformOperations platform_;
    // The title last set: set again only when it changes, as each title
    // wakes the desktop.
    std::string title_;
};

}  // namespace kalvero

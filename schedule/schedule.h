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

// How long before a trigger the display is kept on, until its keys are
// typed.
inline constexpr std::int64_t DisplayLeadSeconds = 60;

// Between two ticks, the wall clock running ahead of the boot clock by more
// than this is a jump of the wall clock, not time that passed.
inline constexpr std::int64_t ClockJumpMilliseconds = 5000;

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
    bool TriggerWaits() const { return held_.due != Trigger::None; }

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
    // Whether a stop asked for waits to be typed.
    bool StopAsked() const { return stopAsked_ && state_.Armed; }

    const ScheduleState& State() const { return state_; }


private:
    // What arming made of one time box: the time it takes, or why not.
    using Refusal = TimeRefusal::Kind;
    struct BoxReading {
        std::string text;
        TimeValue read;  // what the text read as, where it read
        Refusal refusal;
        bool Taken() const { return refusal == Refusal::None; }
    };
    BoxReading ReadTimeBox(std::string text);
    TimeRefusal RefusalOf(const BoxReading& box, const std::vector<std::string>& examples) const;
    void RejectArming(const BoxReading& start, const BoxReading& stop);
    bool LooksLikeTime(const std::string& text);
    std::optional<TimeValue> ReadsAs(const std::string& text);
    bool Passed(TimeValue value) const;
    bool TooFarAhead(TimeValue value) const;
    std::vector<std::string> TimeExamples();
    void GetReady();
    std::vector<std::string> TriggerKeys() const;
    void PrepareKeys();
    void ReportKeysNote(const KeyFailure& failure);
    void HoldAwake();
    void WakeForNextTrigger();
    void ReadClock();
    // The countdown and the two triggers, once a tick while armed.
    void ScheduleTick();
    std::string CountdownTitle() const;
    std::int64_t SecondsUntil(TimeValue target) const;
    std::int64_t SecondsPast(TimeValue time) const;
    bool Fires(TimeValue time) const;
    // Whether a trigger's whole window lay between the last reading of the
    // clock and this one, so no tick could fire it.
    bool PassedUnseen(TimeValue time) const;
    // Says what passed while no tick could come: a start is missed; a stop
    // is typed as soon as it can be.
    void TellPassedUnseen();
    // Whether the recording as read lies wholly in the last 14 minutes 24
    // seconds: its start and then its stop have passed.
    bool WhollyPassed(TimeValue start, TimeValue stop) const;
    // Disarms when the next trigger has a date whose window has passed: it
    // can never fire, and the title would sit at 00:00:00.
    void DisarmIfDatedPassed();
    // What a trigger's keys met, where they met anything.
    void Report(KeysReport::Kind kind, const KeyFailure& failure);
    void HoldDisplayNearTrigger();
    void SetTitle(std::string_view title);

    // A trigger that fell due while its keys could not reach the TV
    // application waits, within its window: for the screen to be unlocked,
    // or for Kalvero's own window to leave the front.
    enum class Trigger { None, Starting, Stopping };
    struct Held {
        Trigger due = Trigger::None;
        Obstacle by = Obstacle::LockedScreen;
    };
    // The report of `held`, as `fate`, at `at`.
    static HeldTrigger HeldReport(Held held, HeldTrigger::Fate fate, std::string at = {});
    bool Waits(Trigger due);
    std::optional<Obstacle> ObstacleNow();
    void TellTypedAfterWaiting(Held waited);

    ScheduleState state_;
    // The clock as the last tick read it: the local date and time, the
    // time of day alone, and the boot clock.
    TimeValue wall_ = 0;
    TimeValue now_ = 0;
    std::int64_t boot_ = 0;
    bool clockRead_ = false;
    // The wall clock's second at the reading before the last, if any.
    std::optional<std::int64_t> previousWall_;
    // Until when a Kalvero before this one could run, for the next tick.
    std::optional<std::int64_t> resumedAfter_;
    // A stop whose window passed while Kalvero could not run, after the
    // start was typed: it is typed as soon as it can be, late, rather than
    // leaving the TV application recording for a day.
    bool stopOverdue_ = false;
    // The user asked for the stop now, at Disable during a recording.
    bool stopAsked_ = false;
    // Triggers at or before this wall-clock second do not fire: Enable
    // again after a recording ended arms it for the next day.
    std::int64_t notBefore_ = 0;
    // The wall-clock second in which the last stop was typed.
    std::int64_t stopTypedAt_ = -1;
    // Where the wall clock jumped forward from at the last tick (a
    // daylight-saving change, a correction), if it did.
    std::optional<TimeValue> jumpedFrom_;
    Held held_;
    // What AskObstaclesAhead found, and the second it is for.
    struct ObstacleAhead {
        std::int64_t second = 0;
        std::optional<Obstacle> by;
    };
    std::optional<ObstacleAhead> ahead_;
    bool displayHeld_ = false;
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

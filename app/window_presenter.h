// What both windows decide, free of any toolkit. The window's event
// handlers call it (Load, the button's Click, the timer's tick, an edit of
// the channel box), and it runs the schedule and decides what the controls
// show: which problems the channel box tells and until when, what the
// button's tooltip says about sleep, what is written as a note. The window
// only carries it out through WindowControls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/channel_problems.h"
#include "app/command_line.h"
#include "app/restart_command.h"
#include "app/tick_timer.h"
#include "app/window_controls.h"
#include "schedule/platform_operations.h"
#include "schedule/schedule.h"
#include "schedule/window_operations.h"

namespace kalvero {

// How much the channel box widens at most for its text: to three times its
// width, about 30 characters.
inline constexpr int ChannelWideningLimitTwips = 2 * Channel.width;

class WindowPresenter : private WindowOperations {
public:
    // `beforeTick` runs in every tick before the schedule's (a way of typing
    // reading what its display server sent). The ticks are aimed by
    // `clock`, which reads what the platform's time of day reads.
    WindowPresenter(WindowControls& controls, PlatformOperations platform, std::function<void()> beforeTick = {},
                    TickClock& clock = SystemTickClock());
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // The window's Load event, once, before it is first shown; the timer
    // starts.
    void Load();
    // The button's Click event.
    void Click();
    // The window's timer fired: a tick, and the timer aimed at the next.
    void TimerFired();
    // The tick itself. While armed it first waits for the whole second a
    // trigger may be due at; then the clock, then the schedule.
    void Tick();
    // What kept a waiting trigger from typing may be gone (Kalvero left the
    // front, the screen was unlocked): a tick now, not at the next second.
    void TickIfWaiting();
    // When the timer should fire next, from a moment `millisecondOfSecond`
    // into the current second.
    int MillisecondsToNextTick(int millisecondOfSecond) const;
    // Whether the timer runs at all. Minimized or hidden and disarmed,
    // nothing the window shows can change (the clock is not seen, the title
    // stays), so it does not tick; armed, the title counts down in the
    // taskbar and the triggers need their ticks.
    bool TimerRuns() const { return Armed() || shown_; }
    // The window was shown, restored, minimized or hidden. A window whose
    // timer stopped ticks at once when shown again, so the clock box is
    // right at once and the clocks are compared then.
    void ShownChanged(bool shown);
    // A time box's text changed: its box widens if it must, and a refusal
    // it showed goes once the user types there.
    void TimeEdited(const ControlLayout& box);
    // The user changed the channel text: checked as it will be typed, shown,
    // and handed to the schedule.
    void ChannelEdited();

    // The desktop refused to keep the computer awake, after being asked.
    void KeepAwakeRefused(const AwakeProblems& reason) { schedule_.KeepAwakeRefused(reason); }
    // What the desktop holds, where it is not all it was asked for.
    void KeepAwakeHeld(const AwakeProblems& how) { schedule_.KeepAwakeHeld(how); }
    // Why keys cannot be typed at all here; shown for as long as the
    // program runs.
    void SetKeysUnavailable(std::string_view reason);
    // How keys are typed here, shown after any problem.
    void SetTypingWay(std::string_view way);
    // Said in the window's words, reported, and raised where a user away
    // should learn it.
    void ReportKeys(const KeysReport& report) override;
    // Said in the window's words, reported and raised; a message that
    // names its own time gets no other.
    void ReportHeldTrigger(const HeldTrigger& held) override;

    bool Armed() const { return schedule_.State().Armed; }
    // The program is ending (`how`: "ended by SIGTERM", "the session
    // ended"): a recording still armed is said to be lost.
    void TellEnding(std::string_view how);
    // The session ends (or the connection to its manager was lost): what
    // the recording is left as, and whether the desktop restarts it
    // (`restored`: it was handed the restart command).
    void TellSessionEnding(bool connectionLost, bool restored);
    // The session bus went away (`back` false) or is there again: said, with
    // the time, as a failure is.
    void TellSessionBus(bool back);
    // A trigger waits for the screen to be unlocked or for another window
    // to be active: the window ticks at once when either may have changed.
    bool TriggerWaits() const { return schedule_.TriggerWaits(); }
    // Fills the boxes the command line gives and, where it asks, presses
    // Enable, as a user would. Why Enable refused (written as a note too),
    // or empty.
    std::string FollowCommandLine(const CommandLine& line);
    // What is armed and how long it records, for the button's tooltip:
    // "Armed: start 22:00:00, stop 21:00:00; records 23 h 00 min, over
    // midnight". Empty while disarmed.
    std::string ArmedSummary() const;
    // What closing the window asks first while armed, naming the recording
    // and, once its start was typed, that the TV application records on;
    // empty when closing may go ahead unasked.
    std::string CloseQuestion() const;
    // What Disable during a recording asks; empty while not recording.
    std::string DisableQuestion() const;
    // "start 22:15:00, stop 23:40:00" while armed, else empty.
    std::string ArmedTimes() const;
    // The arguments that arm this recording again in a restarted Kalvero,
    // as the boxes read now; empty while disarmed. As the session ends
    // (`ending`), with the time until which this Kalvero runs, so that the
    // restarted one says what was missed meanwhile.
    std::vector<std::string> RestartArguments(bool ending = false) const;

private:
    void ClearFailure() override;
    void ReportClockSetBack(const ClockSetBack& back) override;
    void ScheduleChanged() override;
    void ShowOthersArmed(const std::vector<OtherRecording>& others) override;
    void ReportClash(const Clash& clash) override;
    void ReportEndedByOther(const ToldRecording& by, Moment at) override;
    // A moment in the locale's time of day, as the wall clock here reads it.
    std::string TimeWords(Moment moment) const;
    std::string OtherWords(const ToldRecording& other) const;
    std::string WaitingTitle(const HeldTrigger& held) override;
    void ShowTimeRefusals(const TimeRefusal& start, const TimeRefusal& stop) override;
    void ShowSleep(const SleepReport& report) override;
    std::string KeepAwakeReason(const std::string& start, const std::string& stop) override;
    void ShowButtonTip();

    // Aims the timer at the next tick, on the clock the schedule reads, or
    // stops it where nothing needs ticks.
    void AimTimer();
    // A timer that stopped ticks at once when it must run again; a running
    // one is re-aimed.
    void KeepTicking();
    void ShowChannelProblems();
    void FitTexts();
    void WriteNote(std::string_view message);
    void TellTickFault(std::string_view what);
    void NameRecording();
    // Raised on the desktop, naming the recording.
    void Raise(std::string_view message, WindowControls::Notice kind);
    // Hands the desktop what restarts this recording, when that changed.
    void KeepForRestart();
    // Keys that could not be typed: written as a note, and shown on the
    // channel box's tooltip, with the time it happened, until the next
    // arming.
    void ReportFailure(std::string_view message);
    // Reported, then raised on the desktop.
    void ReportToAbsentUser(std::string_view message);
    // A report: written as a note, and kept in the channel box's tooltip
    // until the next arming, after the time it was made unless `timed` is
    // false (the message names its own).
    // `ofChannelText`: said of the channel text now in the box (Enable's
    // refusal of it), so it goes as soon as that text changes.
    void Report(std::string_view message, bool timed, bool ofChannelText = false);
    std::string TimeForm();
    void Resume(const Resumption& resumption);

    WindowControls& controls_;
    PlatformOperations platform_;
    std::function<void()> beforeTick_;
    TickClock& clock_;
    ChannelProblems channelProblems_;
    Widening widening_;
    std::string sleepNote_;
    std::string othersArmed_;  // what the other windows have armed, in words
    std::string timeRefusals_;  // why Enable last refused the times
    // Whether each time box (start, stop) shows why it was refused.
    bool startRefused_ = false, stopRefused_ = false;
    std::string lastReport_;    // the last failure reported
    std::string lastFault_;     // what the last tick that failed threw
    std::string recording_;     // the recording armed last, in words
    std::vector<std::string> keptForRestart_;  // as last handed to the desktop
    std::string restartChannel_;  // the channel the start would type, as a restart hands it on
    bool shown_ = true;
    bool loaded_ = false;
    bool ending_ = false;  // the program was told to end: no tick types
    bool timerStarted_ = false;  // the window's timer will fire
    bool shownStale_ = true;  // the clock box is empty, or the title does not count down yet
    Schedule schedule_;
};

}  // namespace kalvero

// What the schedule may do to the main window; each front end fills it in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "schedule/clock_report.h"
#include "schedule/evening.h"
#include "schedule/held_trigger.h"
#include "schedule/keys_report.h"
#include "schedule/sleep_report.h"
#include "schedule/time_refusal.h"

namespace kalvero {

// The texts of the window's controls and its title, which the schedule
// reads and writes.
class WindowTexts {
public:
    virtual ~WindowTexts() = default;

    virtual std::string StartText() const = 0;
    virtual void SetStartText(std::string_view text) = 0;
    virtual std::string StopText() const = 0;
    virtual void SetStopText(std::string_view text) = 0;
    virtual std::string ChannelText() const = 0;
    virtual std::string ButtonCaption() const = 0;
    virtual void SetButtonCaption(std::string_view caption) = 0;
    virtual void SetTitle(std::string_view title) = 0;
    virtual void SetClockText(std::string_view text) = 0;
};

// What the window shows of failures and of sleep, and says in its own
// words.
class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    // What became of keys, or of an arming that could not get them ready.
    // The window keeps showing the last report until ClearFailure, which a
    // successful arming calls; what a trigger's keys met is raised on the
    // desktop too (a notification, a flashing taskbar button), for a user
    // away from the screen.
    virtual void ReportKeys(const KeysReport& report) = 0;
    virtual void ClearFailure() = 0;

    // A trigger that something kept back: that it waits, was typed once
    // the obstacle went, or was missed. Reported and raised as a trigger's
    // keys are.
    virtual void ReportHeldTrigger(const HeldTrigger& held) = 0;
    // The wall clock was set back: the next trigger comes that much later.
    // Reported as a held trigger is, without raising it.
    virtual void ReportClockSetBack(const ClockSetBack& back) = 0;
    // The schedule was armed or disarmed, or began or ended recording.
    virtual void ScheduleChanged() {}

    // The other windows' recordings armed on this desktop, whenever they
    // change: shown where a user looks before arming.
    virtual void ShowOthersArmed(const std::vector<OtherRecording>& others) { (void)others; }
    // Another window's recording meets this one: said once for each, right
    // after this one's Enable or when the other was armed.
    virtual void ReportClash(const Clash& clash) { (void)clash; }
    // Another window's start ended this recording at `at`: nothing is typed
    // at its stop.
    virtual void ReportEndedByOther(const ToldRecording& by, Moment at) {
        (void)by;
        (void)at;
    }

    // The title while a trigger waits (`held`'s fate is Waits): due now,
    // not counting down to tomorrow, and waiting for what.
    virtual std::string WaitingTitle(const HeldTrigger& held) = 0;

    // Why Enable refused the text each time box held; a box that was read
    // was not refused. Shown until the next arming, which clears both.
    virtual void ShowTimeRefusals(const TimeRefusal& start, const TimeRefusal& stop) = 0;

    // What the button tells (its tooltip): about sleep while armed; while
    // disarmed, that the TV application may still be recording, or nothing.
    // `refused` when the desktop would not keep the computer awake, which
    // the window also writes where it writes failures.
    virtual void ShowSleep(const SleepReport& report) = 0;

    // What the desktop is told while armed, as the reason not to sleep, log
    // out or shut down now, from the armed times in the locale's text:
    // "Recording armed: start 22:15:00, stop 23:40:00".
    virtual std::string KeepAwakeReason(const std::string& start, const std::string& stop) = 0;
};

}  // namespace kalvero

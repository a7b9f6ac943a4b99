// What the schedule may do to the main window; each front end fills it in.
#pragma once

#include <string>
#include <string_view>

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

// The texts, and what the window shows of failures and of sleep.
class WindowOperations : public WindowTexts {
public:
    // Keys that could not be typed. The window keeps showing the last report
    // until ClearFailure, which a successful arming calls.
    virtual void ReportFailure(std::string_view message) = 0;
    virtual void ClearFailure() = 0;

    // What the user must learn even away from the screen: a trigger that
    // waits, was missed, or whose keys failed. Reported as ReportFailure is,
    // and raised on the desktop (a notification, a flashing taskbar button).
    // A trigger that typed as it should raises nothing.
    virtual void ReportToAbsentUser(std::string_view message) = 0;

    // Why Enable refused the text each time box held, in the user's words
    // ("“25:00” is not a time of day. Type 22:15, …"); empty for a box that
    // was read. Shown until the next arming, which clears both.
    virtual void ShowTimeRefusals(std::string_view start, std::string_view stop) = 0;

    // What the button tells (its tooltip): about sleep while armed; while
    // disarmed, that the TV application may still be recording, or nothing.
    // `refused` when the desktop would not keep the computer awake, which
    // the window also writes where it writes failures.
    virtual void SetSleepNote(std::string_view note, bool refused) = 0;

    // Whether Kalvero's own window is the active one, so that typed keys
    // would land in its own boxes. Asked at a trigger before any key.
    virtual bool OwnWindowActive() = 0;
};

}  // namespace kalvero

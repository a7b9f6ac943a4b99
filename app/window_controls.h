// What a window's toolkit does for the presenter: read and write its
// controls' texts (as the schedule names them), show a tooltip and a
// colour, and write a line where the program writes what went wrong. Each
// window fills it in with its toolkit's calls and decides nothing itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/box_fit.h"
#include "app/window_layout.h"
#include "schedule/window_operations.h"

namespace kalvero {

// What the user chose at Disable during a recording.
enum class DisableAnswer { KeepArmed, StopRecording, LeaveRecording };

class WindowControls : public WindowTexts {
public:
    // Disable during a recording: asks, with `question`, whether to stop
    // the recording now or leave it recording; closing the question keeps
    // it armed.
    virtual DisableAnswer AskDisableWhileRecording(std::string_view question) = 0;
    // Whether it is armed, or recording, changed: a question the window
    // has open follows it (its text changes, or it goes when what it asks
    // about has ended).
    virtual void StateChanged() {}

    // The channel box's text, as the command line fills it.
    virtual void SetChannelText(std::string_view text) = 0;
    // A control's tooltip, lines joined by "\n"; empty for none.
    virtual void SetToolTip(const ControlLayout& control, std::string_view tip) = 0;
    // What an empty box shows in grey (a time box: why its text was
    // refused, or the locale's short form); shown with the focus too.
    virtual void SetPlaceholder(const ControlLayout& box, std::string_view text) = 0;
    // Shows `text` at `box` without hovering, in a balloon that stays until
    // HideBalloon or for several seconds, and that a screen reader hears.
    virtual void ShowBalloon(const ControlLayout& box, std::string_view text) {
        (void)box;
        (void)text;
    }
    virtual void HideBalloon() {}
    // Whether the channel box is coloured as holding a text that cannot be
    // typed.
    virtual void ShowChannelInvalid(bool invalid) = 0;
    // One line where the program writes what went wrong: standard error on
    // Linux, the debugger's output on Windows.
    virtual void WriteNote(std::string_view line) = 0;

    // What a notice tells a user away: a trigger waits for something
    // (until it is settled), a trigger that waited was typed after all
    // (good news, which goes by itself), or a trigger was missed or its
    // keys not typed (kept until the user has seen it).
    enum class Notice { Waiting, Settled, Failed };
    // Raises `message` where a user away from the window learns it: a
    // desktop notification, a flashing taskbar button; nothing where the
    // desktop has neither. Each replaces the one before. Never waits.
    virtual void RaiseNotice(std::string_view message, Notice kind) = 0;

    // How wide `text` is in the boxes' font, in twips.
    virtual int TextTwips(std::string_view text) const = 0;
    // How much of a box's width its frame and margins take, in twips.
    virtual int BoxMarginTwips() const = 0;
    // Places the controls and sizes the window with the columns widened.
    virtual void WidenColumns(Widening widening) = 0;

    // The window's timer: fires once, `milliseconds` from now, into the
    // presenter's TimerFired; or does not fire at all.
    virtual void StartTimer(int milliseconds) = 0;
    virtual void StopTimer() = 0;

    // The command line that restarts Kalvero with its armed recording
    // (after the program's name: "--start", "22:15:00", …, "--enable"),
    // handed to the desktop where it restores programs after a restart;
    // empty while nothing is armed, when nothing is to be restored.
    virtual void KeepForRestart(const std::vector<std::string>& arguments) { (void)arguments; }
};

}  // namespace kalvero

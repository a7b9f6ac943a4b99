// Which Kalvero has a window in front, where the desktop tells no client of
// other programs' windows (GNOME and KDE Plasma on Wayland). Each instance
// knows whether its own windows are active, and notes it as it changes in a
// small file that every instance of the user reads: another instance in
// front takes keys into its boxes as our own window would.
//
// When a Kalvero window goes out of front, where the keyboard went is not
// known for a moment: to the TV application, or to the shell's overview or
// window switcher, which may hand it straight back to a Kalvero window as
// it closes. The note says so for that moment, longer while a modifier is
// held (the Alt of Alt+Tab: the switcher stays until it is let go).
#pragma once

#include <chrono>
#include <string>

namespace kalvero {

// How long a window's going out of front leaves doubt, without and with a
// modifier held as it went.
inline constexpr std::chrono::milliseconds SettleAfterLeaving{1000};
inline constexpr std::chrono::milliseconds SettleAfterLeavingHeld{4000};

enum class FrontNote {
    NoneInFront,   // no other instance's window, as far as the note knows
    OtherInFront,  // another running Kalvero's window is active
    Changing,      // a Kalvero window just went out of front, or the note is being written
    Switching,     // a Kalvero window went out of front with a modifier held
};

class FrontWindowNote {
public:
    // kalvero-front in XDG_RUNTIME_DIR; no note where there is none (a
    // shared folder would let another user plant one).
    FrontWindowNote();
    explicit FrontWindowNote(std::string path) : path_(std::move(path)) {}
    // An instance that ends in front leaves the doubt of any window
    // going, and no note that it is in front.
    ~FrontWindowNote() { SetOwnActive(false); }
    FrontWindowNote(const FrontWindowNote&) = delete;
    FrontWindowNote& operator=(const FrontWindowNote&) = delete;

    // This instance's windows became active, or none of them is any more
    // (`modifierHeld`: with a modifier key still down as it went).
    void SetOwnActive(bool active, bool modifierHeld = false);

    // What the note says now. Another instance's window counts while that
    // instance runs: a note left by one killed while in front counts for
    // nothing.
    FrontNote Look() const;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool active_ = false;
};

}  // namespace kalvero

// Whether any window is active on a wlroots compositor (sway, Hyprland,
// labwc, Wayfire), as it tells a taskbar through
// zwlr_foreign_toplevel_manager_v1. A Wayland locker (swaylock) takes the
// keyboard from every window and tells no client it did, by either lock
// protocol; what a client can see is that no window is activated any more
// until the unlock. On a connection of our own, read as its descriptor
// becomes readable, so an unlock is heard when it happens.
#pragma once

#include <memory>

namespace kalvero {

class ToplevelActivation {
public:
    // Connects to WAYLAND_DISPLAY and follows every window, where the
    // compositor offers the protocol.
    ToplevelActivation();
    ~ToplevelActivation();
    ToplevelActivation(const ToplevelActivation&) = delete;
    ToplevelActivation& operator=(const ToplevelActivation&) = delete;

    // Whether the compositor tells which windows are active.
    bool Offered() const;

    // The connection's descriptor, to be read when readable; -1 where the
    // protocol is not offered.
    int Descriptor() const;

    // Reads what the compositor sent, without waiting. True when a window
    // became active while none was: whatever held the keyboard let go.
    bool Read();

    // Whether no window is active now (after reading what is there); false
    // where the protocol is not offered, since nothing can be told then.
    bool NoneActive();

    // Whether the active window is one of any Kalvero's (by its app_id),
    // after reading what is there; false where nothing can be told.
    bool KalveroActive();

private:
    struct Connection;
    std::unique_ptr<Connection> wayland_;
};

}  // namespace kalvero

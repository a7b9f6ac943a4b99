// Our own Wayland connections are read at every tick, not by an event loop.
#pragma once

struct wl_display;

namespace kalvero {

// Reads and handles what the compositor sent, without waiting, so nothing
// piles up between ticks.
void ReadWithoutWaiting(wl_display* display);

}  // namespace kalvero

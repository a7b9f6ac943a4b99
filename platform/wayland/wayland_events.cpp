/*
 * Drains one Wayland connection with a zero poll timeout.
 */
#include "platform/wayland/wayland_events.h"

#include <poll.h>
#include <wayland-client.h>

namespace kalvero {

void ReadWithoutWaiting(wl_display* display) {
    if (wl_display_get_error(display)) return;
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) {
        wl_display_read_events(display);
    } else {
        // A prepared read must end in a read or a cancel, or other threads reading this display
        // would block.
        wl_display_cancel_read(display);
    }
    wl_display_dispatch_pending(display);
}

}  // namespace kalvero

/*
 * Keeps one Wayland connection and reads it without blocking. ReadGlobals sets up the registry and
 * its callback; from then on events are handled inside Roundtrip, which waits, or
 * ReadWithoutWaiting, which does not.
 */
#include "platform/linux/wayland/wayland_client.h"

#include <poll.h>
#include <wayland-client.h>

namespace kalvero {

WaylandClient::WaylandClient() : display_(wl_display_connect(nullptr)) {}

WaylandClient::~WaylandClient() {
    if (registry_) wl_registry_destroy(registry_);
    if (display_) {
        // Disconnecting does not send what is still buffered, such as the owners' last destroy
        // requests.
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
}

void WaylandClient::ReadGlobals(Bind bind) {
    if (!display_) return;
    // Kept as a member because a global announced later calls it too, so what it captures must
    // live as long.
    bind_ = std::move(bind);
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {Global, GlobalRemove};
    wl_registry_add_listener(registry_, &listener, this);
    Roundtrip();
}

void WaylandClient::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                           std::uint32_t version) {
    static_cast<WaylandClient*>(data)->bind_(registry, name, interface, version);
}

bool WaylandClient::Broken() const { return !display_ || wl_display_get_error(display_) != 0; }

void WaylandClient::Roundtrip() {
    if (display_) wl_display_roundtrip(display_);
}

void WaylandClient::ReadWithoutWaiting() {
    if (Broken()) return;
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    pollfd ready = {wl_display_get_fd(display_), POLLIN, 0};
    // A prepared read must end in either a read or a cancel.
    if (poll(&ready, 1, 0) > 0) {
        wl_display_read_events(display_);
    } else {
        wl_display_cancel_read(display_);
    }
    // Reading only queues the events; the listeners run here.
    wl_display_dispatch_pending(display_);
}

}  // namespace kalvero

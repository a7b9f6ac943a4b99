/*
 * Follows the windows of a wlroots compositor and answers whether one is activated, and whether
 * that one is Kalvero's. The constructor connects, binds the toplevel manager and waits for the
 * windows already there; later events are handled only when Read dispatches them, which both
 * questions do first. The static handlers of Connection gather what is told of a window and let it
 * count at its "done". A null manager means that nothing can be told, whether from the start or
 * since the compositor finished.
 */
#include "platform/linux/wayland/toplevel_activation.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/keys/kalvero_window_names.h"
#include "platform/linux/wayland/wayland_client.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace kalvero {

namespace {

// One window as the compositor last told it whole (at its "done").
struct Toplevel {
    // Both the key by which an event finds its entry and a proxy owned here: whoever drops the
    // entry must destroy it.
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    bool activated = false;
    bool told = false;  // its state since the last "done"
    std::string appId;
    std::string toldAppId;
};

}  // namespace

struct ToplevelActivation::Connection {
    WaylandClient client;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    std::vector<Toplevel> toplevels;

    // Runs before the member `client` disconnects, so the proxies are destroyed while their
    // display still exists.
    ~Connection() {
        for (const Toplevel& toplevel : toplevels) zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
        if (manager) zwlr_foreign_toplevel_manager_v1_destroy(manager);
    }

    // The pointer goes into the vector, so it holds only until a window is added or removed; null
    // for a handle no longer listed.
    Toplevel* Find(zwlr_foreign_toplevel_handle_v1* handle) {
        const auto it = std::find_if(toplevels.begin(), toplevels.end(),
                                     [handle](const Toplevel& t) { return t.handle == handle; });
        return it == toplevels.end() ? nullptr : &*it;
    }

    bool AnyActive() const {
        return std::any_of(toplevels.begin(), toplevels.end(), [](const Toplevel& t) { return t.activated; });
    }

    static void Title(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
    static void AppId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* id) {
        if (Toplevel* toplevel = static_cast<Connection*>(data)->Find(handle)) toplevel->toldAppId = id ? id : "";
    }
    static void OutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void OutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void Parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    // The states are told whole; they count from the "done" that follows.
    static void State(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
        Toplevel* toplevel = static_cast<Connection*>(data)->Find(handle);
        if (!toplevel) return;
        const auto* first = static_cast<const std::uint32_t*>(states->data);
        const std::size_t count = states->size / sizeof(std::uint32_t);
        // A state array of 8 bytes gives a count of 2 to search. An empty one gives 0, the search
        // ends where it began, and the window counts as not activated.
        toplevel->told = std::find(first, first + count,
                                   static_cast<std::uint32_t>(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)) !=
                         first + count;
    }

    static void Done(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        if (Toplevel* toplevel = static_cast<Connection*>(data)->Find(handle)) {
            // The told values stay as they are, so a "done" after a new app id alone confirms the
            // same activation again.
            toplevel->activated = toplevel->told;
            toplevel->appId = toplevel->toldAppId;
        }
    }

    static void Closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        auto& toplevels = static_cast<Connection*>(data)->toplevels;
        toplevels.erase(std::remove_if(toplevels.begin(), toplevels.end(),
                                       [handle](const Toplevel& t) { return t.handle == handle; }),
                        toplevels.end());
        // The entry is gone by now, so neither ~Connection nor Finished can destroy this handle a
        // second time.
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }

    static void NewToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
        // Static because the library keeps the pointer, not a copy; the order is that of the
        // protocol's events.
        static const zwlr_foreign_toplevel_handle_v1_listener listener = {
            Title, AppId, OutputEnter, OutputLeave, State, Done, Closed, Parent};
        // Listed before any of its events is dispatched, since the handlers ignore a handle that
        // Find does not know.
        static_cast<Connection*>(data)->toplevels.push_back({handle, false, false, {}, {}});
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, data);
    }

    // The compositor stops telling: nothing can be told from here on.
    static void Finished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        auto* connection = static_cast<Connection*>(data);
        for (const Toplevel& toplevel : connection->toplevels) zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
        connection->toplevels.clear();
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        // Makes Offered() false and keeps the destructor from destroying the manager again.
        connection->manager = nullptr;
    }
};

// Only on a Wayland desktop: without WAYLAND_DISPLAY the library would try
// a default socket, which may be another session's.
ToplevelActivation::ToplevelActivation() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) return;
    wayland_ = std::make_unique<Connection>();
    Connection& w = *wayland_;
    if (!w.client.Connected()) return;
    w.client.ReadGlobals([&w](wl_registry* registry, std::uint32_t name, std::string_view interface,
                              std::uint32_t version) {
        // Only the first manager announced is bound.
        if (interface != zwlr_foreign_toplevel_manager_v1_interface.name || w.manager) return;
        // Binding above the announced version is a protocol error, and the listener knows events
        // up to version 3: an announced 2 binds 2, a 5 binds 3.
        w.manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
        static const zwlr_foreign_toplevel_manager_v1_listener listener = {Connection::NewToplevel,
                                                                          Connection::Finished};
        zwlr_foreign_toplevel_manager_v1_add_listener(w.manager, &listener, &w);
    });
    // The windows there now, then their states.
    if (w.manager) w.client.Roundtrip();
}

ToplevelActivation::~ToplevelActivation() = default;

bool ToplevelActivation::Offered() const { return wayland_ && wayland_->manager != nullptr; }

int ToplevelActivation::Descriptor() const {
    return Offered() && !wayland_->client.Broken() ? wl_display_get_fd(wayland_->client.Display()) : -1;
}

bool ToplevelActivation::Read() {
    if (!Offered()) return false;
    // Taken before the events are handled. A switch between two windows within one read gives true
    // before and after, so it is not reported; only none to some is.
    const bool before = wayland_->AnyActive();
    wayland_->client.ReadWithoutWaiting();
    return !before && wayland_->AnyActive();
}

bool ToplevelActivation::KalveroActive() {
    Read();
    // Asked after Read, which may have run Finished or met an error; the states kept from a broken
    // connection no longer count.
    if (!Offered() || wayland_->client.Broken()) return false;
    return std::any_of(wayland_->toplevels.begin(), wayland_->toplevels.end(),
                       [](const Toplevel& t) { return t.activated && IsKalveroAppId(t.appId); });
}

bool ToplevelActivation::NoneActive() {
    Read();
    return Offered() && !wayland_->client.Broken() && !wayland_->AnyActive();
}

}  // namespace kalvero

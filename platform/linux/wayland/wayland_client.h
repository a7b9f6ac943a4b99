// A Wayland connection of our own, beside the window's: the ways of typing
// and the reading of the user's layout each keep one, read at every tick
// rather than by an event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

struct wl_display;
struct wl_registry;

namespace kalvero {

class WaylandClient {
public:
    // Connects to WAYLAND_DISPLAY; Connected() tells whether it could.
    WaylandClient();
    // Disconnects: what was bound through it must be destroyed before.
    ~WaylandClient();
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    // Hands every global the compositor announces to `bind`, those there
    // now before it returns (a round trip). Called once.
    using Bind = std::function<void(wl_registry* registry, std::uint32_t name, std::string_view interface,
                                    std::uint32_t version)>;
    void ReadGlobals(Bind bind);

    wl_display* Display() const { return display_; }
    bool Connected() const { return display_ != nullptr; }
    // The compositor closed the connection over an error of ours.
    bool Broken() const;

    // Waits until the compositor has handled every request sent so far.
    void Roundtrip();
    // Reads and handles what the compositor sent, without waiting, so
    // nothing piles up between ticks.
    void ReadWithoutWaiting();

private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    Bind bind_;
};

}  // namespace kalvero

// Types key strings on Wayland through a virtual keyboard
// (zwp_virtual_keyboard_unstable_v1, offered by sway and the other wlroots
// compositors, Hyprland and others), on a Wayland connection of its own, so
// it works whether the window itself runs on Wayland or on XWayland.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/keys/desktop_key_sender.h"

namespace kalvero {

class VirtualKeyboardKeySender : public DesktopKeySender {
public:
    // Connects to WAYLAND_DISPLAY and looks for the virtual keyboard.
    VirtualKeyboardKeySender();
    ~VirtualKeyboardKeySender() override;
    VirtualKeyboardKeySender(const VirtualKeyboardKeySender&) = delete;
    VirtualKeyboardKeySender& operator=(const VirtualKeyboardKeySender&) = delete;

    std::optional<TypingWayKind> Way() const override { return TypingWayKind::VirtualKeyboard; }

    // Reads what the compositor sent, so nothing piles up.
    void Tick(bool armed) override;

    // The keyboard and a layout holding every key of `keys` are made now:
    // a receiver reads a new layout some time after it gets it, and a seat
    // that gains its first keyboard tells its clients late, so either at the
    // trigger would lose keys. The keyboard then stays for the program's
    // life.
    KeyFailure GetReady(const std::vector<std::string>& keys) override;

    // Our keyboard becomes the seat's current one before the trigger: its
    // first key would otherwise wait while the receiver takes in our layout.
    void KeysComing() override;

    // A channel edited while armed: its new keys join the layout, which
    // the compositor grants without asking anyone.
    KeyFailure Refresh(const std::vector<std::string>& keys) override {
        return !Unavailable() ? GetReady(keys) : std::nullopt;
    }

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override;

    struct Connection;
    std::unique_ptr<Connection> wayland_;
};

}  // namespace kalvero

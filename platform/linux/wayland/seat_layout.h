// The user's keyboard layout on a Wayland desktop, as the compositor gives
// it to every client: on desktops that type keysyms in that layout (the
// portal, KDE's fake input), a character it has no key for cannot be typed,
// and the user is told so before the trigger.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/key_notation.h"

namespace kalvero {

// A key of the user's first layout (its Linux input code) and the levels
// it takes: Shift, and AltGr (ISO_Level3_Shift).
struct LayoutKey {
    std::uint32_t code = 0;
    bool shift = false;
    bool level3 = false;
};

class SeatLayout {
public:
    // Connects to WAYLAND_DISPLAY and asks for the seat's keyboard.
    SeatLayout();
    ~SeatLayout();
    SeatLayout(const SeatLayout&) = delete;
    SeatLayout& operator=(const SeatLayout&) = delete;

    // Whether the layout is known (a Wayland seat that has had a keyboard).
    bool Known() const;

    // Reads a layout the user switched to, or that of a keyboard that
    // appeared, without waiting.
    void Poll();
    // How many layouts have been read: it changes when the layout does.
    unsigned Changes() const;

    // Why the strokes cannot all be typed in the layout: "the keyboard
    // layout has no key for €"; nothing when they can, or when the layout
    // is not known.
    std::optional<KeyProblem> Lacking(const std::vector<KeyStroke>& strokes) const;

    // The keysym the layout types the stroke's key or character with (a
    // layout may name € EuroSign or U20AC); the stroke's own when the
    // layout is not known, nothing when the layout lacks it.
    std::optional<std::uint32_t> KeySymFor(const KeyStroke& stroke) const;

    // The key that types the stroke's key or character in the first layout,
    // with the fewest levels; desktops that take key codes type in it.
    // Nothing when the layout lacks it or is not known.
    std::optional<LayoutKey> Place(const KeyStroke& stroke) const;
    // The key of a modifier keysym (Shift_L, ISO_Level3_Shift...).
    std::optional<std::uint32_t> KeyOf(std::uint32_t keysym) const;
    // As Lacking, for typing by key codes in the first layout.
    std::optional<KeyProblem> LackingKey(const std::vector<KeyStroke>& strokes) const;

    // For the tests: a layout given as XKB text, without a display.
    static std::unique_ptr<SeatLayout> FromText(const std::string& keymap);

private:
    struct Keyboard;
    explicit SeatLayout(std::unique_ptr<Keyboard> keyboard);
    std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace kalvero

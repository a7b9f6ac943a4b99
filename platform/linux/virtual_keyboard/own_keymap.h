// A keyboard layout of our own for the virtual keyboard: one key for each
// character the armed schedule may type (its capital on the same key with
// Shift), the named keys, and Shift, Control and Alt. With it any Unicode
// character can be typed, whatever the user's layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvero {

// A key of the layout, as the virtual keyboard names it (the Linux input
// code, 8 below the XKB keycode), and whether Shift goes with it.
struct OwnKeyPlace {
    std::uint32_t code = 0;
    bool shifted = false;
};

class OwnKeymap {
public:
    OwnKeymap();

    // Gives the keysym a key if it has none; false when every keycode is
    // taken (X applications read keycodes up to 255 only).
    bool Add(std::uint32_t keysym);
    std::optional<OwnKeyPlace> Find(std::uint32_t keysym) const;

    // Whether keys were added since the text was last taken.
    bool Changed() const { return changed_; }

    // The layout in XKB's text form, as xkbcommon writes it back after
    // reading ours, with the modifier masks it gave Shift, Control and Alt.
    // Empty when xkbcommon refused it.
    struct Compiled {
        std::string text;
        std::uint32_t shiftMask = 0, controlMask = 0, altMask = 0;
        // The mask of Shift_L, Control_L or Alt_L.
        std::uint32_t MaskOf(std::uint32_t modifierKeySym) const;
    };
    Compiled Compile();

    // The keys Shift, Control and Alt.
    static constexpr std::uint32_t ShiftCode = 1, ControlCode = 2, AltCode = 3;

private:
    struct Key {
        std::uint32_t lower, upper;  // the same keysym when it has no case
    };
    std::string Source() const;

    std::vector<Key> keys_;  // the key at code i + 1
    bool changed_ = true;
};

}  // namespace kalvero

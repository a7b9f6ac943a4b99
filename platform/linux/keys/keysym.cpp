/*
 * Turns key strokes into X keysyms and lists the modifier keysyms to hold around each. Named keys
 * come from a fixed table, characters are computed from their code point; no layout is consulted,
 * so the caller says whether the key's place needs Shift or AltGr.
 */
#include "platform/linux/keys/keysym.h"

namespace kalvero {

namespace {

std::uint32_t NamedKeySym(NamedKey key) {
    switch (key) {
        case NamedKey::Enter: return 0xff0d;      // Return
        case NamedKey::Tab: return 0xff09;
        case NamedKey::Escape: return 0xff1b;
        case NamedKey::Backspace: return 0xff08;
        case NamedKey::Delete: return 0xffff;
        case NamedKey::Insert: return 0xff63;
        case NamedKey::Home: return 0xff50;
        case NamedKey::End: return 0xff57;
        case NamedKey::PageUp: return 0xff55;     // Prior
        case NamedKey::PageDown: return 0xff56;   // Next
        case NamedKey::Up: return 0xff52;
        case NamedKey::Down: return 0xff54;
        case NamedKey::Left: return 0xff51;
        case NamedKey::Right: return 0xff53;
        case NamedKey::Space: return 0x0020;
        case NamedKey::F1: return 0xffbe;
        case NamedKey::F2: return 0xffbf;
        case NamedKey::F3: return 0xffc0;
        case NamedKey::F4: return 0xffc1;
        case NamedKey::F5: return 0xffc2;
        case NamedKey::F6: return 0xffc3;
        case NamedKey::F7: return 0xffc4;
        case NamedKey::F8: return 0xffc5;
        case NamedKey::F9: return 0xffc6;
        case NamedKey::F10: return 0xffc7;
        case NamedKey::F11: return 0xffc8;
        case NamedKey::F12: return 0xffc9;
        case NamedKey::F13: return 0xffca;
        case NamedKey::F14: return 0xffcb;
        case NamedKey::F15: return 0xffcc;
        case NamedKey::F16: return 0xffcd;
        case NamedKey::Character: break;
    }
    // Reached for Character, which KeySymOf never passes in; 0 is X's NoSymbol.
    return 0;
}

}  // namespace

// Latin-1 characters are their own keysyms; every other Unicode character
// has one at 0x1000000 plus its code point.
std::uint32_t KeySymOf(const KeyStroke& stroke) {
    if (stroke.named != NamedKey::Character) return NamedKeySym(stroke.named);
    const char32_t c = stroke.character;
    if (c <= 0xFF) return c;
    // The euro sign, U+20AC, becomes 0x010020AC. The OR equals an addition because Unicode ends at
    // 0x10FFFF, below the bit set here.
    return 0x01000000 | c;
}

std::vector<std::uint32_t> HeldModifiers(const KeyStroke& stroke, bool shifted, bool level3) {
    std::vector<std::uint32_t> held;
    // One test for both reasons keeps Shift from being listed twice: a stroke with ShiftModifier
    // on a shifted key still holds it once.
    if (shifted || (stroke.modifiers & ShiftModifier)) held.push_back(ShiftKeySym);
    if (level3) held.push_back(Level3ShiftKeySym);
    if (stroke.modifiers & ControlModifier) held.push_back(ControlKeySym);
    if (stroke.modifiers & AltModifier) held.push_back(AltKeySym);
    return held;
}

}  // namespace kalvero

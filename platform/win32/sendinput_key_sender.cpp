/*
 * Builds one array of keyboard events for a whole run and hands it to SendInput. TypeRun picks the
 * keyboard layout, lets go of what the user holds, has AddStroke append each stroke and then
 * restores the user's keys. InputList only collects events, so the order of calls on it is the
 * order in which the keys arrive.
 */
#include "platform/win32/sendinput_key_sender.h"

#include <windows.h>

#include <string>

namespace kalvero {

namespace {

struct VirtualKey {
    WORD code;
    bool extended;  // navigation keys outside the numeric keypad
};

VirtualKey NamedVirtualKey(NamedKey key) {
    switch (key) {
        case NamedKey::Enter: return {VK_RETURN, false};
        case NamedKey::Tab: return {VK_TAB, false};
        case NamedKey::Escape: return {VK_ESCAPE, false};
        case NamedKey::Backspace: return {VK_BACK, false};
        case NamedKey::Delete: return {VK_DELETE, true};
        case NamedKey::Insert: return {VK_INSERT, true};
        case NamedKey::Home: return {VK_HOME, true};
        case NamedKey::End: return {VK_END, true};
        case NamedKey::PageUp: return {VK_PRIOR, true};
        case NamedKey::PageDown: return {VK_NEXT, true};
        case NamedKey::Up: return {VK_UP, true};
        case NamedKey::Down: return {VK_DOWN, true};
        case NamedKey::Left: return {VK_LEFT, true};
        case NamedKey::Right: return {VK_RIGHT, true};
        case NamedKey::Space: return {VK_SPACE, false};
        case NamedKey::F1: return {VK_F1, false};
        case NamedKey::F2: return {VK_F2, false};
        case NamedKey::F3: return {VK_F3, false};
        case NamedKey::F4: return {VK_F4, false};
        case NamedKey::F5: return {VK_F5, false};
        case NamedKey::F6: return {VK_F6, false};
        case NamedKey::F7: return {VK_F7, false};
        case NamedKey::F8: return {VK_F8, false};
        case NamedKey::F9: return {VK_F9, false};
        case NamedKey::F10: return {VK_F10, false};
        case NamedKey::F11: return {VK_F11, false};
        case NamedKey::F12: return {VK_F12, false};
        case NamedKey::F13: return {VK_F13, false};
        case NamedKey::F14: return {VK_F14, false};
        case NamedKey::F15: return {VK_F15, false};
        case NamedKey::F16: return {VK_F16, false};
        case NamedKey::Character: break;
    }
    // A character has no fixed virtual key; AddStroke replaces this empty result with the key that
    // the layout gives.
    return {0, false};
}

class InputList {
public:
    void Key(WORD code, bool down, bool extended = false) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        // The scan code is filled in too, for programs that read it instead of the virtual key.
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs_.push_back(input);
    }
    void Tap(WORD code, bool extended = false) {
        Key(code, true, extended);
        Key(code, false, extended);
    }
    // A character the layout has no key for arrives as itself.
    void Unicode(char32_t c) {
        wchar_t units[2];
        int count = 1;
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits
            // 0x200 give 0xDE00.
            units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            count = 2;
        } else {
            units[0] = static_cast<wchar_t>(c);
        }
        // Both halves of a surrogate pair go down before either goes up, so the two arrive next to
        // each other as one character.
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            for (int i = 0; i < count; ++i) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                // With KEYEVENTF_UNICODE the scan code field carries the UTF-16 unit and the
                // virtual key stays 0.
                input.ki.wScan = static_cast<WORD>(units[i]);
                input.ki.dwFlags = KEYEVENTF_UNICODE | up;
                inputs_.push_back(input);
            }
        }
    }
    std::vector<INPUT>& Inputs() { return inputs_; }

private:
    std::vector<INPUT> inputs_;
};

void AddStroke(InputList& list, const KeyStroke& stroke, HKL layout) {
    VirtualKey key = NamedVirtualKey(stroke.named);
    bool shift = stroke.modifiers & ShiftModifier;
    if (stroke.named == NamedKey::Character) {
        const char32_t c = stroke.character;
        // VkKeyScanExW takes a single UTF-16 unit, so a character above 0xFFFF counts as missing
        // from the layout without being asked for.
        const SHORT scan = c <= 0xFFFF ? VkKeyScanExW(static_cast<wchar_t>(c), layout) : -1;
        // Characters that need AltGr or that the layout lacks go as Unicode
        // input.
        if (scan == -1 || (HIBYTE(scan) & ~1) != 0) {
            // Returning here skips the hold list, so no modifier is pressed around the character.
            list.Unicode(c);
            return;
        }
        key = {LOBYTE(scan), false};
        // On a US layout "A" gives 0x0141: the low byte 0x41 is the key, and bit 0 of the high
        // byte asks for Shift.
        shift = shift || (HIBYTE(scan) & 1);
    }
    std::vector<WORD> hold;
    if (shift) hold.push_back(VK_SHIFT);
    if (stroke.modifiers & ControlModifier) hold.push_back(VK_CONTROL);
    if (stroke.modifiers & AltModifier) hold.push_back(VK_MENU);
    for (WORD code : hold) list.Key(code, true);
    list.Tap(key.code, key.extended);
    // Modifiers come up in reverse order: Shift down, Ctrl down, the key, Ctrl up, Shift up.
    for (auto it = hold.rbegin(); it != hold.rend(); ++it) list.Key(*it, false);
}

}  // namespace

KeyFailure SendInputKeySender::TypeRun(const std::vector<KeyStroke>& strokes) {
    const HWND foreground = GetForegroundWindow();
    // Each thread has its own layout, so the receiving window's thread decides. With no foreground
    // window, 0 asks for the calling thread's layout.
    const HKL layout = GetKeyboardLayout(foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0);

    InputList list;
    // Modifiers the user holds would change what arrives: let go of them
    // for our keys and press them again afterwards. Caps Lock likewise.
    std::vector<WORD> held;
    for (WORD code : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN}) {
        // The high bit means the key is down now. Left and right keys are asked for separately so
        // that the same one is pressed again later.
        if (GetAsyncKeyState(code) & 0x8000) held.push_back(code);
    }
    for (WORD code : held) list.Key(code, false);
    // The low bit is the toggle state, not whether the key is down; one tap turns Caps Lock off
    // and a second turns it on again.
    const bool capsLock = GetKeyState(VK_CAPITAL) & 1;
    if (capsLock) list.Tap(VK_CAPITAL);

    for (const KeyStroke& stroke : strokes) AddStroke(list, stroke, layout);

    if (capsLock) list.Tap(VK_CAPITAL);
    for (WORD code : held) list.Key(code, true);

    // One call, so no other program's input comes between our keys.
    std::vector<INPUT>& inputs = list.Inputs();
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // SendInput returns how many events it inserted, so anything below the full count means the
    // run was cut short.
    if (sent != inputs.size()) {
        return "SendInput typed " + std::to_string(sent) + " of " + std::to_string(inputs.size()) +
               " key events (error " + std::to_string(GetLastError()) + ")";
    }
    return std::nullopt;
}

}  // namespace kalvero

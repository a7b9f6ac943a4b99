/*
 * Turns key segments into keyboard events for the foreground window. TypeRun reads that window's
 * layout and the modifiers the user holds, has PlanStroke give each stroke a number, and the
 * typing loop hands those numbers to AddKey, which fills an InputList. The whole list goes out in
 * one SendInput call. Afterwards the run notes where the keys went, and if only part of the list
 * went in, Recover puts the key state right. GetReady works apart from this, from the window
 * behind Kalvero's own.
 */
#include "platform/windows/sendinput_key_sender.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/windows/kalvero_process.h"
#include "platform/windows/keyboard_window.h"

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
    // Reached for Character, whose code PlanStroke takes from the layout instead.
    return {0, false};
}

class InputList {
public:
    void Key(WORD code, bool down, bool extended = false) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs_.push_back(input);
    }
    void Tap(WORD code, bool extended = false) {
        Key(code, true, extended);
        Key(code, false, extended);
    }
    // A character the layout has no key for arrives as itself: one or two
    // UTF-16 units, each a key of its own.
    void Unicode(char32_t c, bool down) {
        wchar_t units[2];
        int count = 1;
        if (c >= 0x10000) {
            // A surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D
            // and whose low ten bits 0x200 give 0xDE00.
            units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            count = 2;
        } else {
            units[0] = static_cast<wchar_t>(c);
        }
        for (int i = 0; i < count; ++i) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            // Unicode input carries the unit in the scan code field; the virtual key must stay 0.
            input.ki.wScan = static_cast<WORD>(units[i]);
            input.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
            inputs_.push_back(input);
        }
    }
    std::vector<INPUT>& Inputs() { return inputs_; }

private:
    std::vector<INPUT> inputs_;
};

// How a key is numbered for the typing loop: a virtual key in the low 16
// bits, with a flag for the extended keys, or a Unicode character.
constexpr std::uint32_t ExtendedKey = 1u << 24;
// Both flags lie above the 21 bits a code point can need, so clearing this one gives the character
// back whole.
constexpr std::uint32_t UnicodeKey = 1u << 25;

TypingWay::PlannedKey PlanStroke(const KeyStroke& stroke, HKL layout) {
    VirtualKey key = NamedVirtualKey(stroke.named);
    bool shift = stroke.modifiers & ShiftModifier;
    if (stroke.named == NamedKey::Character) {
        const char32_t c = stroke.character;
        // The low byte of the answer is the virtual key, the high byte the shift state: on a US
        // layout 'A' gives 0x0141, key 0x41 with Shift. The call takes a single UTF-16 unit, so a
        // character above 0xFFFF is treated as one the layout lacks.
        const SHORT scan = c <= 0xFFFF ? VkKeyScanExW(static_cast<wchar_t>(c), layout) : -1;
        // Characters that need AltGr or that the layout lacks go as Unicode
        // input, with no modifier around them.
        if (scan == -1 || (HIBYTE(scan) & ~1) != 0) return {UnicodeKey | static_cast<std::uint32_t>(c), {}, 0};
        key = {LOBYTE(scan), false};
        shift = shift || (HIBYTE(scan) & 1);
    }
    TypingWay::PlannedKey press{key.code | (key.extended ? ExtendedKey : 0u), {}, 0};
    if (shift) press.held.push_back(VK_SHIFT);
    if (stroke.modifiers & ControlModifier) press.held.push_back(VK_CONTROL);
    if (stroke.modifiers & AltModifier) press.held.push_back(VK_MENU);
    return press;
}

// Undoes PlanStroke's numbering. A bare virtual key code has neither flag and goes through as an
// ordinary key.
void AddKey(InputList& list, std::uint32_t key, bool down) {
    if (key & UnicodeKey) {
        list.Unicode(static_cast<char32_t>(key & ~UnicodeKey), down);
    } else {
        list.Key(static_cast<WORD>(key & 0xFFFF), down, (key & ExtendedKey) != 0);
    }
}

// After a run that stopped half way, lets go of every key it left down and
// presses again what the user held, so no modifier stays stuck.
void Recover(const std::vector<INPUT>& inputs, UINT sent, const std::vector<std::uint32_t>& held) {
    // Replays the events that went in: a key is down if its last event was a press. If a run stops
    // after Shift down, A down, A up, only Shift is left here. Unicode events name no virtual key
    // and are passed over.
    std::vector<WORD> down;
    for (UINT i = 0; i < sent; ++i) {
        const KEYBDINPUT& key = inputs[i].ki;
        if (key.dwFlags & KEYEVENTF_UNICODE) continue;
        if (key.dwFlags & KEYEVENTF_KEYUP) {
            std::erase(down, key.wVk);
        } else if (std::find(down.begin(), down.end(), key.wVk) == down.end()) {
            down.push_back(key.wVk);
        }
    }
    InputList list;
    for (WORD code : down) {
        if (std::find(held.begin(), held.end(), code) == held.end()) list.Key(code, false);
    }
    // Pressed only after the releases above: letting go of the plain Shift code later would also
    // undo the left or right Shift just put back.
    for (std::uint32_t code : held) list.Key(static_cast<WORD>(code), true);
    if (!list.Inputs().empty()) SendInput(static_cast<UINT>(list.Inputs().size()), list.Inputs().data(), sizeof(INPUT));
}

}  // namespace

KeyFailure SendInputKeySender::GetReady(const std::vector<std::string>&) {
    // Only a program known to have higher rights stops the arming; with no own window, no window
    // behind it or no answer about its rights, it goes ahead.
    if (!own_) return std::nullopt;
    const HWND behind = WindowBehind(own_);
    if (!behind) return std::nullopt;
    if (const auto program = rights_->ProgramOf(behind); program && program->higher) return Failure(KeysDroppedTo(*program));
    return std::nullopt;
}

KeyFailure SendInputKeySender::TypeRun(const std::vector<Segment>& segments) {
    const HWND foreground = GetForegroundWindow();
    // Layouts belong to threads, so the receiving window's thread is asked; with no foreground
    // window, 0 asks for this thread's layout.
    const HKL layout = GetKeyboardLayout(foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0);

    // Modifiers the user holds, and Caps Lock, would change what arrives.
    UserHeld held;
    // Left and right are asked for separately, so that each held key can be put back as itself.
    // The 0x8000 bit means down now.
    for (const int key : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN}) {
        if (GetAsyncKeyState(key) & 0x8000) held.modifiers.push_back(static_cast<std::uint32_t>(key));
    }
    held.capsLock = GetKeyState(VK_CAPITAL) & 1;

    // Every character can be typed, as Unicode input where the layout lacks
    // it, so no segment is ever left out here.
    KeyFailure failure;
    const std::vector<PlannedKey> presses = PlanRun(
        segments,
        [layout](const Segment& segment, std::vector<PlannedKey>& planned) -> std::optional<KeyProblem> {
            for (const KeyStroke& stroke : segment.strokes) planned.push_back(PlanStroke(stroke, layout));
            return std::nullopt;
        },
        failure);
    InputList list;
    const auto key = [&list](std::uint32_t code, bool down) { AddKey(list, code, down); };
    // This only fills the list; nothing is typed until SendInput. One tap flips Caps Lock in
    // either direction, so the callback ignores its argument.
    TypeWithUserHeldLetGo(held, key, [&list](bool) { list.Tap(VK_CAPITAL); },
                          [&] { TypePresses(presses, key); });

    // One call, so no other program's input comes between our keys.
    std::vector<INPUT>& inputs = list.Inputs();
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));

    DWORD process = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    if (!TakesKeys(foreground)) {
        NoteWhereTyped(KeysWent::Nowhere);
    } else {
        // SendInput counts keys that Windows drops typed all the same.
        const auto program = rights_->ProgramOf(foreground);
        // Another Kalvero's window counts as our own too. The rights problem is noted even when
        // SendInput reports every event as sent.
        NoteWhereTyped(IsKalveroProcessWindow(foreground) ? KeysWent::OwnWindow : KeysWent::Elsewhere,
                       program && program->higher ? std::optional<KeyProblem>(KeysDroppedTo(*program))
                                                  : std::nullopt);
    }

    // With 10 events of which 6 went in, Recover replays the first 6 and the failure reports 6 of
    // 10.
    if (sent != inputs.size()) {
        const DWORD error = GetLastError();
        Recover(inputs, sent, held.modifiers);
        return Failure({.what = KeyProblem::What::SendInputShort,
                        .count = static_cast<std::int64_t>(sent),
                        .limit = static_cast<std::int64_t>(inputs.size()),
                        .code = static_cast<std::int64_t>(error)});
    }
    return std::nullopt;
}

}  // namespace kalvero

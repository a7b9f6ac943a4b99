// Why keys cannot be typed, were not typed, or went where they should not,
// as the way of typing found it: what happened, and the values that say
// where and how much. Nothing here is a sentence: the window words it, in
// the user's language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvero {

struct KeyProblem {
    enum class What : std::uint8_t {
        // The key notation, at `position` (1-based, in characters; 0 for
        // the text as a whole).
        UnclosedKeyName,      // "{" with no "}"
        UnclosedGroup,        // "(" with no ")"
        ShiftWithoutKey,      // "+" with nothing after it
        CtrlWithoutKey,       // "^"
        AltWithoutKey,        // "%"
        GroupNotOpened,       // ")"
        KeyNameNotOpened,     // "}"
        RepeatNotANumber,     // "{a x}"
        RepeatOutOfRange,     // "{a 0}", "{a 256}"; `limit` the largest
        UnknownKeyName,       // `text` the name
        InvalidUtf8,
        ControlCharacter,     // `character`
        InvisibleCharacter,   // `character`
        TooManyKeys,          // `count` keys, `limit` at most

        // The keyboard layout, for one stroke: `character`, or the named
        // key `text` ("ENTER") where `character` is 0.
        LayoutLacksKey,
        NoFreeKeyFor,
        LayoutLacksModifier,  // `text` the modifier's key ("Shift_L")
        NoFreeKeys,           // for `count` different keys
        TooManyDifferentCharacters,
        CannotReadLayout,
        CannotMakeLayout,
        LayoutNotTold,

        // X11.
        NoXDisplay,
        NoXTest,
        NoXkb,
        XServerRefused,       // `code` the X error

        // Wayland.
        NoWaylandDisplay,
        NoVirtualKeyboard,
        NoSeat,
        CompositorClosed,
        CompositorRefused,    // and closed the connection
        NoFakeInput,
        FakeInputTooOld,

        // The desktop portal.
        NoSessionBusForPortal,
        NoRemoteDesktop,
        NoPortalKeyboard,
        PortalDeclined,
        PortalFailed,
        PortalGaveNoKeyboard,
        PortalPermissionEnded,
        PortalNotAnswered,
        PortalRefusedKeys,    // `text` the portal's error

        // Windows.
        SendInputShort,       // `count` of `limit` events sent, `code` the error
        HigherRightsProgram,  // `text` the program's file name
        HigherRightsWindow,   // `text` the window's title

        // Where a run's keys went, typed all the same.
        NoFocus,
        OwnWindow,
        // The window with the keyboard changed while the run was typed: the
        // keys after that went to the other window.
        FocusMovedDuringRun,
        LockWaitedOut,        // another instance typed for more than `count` ms
        // A program that is not Kalvero held the typing lock for more than
        // `count` ms: `text` its name, `code` its process, `limit` its
        // user's number where it is another user's (else -1).
        LockHeldByOther,
        // What the instances tell each other cannot be shared: `text` is
        // the file in its place.
        SharedFileUnusable,
        // The program was told to end while the run waited for its turn.
        Ending,

        // No way of typing on this desktop at all.
        NoWayOfTyping,

        // A fault (an exception) kept the keys from being got ready or
        // typed: `text` is what it said.
        Fault,
    };

    What what;
    std::size_t position = 0;
    std::string text;
    char32_t character = 0;
    std::int64_t count = 0;
    std::int64_t limit = 0;
    std::int64_t code = 0;

    bool operator==(const KeyProblem&) const = default;
};

// Why keys were not typed; nothing when they were. The problems of one run
// come in the order they were found.
using KeyProblems = std::vector<KeyProblem>;
using KeyFailure = std::optional<KeyProblems>;

inline KeyFailure Failure(KeyProblem problem) { return KeyProblems{std::move(problem)}; }
inline KeyFailure FailureIf(std::optional<KeyProblem> problem) {
    if (!problem) return std::nullopt;
    return Failure(std::move(*problem));
}

}  // namespace kalvero

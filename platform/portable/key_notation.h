// The key notation every key sender reads:
//   ordinary characters stand for themselves (any Unicode character, UTF-8);
//   {R} is the key of the single character R, and {+} {^} {%} {~} {(} {)}
//   {{} {}} are those characters themselves;
//   {ENTER} {TAB} {ESC} {BACKSPACE} {BS} {DELETE} {DEL} {INSERT} {HOME}
//   {END} {PGUP} {PGDN} {UP} {DOWN} {LEFT} {RIGHT} {SPACE} {F1}..{F16} are
//   named keys, and ~ is Enter;
//   + Shift, ^ Ctrl and % Alt hold down for the next key, or for a group in
//   parentheses: +(abc);
//   a count repeats a key: {LEFT 3}, {a 5}, at most 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/key_problem.h"

namespace kalvero {

enum class NamedKey : std::uint8_t {
    Character,  // not a named key: the key of `character`
    Enter, Tab, Escape, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Up, Down, Left, Right, Space,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
};

enum Modifier : std::uint8_t {
    NoModifier = 0,
    ShiftModifier = 1,
    ControlModifier = 2,
    AltModifier = 4,
};

// One key press and release, with the modifiers held around it.
struct KeyStroke {
    NamedKey named = NamedKey::Character;
    char32_t character = 0;  // when named is Character
    std::uint8_t modifiers = NoModifier;

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

struct ParsedKeys {
    std::vector<KeyStroke> strokes;
    std::optional<KeyProblem> error;  // strokes are empty when set

    bool ok() const { return !error; }
};

inline constexpr int MaxRepeatCount = 255;

// The most keys one key string types. A TV application's channel needs a
// handful (a number, Enter, a PIN); at the 40 ms a shifted key takes at most
// (its Shift settles 20 ms each way), 32 keep a trigger's keys within its
// second, and eight instances firing together within the wait for the
// typing lock.
inline constexpr std::size_t MaxTypedKeys = 32;

// The name a named key is written with ("F5"), or empty for a character.
std::string_view KeyName(NamedKey key);

// A problem `what` with one stroke: its character, or its key's name.
KeyProblem StrokeProblem(KeyProblem::What what, const KeyStroke& stroke);

// The kinds of characters that type nothing visible, which
// ParseTypableKeys refuses; a refusal's `code` says which. They are every
// code point Unicode marks Default_Ignorable_Code_Point, and the line and
// paragraph separators and interlinear annotation marks besides; the kind
// only names one.
enum class InvisibleKind : std::uint8_t {
    None,
    SoftHyphen,
    ArabicLetterMark,
    MongolianVowelSeparator,
    ZeroWidthSpace,
    ZeroWidthNonJoiner,
    ZeroWidthJoiner,
    DirectionMark,
    LineSeparator,
    ParagraphSeparator,
    DirectionEmbeddingOrOverride,
    InvisibleOperatorOrJoiner,
    DirectionIsolate,
    DeprecatedFormatCharacter,
    ZeroWidthNoBreakSpace,
    InterlinearAnnotation,
    CombiningGraphemeJoiner,
    HangulFiller,
    KhmerInherentVowel,
    VariationSelector,
    TagCharacter,
    ShorthandFormatControl,
    MusicalFormatCharacter,
    ReservedIgnorable,  // a code point kept for more of them, unassigned yet
};
InvisibleKind InvisibleKindOf(char32_t c);
// A C0 or C1 control character, which no key types.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

ParsedKeys ParseKeyNotation(std::string_view keys);

// As ParseKeyNotation, and also refuses control characters (tab, line feed
// and carriage return too: the notation writes them {TAB} and {ENTER}),
// invisible characters (a zero-width space, a direction mark, a variation
// selector: typed, they would change the receiver's text unseen), and a
// text of more than MaxTypedKeys keys.
ParsedKeys ParseTypableKeys(std::string_view keys);

}  // namespace kalvero

/*
 * Turns a key string such as "+a{TAB 2}" into a flat list of strokes, each with its modifiers, or
 * into one problem with its position. ParseTypableKeys first refuses control and invisible
 * characters, then hands the text to ParseKeyNotation, which decodes it and runs a Parser over the
 * code points, and last checks the number of strokes. The Parser goes from left to right once and
 * stops at the first problem. The table of key names serves both directions, from name to key and
 * from key to name.
 */
#include "platform/portable/key_notation.h"

#include <array>
#include <utility>

#include "platform/portable/utf8.h"

namespace kalvero {

namespace {

struct NamedKeyEntry {
    std::string_view name;
    NamedKey key;
};

// The order matters where a key has two names: KeyName returns the first, so BACKSPACE has to
// stand before BS and DELETE before DEL. Names are in capitals because FindNamedKey raises only
// the typed text.
constexpr std::array<NamedKeyEntry, 33> NamedKeys{{
    {"ENTER", NamedKey::Enter},       {"TAB", NamedKey::Tab},
    {"ESC", NamedKey::Escape},        {"BACKSPACE", NamedKey::Backspace},
    {"BS", NamedKey::Backspace},      {"DELETE", NamedKey::Delete},
    {"DEL", NamedKey::Delete},        {"INSERT", NamedKey::Insert},
    {"HOME", NamedKey::Home},         {"END", NamedKey::End},
    {"PGUP", NamedKey::PageUp},       {"PGDN", NamedKey::PageDown},
    {"UP", NamedKey::Up},             {"DOWN", NamedKey::Down},
    {"LEFT", NamedKey::Left},         {"RIGHT", NamedKey::Right},
    {"SPACE", NamedKey::Space},       {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},             {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},             {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},             {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},             {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},           {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},           {"F13", NamedKey::F13},
    {"F14", NamedKey::F14},           {"F15", NamedKey::F15},
    {"F16", NamedKey::F16},
}};

// Key names are matched without regard to ASCII case: {enter} is {ENTER}.
std::optional<NamedKey> FindNamedKey(const std::vector<char32_t>& name) {
    for (const auto& entry : NamedKeys) {
        // Equal lengths are needed before the loop below may index both names with the same k.
        if (entry.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; same && k < name.size(); ++k) {
            char32_t c = name[k];
            if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
            same = c == static_cast<char32_t>(entry.name[k]);
        }
        if (same) return entry.key;
    }
    return std::nullopt;
}

// Step takes any nonzero result as a modifier, so NoModifier has to be zero.
std::uint8_t ModifierOf(char32_t c) {
    switch (c) {
        case '+': return ShiftModifier;
        case '^': return ControlModifier;
        case '%': return AltModifier;
        default: return NoModifier;
    }
}

// Holds the state of one pass: i_ is the next code point, pending_ the modifiers waiting for a key
// or a group, and groups_ the parentheses still open. Run moves the result out, so a Parser serves
// for one text only.
class Parser {
public:
    explicit Parser(std::vector<char32_t> text) : text_(std::move(text)) {}

    ParsedKeys Run() {
        while (i_ < text_.size() && !error_) Step();
        // A modifier left over is told before an open group: "(+" complains about the plus. Of
        // several open groups the innermost is named, so "(a(b" points at position 3.
        if (!error_ && pending_ != NoModifier) FailModifier();
        if (!error_ && !groups_.empty()) Fail(groups_.back().openedAt, UnclosedGroup);
        ParsedKeys result;
        // A text with a problem gives no strokes at all, not even those read before it.
        if (error_) {
            result.error = std::move(error_);
        } else {
            result.strokes = std::move(strokes_);
        }
        return result;
    }

private:
    struct Group {
        // Already includes the modifiers of the groups around it, so the innermost group is all
        // that GroupModifiers has to look at.
        std::uint8_t modifiers;
        std::size_t openedAt;
    };

    using What = KeyProblem::What;
    static constexpr What UnclosedBrace = What::UnclosedKeyName;
    static constexpr What UnclosedGroup = What::UnclosedGroup;

    // Positions count code points from 1. Setting error_ is what ends Run's loop; i_ may stay
    // where it is.
    void Fail(std::size_t index, What what, KeyProblem problem = {}) {
        problem.what = what;
        problem.position = index + 1;
        error_ = std::move(problem);
    }

    // The modifier that has no key to hold down.
    void FailModifier() {
        switch (text_[pendingAt_]) {
            case '^': return Fail(pendingAt_, What::CtrlWithoutKey);
            case '%': return Fail(pendingAt_, What::AltWithoutKey);
            default: return Fail(pendingAt_, What::ShiftWithoutKey);
        }
    }

    std::uint8_t GroupModifiers() const {
        return groups_.empty() ? std::uint8_t{NoModifier} : groups_.back().modifiers;
    }

    void Emit(NamedKey named, char32_t character, int count = 1) {
        // In "+(a^b)" the a gets Shift and the b Shift and Control. pending_ is cleared only after
        // the repeats, so "+{a 3}" holds Shift for all three.
        const auto modifiers = static_cast<std::uint8_t>(GroupModifiers() | pending_);
        for (int k = 0; k < count; ++k) strokes_.push_back({named, character, modifiers});
        pending_ = NoModifier;
    }

    void Step() {
        const char32_t c = text_[i_];
        if (const auto modifier = ModifierOf(c)) {
            // A chain of them ("++", "^%") misses its key after the last:
            // that one is named.
            pendingAt_ = i_;
            pending_ |= modifier;
            ++i_;
        } else if (c == '(') {
            // The waiting modifiers pass to the group and stop waiting: in "^(+(a)b)" the inner
            // group holds Control and Shift, and b, after it closes, only Control.
            groups_.push_back({static_cast<std::uint8_t>(GroupModifiers() | pending_), i_});
            pending_ = NoModifier;
            ++i_;
        } else if (c == ')') {
            // A modifier does not reach past the end of its group: "(a+)b" is refused rather than
            // giving Shift to the b.
            if (pending_ != NoModifier) return FailModifier();
            if (groups_.empty()) return Fail(i_, What::GroupNotOpened);
            groups_.pop_back();
            ++i_;
        } else if (c == '{') {
            Brace();
        } else if (c == '}') {
            Fail(i_, What::KeyNameNotOpened);
        } else if (c == '~') {
            Emit(NamedKey::Enter, 0);
            ++i_;
        } else {
            Emit(NamedKey::Character, c);
            ++i_;
        }
    }

    // {X}, {NAME}, {X count} or {NAME count}. The first character after the
    // brace always belongs to the name, which is how {}} and { } work.
    void Brace() {
        const std::size_t open = i_;
        std::size_t j = open + 1;
        if (j >= text_.size()) return Fail(open, UnclosedBrace);
        // Stepping over the first character before looking for the end lets a brace or a space be
        // the name itself.
        const std::size_t nameStart = j++;
        while (j < text_.size() && text_[j] != '}' && text_[j] != ' ') ++j;
        if (j >= text_.size()) return Fail(open, UnclosedBrace);
        const std::vector<char32_t> name(text_.begin() + static_cast<std::ptrdiff_t>(nameStart),
                                         text_.begin() + static_cast<std::ptrdiff_t>(j));
        int count = 1;
        if (text_[j] == ' ') {
            const std::size_t countAt = ++j;
            count = 0;
            while (j < text_.size() && text_[j] >= '0' && text_[j] <= '9') {
                // Once past the limit the number stops growing, so a long run of digits cannot
                // overflow the int, yet it stays large enough to be refused below. The remaining
                // digits are still stepped over to find the closing brace.
                if (count <= MaxRepeatCount) count = count * 10 + static_cast<int>(text_[j] - '0');
                ++j;
            }
            if (j >= text_.size()) return Fail(open, UnclosedBrace);
            // No digit at all, as in "{a }", and something after the digits, as in "{a 3x}", are
            // both refused at the place where the count begins.
            if (j == countAt || text_[j] != '}') return Fail(countAt, What::RepeatNotANumber);
            if (count < 1 || count > MaxRepeatCount)
                return Fail(countAt, What::RepeatOutOfRange, KeyProblem{.limit = MaxRepeatCount});
        }
        // One character stands for itself, which is how {+} types a plus. No name in the table is
        // that short, so none is hidden by this.
        if (name.size() == 1) {
            Emit(NamedKey::Character, name[0], count);
        } else if (const auto named = FindNamedKey(name)) {
            Emit(*named, 0, count);
        } else {
            return Fail(nameStart, What::UnknownKeyName,
                        KeyProblem{.text = EncodeUtf8(std::u32string_view(name.data(), name.size()))});
        }
        // Only a brace that was read whole moves i_, to just after its closing brace.
        i_ = j + 1;
    }

    std::vector<char32_t> text_;
    std::size_t i_ = 0;
    std::vector<KeyStroke> strokes_;
    std::vector<Group> groups_;
    std::uint8_t pending_ = NoModifier;
    std::size_t pendingAt_ = 0;
    std::optional<KeyProblem> error_;
};

}  // namespace

namespace {

struct CodePointRange {
    char32_t first, last;
};

// Unicode's Default_Ignorable_Code_Point, from its own data.
constexpr CodePointRange DefaultIgnorable[] = {
#include "platform/portable/default_ignorable.inc"
};

// Both ends of a range belong to it.
bool IsDefaultIgnorable(char32_t c) {
    for (const CodePointRange& range : DefaultIgnorable) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

}  // namespace

// The kind names a character; whether it is refused is the data's word
// (besides the separators and annotation marks, which it does not mark).
InvisibleKind InvisibleKindOf(char32_t c) {
    struct Invisible {
        char32_t first, last;
        InvisibleKind kind;
    };
    using Kind = InvisibleKind;
    static constexpr Invisible Kinds[] = {
        {0x00AD, 0x00AD, Kind::SoftHyphen},
        {0x061C, 0x061C, Kind::ArabicLetterMark},
        {0x180E, 0x180E, Kind::MongolianVowelSeparator},
        {0x200B, 0x200B, Kind::ZeroWidthSpace},
        {0x200C, 0x200C, Kind::ZeroWidthNonJoiner},
        {0x200D, 0x200D, Kind::ZeroWidthJoiner},
        {0x200E, 0x200F, Kind::DirectionMark},
        {0x2028, 0x2028, Kind::LineSeparator},
        {0x2029, 0x2029, Kind::ParagraphSeparator},
        {0x202A, 0x202E, Kind::DirectionEmbeddingOrOverride},
        {0x2060, 0x2064, Kind::InvisibleOperatorOrJoiner},
        {0x2066, 0x2069, Kind::DirectionIsolate},
        {0x206A, 0x206F, Kind::DeprecatedFormatCharacter},
        {0xFEFF, 0xFEFF, Kind::ZeroWidthNoBreakSpace},
        {0xFFF9, 0xFFFB, Kind::InterlinearAnnotation},
        {0x034F, 0x034F, Kind::CombiningGraphemeJoiner},
        {0x115F, 0x1160, Kind::HangulFiller},
        {0x3164, 0x3164, Kind::HangulFiller},
        {0xFFA0, 0xFFA0, Kind::HangulFiller},
        {0x17B4, 0x17B5, Kind::KhmerInherentVowel},
        {0x180B, 0x180D, Kind::VariationSelector},
        {0x180F, 0x180F, Kind::VariationSelector},
        {0xFE00, 0xFE0F, Kind::VariationSelector},
        {0xE0100, 0xE01EF, Kind::VariationSelector},
        {0xE0001, 0xE0001, Kind::TagCharacter},
        {0xE0020, 0xE007F, Kind::TagCharacter},
        {0x1BCA0, 0x1BCA3, Kind::ShorthandFormatControl},
        {0x1D173, 0x1D17A, Kind::MusicalFormatCharacter},
    };
    // A place in the table alone does not refuse a character; this line decides, and the table
    // only supplies the kind.
    const bool refused = IsDefaultIgnorable(c) || c == 0x2028 || c == 0x2029 || (c >= 0xFFF9 && c <= 0xFFFB);
    if (!refused) return Kind::None;
    for (const Invisible& entry : Kinds) {
        if (c >= entry.first && c <= entry.last) return entry.kind;
    }
    // Refused by the data but without a kind of its own, such as 0x2065, which falls between two
    // entries of the table.
    return Kind::ReservedIgnorable;
}

// Empty for a key the table lacks, as for NamedKey::Character, whose strokes are named by their
// character instead.
std::string_view KeyName(NamedKey key) {
    for (const auto& entry : NamedKeys) {
        if (entry.key == key) return entry.name;
    }
    return {};
}

KeyProblem StrokeProblem(KeyProblem::What what, const KeyStroke& stroke) {
    KeyProblem problem{what};
    // Either the character or the key's name is filled in, never both.
    if (stroke.named == NamedKey::Character) problem.character = stroke.character;
    else problem.text = KeyName(stroke.named);
    return problem;
}

ParsedKeys ParseKeyNotation(std::string_view keys) {
    DecodedText decoded = DecodeUtf8(keys);
    // Bytes that are not UTF-8 are refused before any notation is read, so the Parser sees whole
    // code points only.
    if (decoded.invalidAt) {
        ParsedKeys result;
        result.error = KeyProblem{KeyProblem::What::InvalidUtf8, *decoded.invalidAt};
        return result;
    }
    return Parser(std::move(decoded.codePoints)).Run();
}

ParsedKeys ParseTypableKeys(std::string_view keys) {
    // invalidAt is not looked at here: ParseKeyNotation decodes the text again and reports it.
    const DecodedText decoded = DecodeUtf8(keys);
    const auto refuse = [](KeyProblem problem) {
        ParsedKeys refused;
        refused.error = std::move(problem);
        return refused;
    };
    using What = KeyProblem::What;
    // The whole text is searched before any parsing, inside braces too, so a refused character is
    // reported even when a notation problem stands before it.
    for (std::size_t i = 0; i < decoded.codePoints.size(); ++i) {
        const char32_t c = decoded.codePoints[i];
        if (IsControlCharacter(c))
            return refuse(KeyProblem{What::ControlCharacter, i + 1, {}, c});
        if (const InvisibleKind kind = InvisibleKindOf(c); kind != InvisibleKind::None)
            return refuse(KeyProblem{What::InvisibleCharacter, i + 1, {}, c, 0, 0, static_cast<std::int64_t>(kind)});
    }
    ParsedKeys parsed = ParseKeyNotation(keys);
    // Repeats are counted as typed: "{a 3}" is three keys. The problem concerns the whole text and
    // so has position 0. A text that failed to parse has no strokes, passes this check and is
    // returned with its own problem.
    if (parsed.strokes.size() > MaxTypedKeys) {
        return refuse(KeyProblem{What::TooManyKeys, 0, {}, 0, static_cast<std::int64_t>(parsed.strokes.size()),
                                 static_cast<std::int64_t>(MaxTypedKeys)});
    }
    return parsed;
}

}  // namespace kalvero

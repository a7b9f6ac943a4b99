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

std::uint8_t ModifierOf(char32_t c) {
    switch (c) {
        case '+': return ShiftModifier;
        case '^': return ControlModifier;
        case '%': return AltModifier;
        default: return NoModifier;
    }
}

class Parser {
public:
    explicit Parser(std::vector<char32_t> text) : text_(std::move(text)) {}

    ParsedKeys Run() {
        while (i_ < text_.size() && !error_) Step();
        if (!error_ && pending_ != NoModifier) FailModifier();
        if (!error_ && !groups_.empty()) Fail(groups_.back().openedAt, UnclosedGroup);
        ParsedKeys result;
        if (error_) {
            result.error = std::move(error_);
        } else {
            result.strokes = std::move(strokes_);
        }
        return result;
    }

private:
    struct Group {
        std::uint8_t modifiers;
        std::size_t openedAt;
    };

    static constexpr const char* UnclosedBrace =
        "{ starts a key name, as in {ENTER}, and is not closed; for a brace write {{}";
    static constexpr const char* UnclosedGroup =
        "( starts a group for a modifier, as in +(ab), and is not closed; for a parenthesis write {(}";

    void Fail(std::size_t index, std::string reason) {
        error_ = NotationError{index + 1, std::move(reason)};
    }

    // Names the modifier that has no key and how to type the sign itself:
    // "+ holds Shift for the next key, and none follows; for a plus sign
    // write {+}".
    void FailModifier() {
        switch (text_[pendingAt_]) {
            case '^': return Fail(pendingAt_, "^ holds Ctrl for the next key, and none follows; for a caret write {^}");
            case '%': return Fail(pendingAt_, "% holds Alt for the next key, and none follows; for a percent sign write {%}");
            default: return Fail(pendingAt_, "+ holds Shift for the next key, and none follows; for a plus sign write {+}");
        }
    }

    std::uint8_t GroupModifiers() const {
        return groups_.empty() ? std::uint8_t{NoModifier} : groups_.back().modifiers;
    }

    void Emit(NamedKey named, char32_t character, int count = 1) {
        const auto modifiers = static_cast<std::uint8_t>(GroupModifiers() | pending_);
        for (int k = 0; k < count; ++k) strokes_.push_back({named, character, modifiers});
        pending_ = NoModifier;
    }

    void Step() {
        const char32_t c = text_[i_];
        if (const auto modifier = ModifierOf(c)) {
            if (pending_ == NoModifier) pendingAt_ = i_;
            pending_ |= modifier;
            ++i_;
        } else if (c == '(') {
            groups_.push_back({static_cast<std::uint8_t>(GroupModifiers() | pending_), i_});
            pending_ = NoModifier;
            ++i_;
        } else if (c == ')') {
            if (pending_ != NoModifier) return FailModifier();
            if (groups_.empty()) return Fail(i_, ") closes no group; for a parenthesis write {)}");
            groups_.pop_back();
            ++i_;
        } else if (c == '{') {
            Brace();
        } else if (c == '}') {
            Fail(i_, "} closes no key name; for a brace write {}}");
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
                if (count <= MaxRepeatCount) count = count * 10 + static_cast<int>(text_[j] - '0');
                ++j;
            }
            if (j >= text_.size()) return Fail(open, UnclosedBrace);
            if (j == countAt || text_[j] != '}') return Fail(countAt, "repeat count is not a number");
            if (count < 1 || count > MaxRepeatCount) return Fail(countAt, "repeat count must be 1 to 255");
        }
        if (name.size() == 1) {
            Emit(NamedKey::Character, name[0], count);
        } else if (const auto named = FindNamedKey(name)) {
            Emit(*named, 0, count);
        } else {
            std::string reason = "unknown key name " + EncodeUtf8(std::u32string_view(name.data(), name.size()));
            reason += " (the names are ENTER, TAB, ESC, BACKSPACE or BS, DELETE or DEL, INSERT, HOME, END, PGUP, "
                      "PGDN, UP, DOWN, LEFT, RIGHT, SPACE and F1 to F16)";
            return Fail(nameStart, std::move(reason));
        }
        i_ = j + 1;
    }

    std::vector<char32_t> text_;
    std::size_t i_ = 0;
    std::vector<KeyStroke> strokes_;
    std::vector<Group> groups_;
    std::uint8_t pending_ = NoModifier;
    std::size_t pendingAt_ = 0;
    std::optional<NotationError> error_;
};

// The name of a character that types nothing visible (a format character,
// a line or paragraph separator), or empty for any other.
std::string_view InvisibleName(char32_t c) {
    struct Invisible {
        char32_t first, last;
        std::string_view name;
    };
    static constexpr Invisible Names[] = {
        {0x00AD, 0x00AD, "soft hyphen"},
        {0x061C, 0x061C, "Arabic letter mark"},
        {0x180E, 0x180E, "Mongolian vowel separator"},
        {0x200B, 0x200B, "zero width space"},
        {0x200C, 0x200C, "zero width non-joiner"},
        {0x200D, 0x200D, "zero width joiner"},
        {0x200E, 0x200F, "direction mark"},
        {0x2028, 0x2028, "line separator"},
        {0x2029, 0x2029, "paragraph separator"},
        {0x202A, 0x202E, "direction embedding or override"},
        {0x2060, 0x2064, "invisible operator or joiner"},
        {0x2066, 0x2069, "direction isolate"},
        {0x206A, 0x206F, "deprecated format character"},
        {0xFEFF, 0xFEFF, "zero width no-break space"},
        {0xFFF9, 0xFFFB, "interlinear annotation"},
    };
    for (const Invisible& entry : Names) {
        if (c >= entry.first && c <= entry.last) return entry.name;
    }
    return {};
}

}  // namespace

std::string DescribeStroke(const KeyStroke& stroke) {
    if (stroke.named == NamedKey::Character) return "the character " + CodePointName(stroke.character);
    for (const auto& entry : NamedKeys) {
        if (entry.key == stroke.named) return "the key {" + std::string(entry.name) + "}";
    }
    return "an unnamed key";
}

std::string NotationError::Describe() const {
    if (position == 0) return reason;
    return "position " + std::to_string(position) + ": " + reason;
}

ParsedKeys ParseKeyNotation(std::string_view keys) {
    DecodedText decoded = DecodeUtf8(keys);
    if (decoded.invalidAt) {
        ParsedKeys result;
        result.error = NotationError{*decoded.invalidAt, "not valid UTF-8"};
        return result;
    }
    return Parser(std::move(decoded.codePoints)).Run();
}

ParsedKeys ParseTypableKeys(std::string_view keys) {
    const DecodedText decoded = DecodeUtf8(keys);
    const auto refuse = [](std::size_t position, std::string reason) {
        ParsedKeys refused;
        refused.error = NotationError{position, std::move(reason)};
        return refused;
    };
    for (std::size_t i = 0; i < decoded.codePoints.size(); ++i) {
        const char32_t c = decoded.codePoints[i];
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return refuse(i + 1, "the control character " + CodePointName(c) + " cannot be typed");
        if (const std::string_view name = InvisibleName(c); !name.empty())
            return refuse(i + 1, "the invisible character " + CodePointName(c) + " (" + std::string(name) +
                                     ") would be typed unseen; delete it");
    }
    ParsedKeys parsed = ParseKeyNotation(keys);
    if (parsed.strokes.size() > MaxTypedKeys) {
        return refuse(0, "the text types " + std::to_string(parsed.strokes.size()) + " keys; at most " +
                             std::to_string(MaxTypedKeys) + " are typed, so that a trigger's keys keep to its second");
    }
    for (KeyStroke& stroke : parsed.strokes) {
        if (stroke.named != NamedKey::Character) continue;
        if (stroke.character == '\t') stroke = {NamedKey::Tab, 0, stroke.modifiers};
        if (stroke.character == '\n' || stroke.character == '\r') stroke = {NamedKey::Enter, 0, stroke.modifiers};
    }
    return parsed;
}

}  // namespace kalvero

/*
 * Checks the parser that turns key notation into strokes, from plain syntax up to what may really
 * be typed. Two tables drive ParseKeyNotation: one compares the strokes a string must give, the
 * other the kind and position of the error it must end in. The tests after them go through
 * ParseTypableKeys, which refuses more on top of the notation: control characters, invisible
 * characters and strings of more than 32 keys. The last ones cover how a problem names its stroke,
 * and feed the parser random and deeply nested text.
 */
#include "platform/portable/key_notation.h"
#include "platform/portable/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace kalvero {
namespace {

// A plain char literal is enough for ASCII; anything beyond it needs a U'' literal, because a char
// holds one byte and not a code point.
KeyStroke Char(char32_t c, std::uint8_t modifiers = NoModifier) { return {NamedKey::Character, c, modifiers}; }
KeyStroke Named(NamedKey k, std::uint8_t modifiers = NoModifier) { return {k, 0, modifiers}; }
// Bits that are or'ed together into one stroke: +^%{F4} is a single F4 with all three set, not
// four strokes.
constexpr std::uint8_t Shift = ShiftModifier, Ctrl = ControlModifier, Alt = AltModifier;

struct Good {
    const char* text;
    std::vector<KeyStroke> strokes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Good.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Good& g, std::ostream* os) { *os << '"' << g.text << '"'; }

class GoodNotation : public ::testing::TestWithParam<Good> {};

TEST_P(GoodNotation, GivesTheseKeys) {
    const ParsedKeys parsed = ParseKeyNotation(GetParam().text);
    // Stops here on an error, so that the strokes are compared only for a parsed string. The
    // message reads `error` only when the assertion fails, which is when there is one.
    ASSERT_TRUE(parsed.ok()) << static_cast<int>(parsed.error->what) << " at " << parsed.error->position;
    EXPECT_EQ(parsed.strokes, GetParam().strokes);
}

// Key names ignore case ({ENTER} and {enter}), while single characters keep theirs ({R} and {s}).
// A space, bare or as { }, is a character, but {SPACE} is a named key. In {} 2} the first closing
// brace is the key and the second ends the name, giving two braces. Modifiers of nested groups add
// up and end with their group: in ^(a+(b)c)d, a has Ctrl, b has Ctrl and Shift, c has Ctrl again
// and d has none.
INSTANTIATE_TEST_SUITE_P(
    KeyNotation, GoodNotation,
    ::testing::Values(
        Good{"", {}},
        Good{"7", {Char('7')}},
        Good{"{R}", {Char('R')}},
        Good{"{s}", {Char('s')}},
        Good{"12 a", {Char('1'), Char('2'), Char(' '), Char('a')}},
        Good{"äß€😀", {Char(U'ä'), Char(U'ß'), Char(U'€'), Char(U'😀')}},
        Good{"{+}{^}{%}{~}{(}{)}{{}{}}",
             {Char('+'), Char('^'), Char('%'), Char('~'), Char('('), Char(')'), Char('{'), Char('}')}},
        Good{"{ }", {Char(' ')}},
        Good{"~{ENTER}{enter}", {Named(NamedKey::Enter), Named(NamedKey::Enter), Named(NamedKey::Enter)}},
        Good{"{BS}{BACKSPACE}{DEL}{DELETE}",
             {Named(NamedKey::Backspace), Named(NamedKey::Backspace), Named(NamedKey::Delete),
              Named(NamedKey::Delete)}},
        Good{"{TAB}{ESC}{INSERT}{HOME}{END}{PGUP}{PGDN}{SPACE}",
             {Named(NamedKey::Tab), Named(NamedKey::Escape), Named(NamedKey::Insert), Named(NamedKey::Home),
              Named(NamedKey::End), Named(NamedKey::PageUp), Named(NamedKey::PageDown), Named(NamedKey::Space)}},
        Good{"{UP}{DOWN}{LEFT}{RIGHT}{F1}{F16}",
             {Named(NamedKey::Up), Named(NamedKey::Down), Named(NamedKey::Left), Named(NamedKey::Right),
              Named(NamedKey::F1), Named(NamedKey::F16)}},
        Good{"{LEFT 3}", {Named(NamedKey::Left), Named(NamedKey::Left), Named(NamedKey::Left)}},
        Good{"{a 2}{} 2}", {Char('a'), Char('a'), Char('}'), Char('}')}},
        Good{"+a^b%c", {Char('a', Shift), Char('b', Ctrl), Char('c', Alt)}},
        Good{"+^%{F4}", {Named(NamedKey::F4, Shift | Ctrl | Alt)}},
        Good{"+(ab)c", {Char('a', Shift), Char('b', Shift), Char('c')}},
        Good{"^(a+(b)c)d", {Char('a', Ctrl), Char('b', Ctrl | Shift), Char('c', Ctrl), Char('d')}},
        Good{"(a)", {Char('a')}},
        Good{"+{x 2}y", {Char('x', Shift), Char('x', Shift), Char('y')}}));

TEST(KeyNotation, RepeatCountReachesItsLimit) {
    EXPECT_EQ(ParseKeyNotation("{a 255}").strokes.size(), 255u);
    // A leading zero neither makes the count octal nor counts against its length. 255 is the
    // highest count; the table of bad strings has 256 refused.
    EXPECT_EQ(ParseKeyNotation("{a 0255}").strokes.size(), 255u);
}

using What = KeyProblem::What;

struct Bad {
    const char* text;
    // Counted from 1 and in characters, not bytes: in ä{ÄÖ} the name starts at 3, although ä alone
    // takes two bytes.
    std::size_t position;
    What what;
    // Rows that leave it out expect the error's text to be empty.
    std::string name = {};  // of an unknown key
};

void PrintTo(const Bad& b, std::ostream* os) { *os << '"' << b.text << '"'; }

class BadNotation : public ::testing::TestWithParam<Bad> {};

TEST_P(BadNotation, NamesThePositionAndWhatIsWrong) {
    const ParsedKeys parsed = ParseKeyNotation(GetParam().text);
    // Has to stop the test when the string parses, since the lines below dereference `error`.
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.strokes.empty()) << "nothing of a bad string is typed";
    EXPECT_EQ(parsed.error->position, GetParam().position);
    EXPECT_EQ(parsed.error->what, GetParam().what);
    EXPECT_EQ(parsed.error->text, GetParam().name);
}

// An unknown name or a bad count is reported where it starts, an unclosed brace or group where it
// was opened: x{R gives 2, and ((a) gives 1 because the inner group is closed. {} counts as
// unclosed, as its closing brace is taken for the key. The count of twenty nines does not fit in
// 64 bits and must still be out of range rather than wrap round to a valid number. The last three
// rows are a sequence cut short, an encoded surrogate and an overlong form.
INSTANTIATE_TEST_SUITE_P(
    KeyNotation, BadNotation,
    ::testing::Values(Bad{"ab{FOO}", 4, What::UnknownKeyName, "FOO"},
                      Bad{"{F17}", 2, What::UnknownKeyName, "F17"},
                      Bad{"ä{ÄÖ}", 3, What::UnknownKeyName, "ÄÖ"},
                      Bad{"{", 1, What::UnclosedKeyName},
                      Bad{"x{R", 2, What::UnclosedKeyName},
                      Bad{"{}", 1, What::UnclosedKeyName},
                      Bad{"{a 3", 1, What::UnclosedKeyName},
                      Bad{"a}", 2, What::KeyNameNotOpened},
                      Bad{"a)", 2, What::GroupNotOpened},
                      Bad{"+(ab", 2, What::UnclosedGroup},
                      Bad{"((a)", 1, What::UnclosedGroup},
                      Bad{"a+", 2, What::ShiftWithoutKey},
                      Bad{"(a^)", 3, What::CtrlWithoutKey},
                      Bad{"C++", 3, What::ShiftWithoutKey},  // the last of the chain, as a user counts
                      Bad{"%^", 2, What::CtrlWithoutKey},
                      Bad{"{a 256}", 4, What::RepeatOutOfRange},
                      Bad{"{a 0}", 4, What::RepeatOutOfRange},
                      Bad{"{a 99999999999999999999}", 4, What::RepeatOutOfRange},
                      Bad{"{a x}", 4, What::RepeatNotANumber},
                      Bad{"{a }", 4, What::RepeatNotANumber},
                      Bad{"{a 3 }", 4, What::RepeatNotANumber},
                      Bad{"ok\xC3", 3, What::InvalidUtf8},
                      Bad{"\xED\xA0\x80", 1, What::InvalidUtf8},
                      Bad{"\xC0\xAF", 1, What::InvalidUtf8}));

// Raw tab, line feed and carriage return too: the notation writes them
// {TAB} and {ENTER}.
TEST(KeyNotation, TypableKeysRefuseControlCharacters) {
    // The first element spells out its type so that the list can be deduced; the others convert to
    // it. A control character is found inside braces and after a modifier as well, and U+0085, two
    // bytes long, is still one position.
    for (const auto& [text, position, character] :
         {std::tuple<std::string, std::size_t, char32_t>{"ab{\x07}", 4, 7}, {"a\tb", 2, '\t'}, {"7\n", 2, '\n'},
          {"+\r", 2, '\r'}, {"\x01", 1, 1}, {"1\x7F", 2, 0x7F}, {"\u0085", 1, 0x85}}) {
        const ParsedKeys parsed = ParseTypableKeys(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(*parsed.error, (KeyProblem{.what = What::ControlCharacter, .position = position,
                                             .character = character}));
    }
    EXPECT_TRUE(ParseTypableKeys("a{TAB}b{ENTER}").ok());
    EXPECT_FALSE(ParseTypableKeys("{BAD}").ok()) << "notation is still checked";
}

// Characters that type nothing visible are refused by kind and position:
// typed, they would change the receiver's text unseen. Every code point
// Unicode marks default-ignorable is one, named by its kind where it has
// one.
TEST(KeyNotation, TypableKeysRefuseInvisibleCharacters) {
    using Kind = InvisibleKind;
    struct Case {
        char32_t character;
        InvisibleKind kind;
    };
    // Where a kind covers a range, rows sit on its borders, as the kind can change from one code
    // point to the next: 0xFFF8 is reserved and 0xFFF9 an annotation, and 0x180E has its own kind
    // between two variation selectors.
    for (const Case& c : {Case{0x00AD, Kind::SoftHyphen}, {0x034F, Kind::CombiningGraphemeJoiner},
                          {0x061C, Kind::ArabicLetterMark}, {0x115F, Kind::HangulFiller}, {0x1160, Kind::HangulFiller},
                          {0x17B4, Kind::KhmerInherentVowel}, {0x17B5, Kind::KhmerInherentVowel},
                          {0x180B, Kind::VariationSelector}, {0x180E, Kind::MongolianVowelSeparator},
                          {0x180F, Kind::VariationSelector}, {0x200B, Kind::ZeroWidthSpace},
                          {0x200F, Kind::DirectionMark}, {0x2028, Kind::LineSeparator},
                          {0x202E, Kind::DirectionEmbeddingOrOverride}, {0x2060, Kind::InvisibleOperatorOrJoiner},
                          {0x2065, Kind::ReservedIgnorable}, {0x206F, Kind::DeprecatedFormatCharacter},
                          {0x3164, Kind::HangulFiller}, {0xFE00, Kind::VariationSelector},
                          {0xFE0F, Kind::VariationSelector}, {0xFEFF, Kind::ZeroWidthNoBreakSpace},
                          {0xFFA0, Kind::HangulFiller}, {0xFFF0, Kind::ReservedIgnorable},
                          {0xFFF8, Kind::ReservedIgnorable}, {0xFFF9, Kind::InterlinearAnnotation},
                          {0x1BCA0, Kind::ShorthandFormatControl}, {0x1D173, Kind::MusicalFormatCharacter},
                          {0xE0000, Kind::ReservedIgnorable}, {0xE0001, Kind::TagCharacter},
                          {0xE0041, Kind::TagCharacter}, {0xE007F, Kind::TagCharacter},
                          {0xE0100, Kind::VariationSelector}, {0xE01EF, Kind::VariationSelector},
                          {0xE0FFF, Kind::ReservedIgnorable}}) {
        // Once as the first character and once after a visible one. At position 1, U+FEFF stands
        // where a byte order mark would, and must be refused there too instead of skipped.
        for (const std::size_t position : {std::size_t{1}, std::size_t{2}}) {
            std::string text = position == 1 ? "" : "7";
            AppendUtf8(text, c.character);
            text += "8";
            const ParsedKeys parsed = ParseTypableKeys(text);
            ASSERT_FALSE(parsed.ok()) << std::hex << static_cast<unsigned>(c.character);
            // The kind travels as a number in `code`, beside the character itself.
            EXPECT_EQ(*parsed.error, (KeyProblem{.what = What::InvisibleCharacter,
                                                 .position = position,
                                                 .character = c.character,
                                                 .code = static_cast<std::int64_t>(c.kind)}))
                << std::hex << static_cast<unsigned>(c.character);
        }
    }
    // Around the ranges, and what looks alike but shows: typed.
    for (const char32_t shown : {U'\u034E', U'\u0350', U'\u115E', U'\u1161', U'\u3165', U'\uFDFF', U'\uFE10',
                                 U'\uFFA1', U'\uFFFC', U'\U0001D172', U'\U0001D17B', U'\U000E1000', U'\u00A0'}) {
        // Most of these are direct neighbours of refused code points: U+034E and U+0350 enclose
        // U+034F, and U+E1000 follows the last reserved one, U+E0FFF. A range made one too wide
        // fails here.
        std::string text;
        AppendUtf8(text, shown);
        EXPECT_TRUE(ParseTypableKeys(text).ok()) << std::hex << static_cast<unsigned>(shown);
    }
    EXPECT_TRUE(ParseTypableKeys("é€ñ 7").ok()) << "visible characters are typed";
}

// A key string types at most MaxTypedKeys keys, counted after repeats.
TEST(KeyNotation, TypableKeysAreBounded) {
    EXPECT_TRUE(ParseTypableKeys("{1 32}").ok());
    const ParsedKeys long_ = ParseTypableKeys("{1 255}{2 255}");
    ASSERT_FALSE(long_.ok());
    // Both repeats are within their own limit of 255, so the notation is valid and only the sum
    // fails. The count is the full 510, not the 33rd key at which the limit was passed.
    EXPECT_EQ(*long_.error, (KeyProblem{.what = What::TooManyKeys, .count = 510, .limit = 32}));
    EXPECT_FALSE(ParseTypableKeys(std::string(33, '7')).ok());
}

// A problem with one stroke names a named key by its notation, not as a
// character.
TEST(KeyNotation, StrokeProblemsNameTheCharacterOrTheKey) {
    EXPECT_EQ(StrokeProblem(What::LayoutLacksKey, {NamedKey::Character, U'\u00E4'}),
              (KeyProblem{.what = What::LayoutLacksKey, .character = U'\u00E4'}));
    // BS and BACKSPACE parse to the same key, so the stroke cannot tell which was written; the
    // long name is the one given.
    EXPECT_EQ(StrokeProblem(What::LayoutLacksKey, {NamedKey::Backspace, 0}),
              (KeyProblem{.what = What::LayoutLacksKey, .text = "BACKSPACE"}));
    // The modifier is left out of the name: Shift with Enter is reported as plain ENTER.
    EXPECT_EQ(StrokeProblem(What::NoFreeKeyFor, {NamedKey::Enter, 0, ShiftModifier}),
              (KeyProblem{.what = What::NoFreeKeyFor, .text = "ENTER"}));
}

// Whatever the text, the parser ends with keys or an error, never a crash.
TEST(KeyNotation, SurvivesArbitraryText) {
    // The characters with a meaning in the notation, a few ordinary ones, and the two bytes of ä
    // beside 0xFF, which no UTF-8 text contains. Drawn byte by byte, they give whole and broken
    // sequences alike.
    const std::string alphabet = "{}()+^%~ aZ09\xC3\xA4\xFF";
    // The fixed seed, with the remainder taken directly instead of through a distribution, gives
    // the same texts on every run and with every standard library, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        const ParsedKeys parsed = ParseKeyNotation(text);
        if (!parsed.ok()) {
            EXPECT_GE(parsed.error->position, 1u) << text;
            // An error points at a character that exists, not past the end. The size is in bytes,
            // which is never less than the number of characters, so the bound holds for text
            // beyond ASCII too.
            EXPECT_LE(parsed.error->position, text.size()) << text;
        }
    }
    // Nesting this deep must end in an error and not use up the stack, which matters if groups are
    // ever parsed by recursion.
    EXPECT_TRUE(ParseKeyNotation(std::string(100000, '(')).error.has_value());
}

}  // namespace
}  // namespace kalvero

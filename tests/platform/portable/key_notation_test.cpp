/*
 * Pins how a key string turns into strokes and how a bad one is reported. ParseKeyNotation is
 * tested for the grammar: modifiers, groups, key names and repeat counts, with a table of good
 * strings and one of bad strings each driving a parameterized test. ParseTypableKeys is tested for
 * what it refuses on top of that: control characters, invisible characters and too many keys. Both
 * return a ParsedKeys, so the tests look at ok() before they read the error.
 */
#include "platform/portable/key_notation.h"

#include <gtest/gtest.h>

#include <random>

namespace kalvero {
namespace {

KeyStroke Char(char32_t c, std::uint8_t modifiers = NoModifier) { return {NamedKey::Character, c, modifiers}; }
// A named key carries character 0, so {SPACE} and a plain space are expected as different strokes.
KeyStroke Named(NamedKey k, std::uint8_t modifiers = NoModifier) { return {k, 0, modifiers}; }
constexpr std::uint8_t Shift = ShiftModifier, Ctrl = ControlModifier, Alt = AltModifier;

struct Good {
    const char* text;
    std::vector<KeyStroke> strokes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Good;
// without it a failing row is printed as raw bytes.
void PrintTo(const Good& g, std::ostream* os) { *os << '"' << g.text << '"'; }

class GoodNotation : public ::testing::TestWithParam<Good> {};

TEST_P(GoodNotation, GivesTheseKeys) {
    const ParsedKeys parsed = ParseKeyNotation(GetParam().text);
    // The streamed text is evaluated only on failure, so the error is not read after a good parse.
    ASSERT_TRUE(parsed.ok()) << static_cast<int>(parsed.error->what) << " at " << parsed.error->position;
    EXPECT_EQ(parsed.strokes, GetParam().strokes);
}

// A modifier reaches one key, one repeated key or one group, and nested groups add theirs: in
// "^(a+(b)c)d" b gets Ctrl and Shift, c is back to Ctrl alone, d has none. Braces turn a special
// character into itself, so "~" is Enter but "{~}" is a tilde. Key names ignore case, as {enter}
// shows.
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
    // The limit is on the value, not on the number of digits, so a leading zero does no harm.
    EXPECT_EQ(ParseKeyNotation("{a 255}").strokes.size(), 255u);
    EXPECT_EQ(ParseKeyNotation("{a 0255}").strokes.size(), 255u);
}

using What = KeyProblem::What;

struct Bad {
    const char* text;
    // Counted from 1 in characters, not bytes: in "ä{ÄÖ}" the ä is 1, the brace 2 and the name
    // starts at 3.
    std::size_t position;
    What what;
    std::string name = {};  // of an unknown key
};

void PrintTo(const Bad& b, std::ostream* os) { *os << '"' << b.text << '"'; }

class BadNotation : public ::testing::TestWithParam<Bad> {};

TEST_P(BadNotation, NamesThePositionAndWhatIsWrong) {
    const ParsedKeys parsed = ParseKeyNotation(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.strokes.empty()) << "nothing of a bad string is typed";
    EXPECT_EQ(parsed.error->position, GetParam().position);
    EXPECT_EQ(parsed.error->what, GetParam().what);
    EXPECT_EQ(parsed.error->text, GetParam().name);
}

// Unknown names and bad counts are reported where the name or count should start, unclosed braces
// and groups where they open. The first character after a brace is taken as the key, even a
// closing brace, so "{}" is still unclosed while "{}}" types one. Of several modifiers without a
// key the first is named: "%^" reports Alt at 1. The twenty-digit count exceeds 64 bits and must
// be out of range, not wrap to a small number.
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
                      Bad{"C++", 2, What::ShiftWithoutKey},
                      Bad{"%^", 1, What::AltWithoutKey},
                      Bad{"{a 256}", 4, What::RepeatOutOfRange},
                      Bad{"{a 0}", 4, What::RepeatOutOfRange},
                      Bad{"{a 99999999999999999999}", 4, What::RepeatOutOfRange},
                      Bad{"{a x}", 4, What::RepeatNotANumber},
                      Bad{"{a }", 4, What::RepeatNotANumber},
                      Bad{"{a 3 }", 4, What::RepeatNotANumber},
                      Bad{"ok\xC3", 3, What::InvalidUtf8},
                      Bad{"\xED\xA0\x80", 1, What::InvalidUtf8},
                      Bad{"\xC0\xAF", 1, What::InvalidUtf8}));

TEST(KeyNotation, TypableKeysRefuseControlCharacters) {
    const ParsedKeys bell = ParseTypableKeys("ab{\x07}");
    ASSERT_FALSE(bell.ok());
    EXPECT_EQ(*bell.error, (KeyProblem{.what = What::ControlCharacter, .position = 4, .character = 7}));
    // Tab, line feed and carriage return are the control characters that become keys, and a
    // modifier before one still applies: "+\r" is Shift+Enter.
    const ParsedKeys tab = ParseTypableKeys("a\tb\n+\r");
    ASSERT_TRUE(tab.ok());
    EXPECT_EQ(tab.strokes, (std::vector<KeyStroke>{Char('a'), Named(NamedKey::Tab), Char('b'),
                                                    Named(NamedKey::Enter), Named(NamedKey::Enter, Shift)}));
    EXPECT_FALSE(ParseTypableKeys("{BAD}").ok()) << "notation is still checked";
}

// Characters that type nothing visible are refused by kind and position:
// typed, they would change the receiver's text unseen.
TEST(KeyNotation, TypableKeysRefuseInvisibleCharacters) {
    struct Case {
        std::string text;
        std::size_t position;
        char32_t character;
        InvisibleKind kind;
    };
    for (const Case& c : {Case{"7\u200B8", 2, 0x200B, InvisibleKind::ZeroWidthSpace},
                          Case{"\u202E123", 1, 0x202E, InvisibleKind::DirectionEmbeddingOrOverride},
                          Case{"\uFEFF7", 1, 0xFEFF, InvisibleKind::ZeroWidthNoBreakSpace},
                          Case{"12\u2028", 3, 0x2028, InvisibleKind::LineSeparator}}) {
        const ParsedKeys parsed = ParseTypableKeys(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        // The kind travels in the problem's numeric code field, hence the cast.
        EXPECT_EQ(*parsed.error, (KeyProblem{.what = What::InvisibleCharacter,
                                             .position = c.position,
                                             .character = c.character,
                                             .code = static_cast<std::int64_t>(c.kind)}));
    }
    EXPECT_TRUE(ParseTypableKeys("é€ñ 7").ok()) << "visible characters are typed";
}

// A key string types at most MaxTypedKeys keys, counted after repeats.
TEST(KeyNotation, TypableKeysAreBounded) {
    EXPECT_TRUE(ParseTypableKeys("{1 32}").ok());
    // Each repeat is within its own limit of 255, so the notation is good and only the total is
    // refused. The count is the full 255 + 255 = 510, not the point where 32 was passed.
    const ParsedKeys long_ = ParseTypableKeys("{1 255}{2 255}");
    ASSERT_FALSE(long_.ok());
    EXPECT_EQ(*long_.error, (KeyProblem{.what = What::TooManyKeys, .count = 510, .limit = 32}));
    EXPECT_FALSE(ParseTypableKeys(std::string(33, '7')).ok());
}

// A problem with one stroke names a named key by its notation, not as a
// character.
TEST(KeyNotation, StrokeProblemsNameTheCharacterOrTheKey) {
    EXPECT_EQ(StrokeProblem(What::LayoutLacksKey, {NamedKey::Character, U'\u00E4'}),
              (KeyProblem{.what = What::LayoutLacksKey, .character = U'\u00E4'}));
    EXPECT_EQ(StrokeProblem(What::LayoutLacksKey, {NamedKey::Backspace, 0}),
              (KeyProblem{.what = What::LayoutLacksKey, .text = "BACKSPACE"}));
    // The modifier is left out of the name: Shift+Enter is still reported as ENTER.
    EXPECT_EQ(StrokeProblem(What::NoFreeKeyFor, {NamedKey::Enter, 0, ShiftModifier}),
              (KeyProblem{.what = What::NoFreeKeyFor, .text = "ENTER"}));
}

// Whatever the text, the parser ends with keys or an error, never a crash.
TEST(KeyNotation, SurvivesArbitraryText) {
    // Drawn byte by byte, so the two bytes of ä often come apart and give broken UTF-8; 0xFF is
    // never valid in it.
    const std::string alphabet = "{}()+^%~ aZ09\xC3\xA4\xFF";
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        const ParsedKeys parsed = ParseKeyNotation(text);
        if (!parsed.ok()) {
            EXPECT_GE(parsed.error->position, 1u) << text;
            // The byte length bounds a position counted in characters, since a character takes at
            // least one byte.
            EXPECT_LE(parsed.error->position, text.size()) << text;
        }
    }
    // Deep nesting must end in an error too; a parser that recursed once per group without a bound
    // could run out of stack here.
    EXPECT_TRUE(ParseKeyNotation(std::string(100000, '(')).error.has_value());
}

}  // namespace
}  // namespace kalvero

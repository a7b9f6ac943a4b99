#include "platform/portable/key_notation.h"

#include <gtest/gtest.h>

#include <random>

namespace kalvero {
namespace {

KeyStroke Char(char32_t c, std::uint8_t modifiers = NoModifier) { return {NamedKey::Character, c, modifiers}; }
KeyStroke Named(NamedKey k, std::uint8_t modifiers = NoModifier) { return {k, 0, modifiers}; }
constexpr std::uint8_t Shift = ShiftModifier, Ctrl = ControlModifier, Alt = AltModifier;

struct Good {
    const char* text;
    std::vector<KeyStroke> strokes;
};

void PrintTo(const Good& g, std::ostream* os) { *os << '"' << g.text << '"'; }

class GoodNotation : public ::testing::TestWithParam<Good> {};

TEST_P(GoodNotation, GivesTheseKeys) {
    const ParsedKeys parsed = ParseKeyNotation(GetParam().text);
    ASSERT_TRUE(parsed.ok()) << parsed.error->Describe();
    EXPECT_EQ(parsed.strokes, GetParam().strokes);
}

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
    EXPECT_EQ(ParseKeyNotation("{a 0255}").strokes.size(), 255u);
}

struct Bad {
    const char* text;
    std::size_t position;
    const char* reason;
};

void PrintTo(const Bad& b, std::ostream* os) { *os << '"' << b.text << '"'; }

class BadNotation : public ::testing::TestWithParam<Bad> {};

TEST_P(BadNotation, NamesThePositionAndTheReason) {
    const ParsedKeys parsed = ParseKeyNotation(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.strokes.empty()) << "nothing of a bad string is typed";
    EXPECT_EQ(parsed.error->position, GetParam().position);
    EXPECT_TRUE(parsed.error->reason.starts_with(GetParam().reason)) << parsed.error->reason;
}

INSTANTIATE_TEST_SUITE_P(
    KeyNotation, BadNotation,
    ::testing::Values(Bad{"ab{FOO}", 4, "unknown key name FOO (the names are"},
                      Bad{"{F17}", 2, "unknown key name F17"},
                      Bad{"ä{ÄÖ}", 3, "unknown key name ÄÖ"},
                      Bad{"{", 1, "{ starts a key name, as in {ENTER}, and is not closed; for a brace write {{}"},
                      Bad{"x{R", 2, "{ starts a key name, as in {ENTER}, and is not closed; for a brace write {{}"},
                      Bad{"{}", 1, "{ starts a key name, as in {ENTER}, and is not closed; for a brace write {{}"},
                      Bad{"{a 3", 1, "{ starts a key name, as in {ENTER}, and is not closed; for a brace write {{}"},
                      Bad{"a}", 2, "} closes no key name; for a brace write {}}"},
                      Bad{"a)", 2, ") closes no group; for a parenthesis write {)}"},
                      Bad{"+(ab", 2, "( starts a group for a modifier, as in +(ab), and is not closed; for a parenthesis write {(}"},
                      Bad{"((a)", 1, "( starts a group for a modifier, as in +(ab), and is not closed; for a parenthesis write {(}"},
                      Bad{"a+", 2, "+ holds Shift for the next key, and none follows; for a plus sign write {+}"},
                      Bad{"(a^)", 3, "^ holds Ctrl for the next key, and none follows; for a caret write {^}"},
                      Bad{"C++", 2, "+ holds Shift"},
                      Bad{"%^", 1, "% holds Alt for the next key, and none follows; for a percent sign write {%}"},
                      Bad{"{a 256}", 4, "repeat count must be 1 to 255"},
                      Bad{"{a 0}", 4, "repeat count must be 1 to 255"},
                      Bad{"{a 99999999999999999999}", 4, "repeat count must be 1 to 255"},
                      Bad{"{a x}", 4, "repeat count is not a number"},
                      Bad{"{a }", 4, "repeat count is not a number"},
                      Bad{"{a 3 }", 4, "repeat count is not a number"},
                      Bad{"ok\xC3", 3, "not valid UTF-8"},
                      Bad{"\xED\xA0\x80", 1, "not valid UTF-8"},
                      Bad{"\xC0\xAF", 1, "not valid UTF-8"}));

TEST(KeyNotation, DescribesAnErrorForTheUser) {
    EXPECT_EQ(ParseKeyNotation("ab{FOO}").error->Describe(),
              "position 4: unknown key name FOO (the names are ENTER, TAB, ESC, BACKSPACE or BS, DELETE or DEL, "
              "INSERT, HOME, END, PGUP, PGDN, UP, DOWN, LEFT, RIGHT, SPACE and F1 to F16)");
}

TEST(KeyNotation, TypableKeysRefuseControlCharacters) {
    const ParsedKeys bell = ParseTypableKeys("ab{\x07}");
    ASSERT_FALSE(bell.ok());
    EXPECT_EQ(bell.error->Describe(), "position 4: the control character U+0007 cannot be typed");
    const ParsedKeys tab = ParseTypableKeys("a\tb\n+\r");
    ASSERT_TRUE(tab.ok());
    EXPECT_EQ(tab.strokes, (std::vector<KeyStroke>{Char('a'), Named(NamedKey::Tab), Char('b'),
                                                    Named(NamedKey::Enter), Named(NamedKey::Enter, Shift)}));
    EXPECT_FALSE(ParseTypableKeys("{BAD}").ok()) << "notation is still checked";
}

// Characters that type nothing visible are refused by name and position:
// typed, they would change the receiver's text unseen.
TEST(KeyNotation, TypableKeysRefuseInvisibleCharacters) {
    for (const auto& [text, said] : std::vector<std::pair<std::string, std::string>>{
             {"7\u200B8", "position 2: the invisible character U+200B (zero width space) would be typed unseen; "
                          "delete it"},
             {"\u202E123", "position 1: the invisible character U+202E (direction embedding or override) would be "
                           "typed unseen; delete it"},
             {"\uFEFF7", "position 1: the invisible character U+FEFF (zero width no-break space) would be typed "
                         "unseen; delete it"},
             {"12\u2028", "position 3: the invisible character U+2028 (line separator) would be typed unseen; "
                          "delete it"},
         }) {
        const ParsedKeys parsed = ParseTypableKeys(text);
        ASSERT_FALSE(parsed.ok()) << said;
        EXPECT_EQ(parsed.error->Describe(), said);
    }
    EXPECT_TRUE(ParseTypableKeys("é€ñ 7").ok()) << "visible characters are typed";
}

// A key string types at most MaxTypedKeys keys, counted after repeats.
TEST(KeyNotation, TypableKeysAreBounded) {
    EXPECT_TRUE(ParseTypableKeys("{1 32}").ok());
    const ParsedKeys long_ = ParseTypableKeys("{1 255}{2 255}");
    ASSERT_FALSE(long_.ok());
    EXPECT_EQ(long_.error->Describe(),
              "the text types 510 keys; at most 32 are typed, so that a trigger's keys keep to its second");
    EXPECT_FALSE(ParseTypableKeys(std::string(33, '7')).ok());
}

// Messages name a named key by its notation, not as a character.
TEST(KeyNotation, DescribesStrokesForMessages) {
    EXPECT_EQ(DescribeStroke({NamedKey::Character, U'\u00E4'}), "the character U+00E4");
    EXPECT_EQ(DescribeStroke({NamedKey::F16, 0}), "the key {F16}");
    EXPECT_EQ(DescribeStroke({NamedKey::Backspace, 0}), "the key {BACKSPACE}");
    EXPECT_EQ(DescribeStroke({NamedKey::Enter, 0, ShiftModifier}), "the key {ENTER}");
}

// Whatever the text, the parser ends with keys or an error, never a crash.
TEST(KeyNotation, SurvivesArbitraryText) {
    const std::string alphabet = "{}()+^%~ aZ09\xC3\xA4\xFF";
    std::mt19937 random(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        const ParsedKeys parsed = ParseKeyNotation(text);
        if (!parsed.ok()) {
            EXPECT_GE(parsed.error->position, 1u) << text;
            EXPECT_LE(parsed.error->position, text.size()) << text;
        }
    }
    EXPECT_TRUE(ParseKeyNotation(std::string(100000, '(')).error.has_value());
}

}  // namespace
}  // namespace kalvero

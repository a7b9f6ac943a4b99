// The catalogues built into the program, the choice of language, and the
// filling of placeholders; the words of what the way of typing found.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/built_in_catalogues.h"
#include "app/catalogue.h"
#include "app/report_words.h"
#include "app/words.h"
#include "platform/portable/key_notation.h"

namespace kalvero {
namespace {

// Every test leaves the program speaking English, as it starts.
class Words : public ::testing::Test {
protected:
    void TearDown() override { ChooseLanguage({}); }
};

TEST_F(Words, GermanAndFrenchAreBuiltIn) {
    EXPECT_EQ(BuiltInLanguages(), (std::vector<std::string>{"de", "fr"}));
    for (const BuiltInCatalogue& catalogue : BuiltInCatalogues)
        EXPECT_TRUE(Catalogue(catalogue.bytes).Valid()) << catalogue.language;
}

// As gettext's programs choose: the list in LANGUAGE first, then the
// locale for messages; a language without a catalogue passes to the next,
// and English, being built in, ends the search.
TEST_F(Words, TheLanguageFollowsTheUsersSettings) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string chosen;
    };
    for (const Case& c : {
             Case{{{"LANG", "de_DE.UTF-8"}}, "de"},
             Case{{{"LANG", "fr_CA.UTF-8"}}, "fr"},
             Case{{{"LANG", "de_AT.UTF-8@euro"}}, "de"},
             Case{{{"LANG", "ja_JP.UTF-8"}}, ""},
             Case{{{"LANG", "en_US.UTF-8"}}, ""},
             Case{{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
             Case{{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, ""},
             Case{{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:fr:de"}}, "fr"},
             Case{{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en"}}, ""},
             Case{{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en:fr"}}, ""},
             // A C locale asks for the program's own words, whatever LANGUAGE says.
             Case{{{"LANG", "C"}, {"LANGUAGE", "de"}}, ""},
             Case{{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, ""},
             Case{{}, ""},
         }) {
        const auto get = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ChooseLanguage(PosixPreferredLanguages(get)), c.chosen)
            << ::testing::PrintToString(c.environment);
    }
    // Windows names its languages "de-DE".
    EXPECT_EQ(ChooseLanguage({"ja-JP", "fr-FR", "de-DE"}), "fr");
}

TEST_F(Words, PlaceholdersAreFilledByNameWhereverTheTranslationPutsThem) {
    ChooseLanguage({"de_DE"});
    EXPECT_EQ(Tr("Recording armed: {times}", {{"times", "x"}}), "Aufnahme aktiviert: x");
    ChooseLanguage({});
    EXPECT_EQ(Tr("{earlier} or {last}", {{"last", "B"}, {"earlier", "A"}}), "A or B");
    // A value is put in as it is: braces in it are not filled again, and
    // key names of the notation are left alone.
    EXPECT_EQ(Tr("Recording: {recording}", {{"recording", "{recording} {ENTER}"}}), "Recording: {recording} {ENTER}");
    EXPECT_EQ(Tr("Example: {command}", {}), "Example: {command}");
    EXPECT_EQ(Tr("a message no catalogue has"), "a message no catalogue has");
}

// Every message of the template has a German and a French translation
// with the same placeholders (the build checks that); here, that the
// program finds them.
TEST_F(Words, TheCatalogueIsReadAsMsgfmtWroteIt) {
    for (const std::string language : {"de", "fr"}) {
        ChooseLanguage({language});
        EXPECT_NE(Tr("closed by the user"), "closed by the user") << language;
        EXPECT_NE(KeyProblemWords({KeyProblem::What::NoFocus}), "no window had the keyboard focus") << language;
    }
}

// A catalogue cut short, or pointing outside itself, finds nothing and
// reads nothing beyond its bytes.
TEST_F(Words, ABrokenCatalogueFindsNothing) {
    const std::string_view german = BuiltInCatalogues[0].bytes;
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{20}, std::size_t{28}, german.size() / 2}) {
        const std::string cut(german.substr(0, length));
        const Catalogue catalogue(cut);
        EXPECT_FALSE(catalogue.Find("closed by the user")) << length;
    }
    // Every entry of the English table pointing far beyond the end.
    std::string bent(german);
    const auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bent[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(bent[at + 1])) << 8;
    };
    const std::size_t count = word(8), table = word(12);
    for (std::size_t entry = 0; entry < count; ++entry) bent[table + entry * 8 + 7] = '\x7f';
    EXPECT_FALSE(Catalogue(bent).Find("closed by the user"));
    EXPECT_FALSE(Catalogue("not a catalogue at all").Valid());
}

// What the way of typing found, in English: each problem with its values,
// a position in front where it has one.
TEST_F(Words, KeyProblemsAreWordedWithTheirValues) {
    using What = KeyProblem::What;
    struct Case {
        KeyProblem problem;
        std::string said;
    };
    for (const Case& c : {
             Case{{.what = What::UnknownKeyName, .position = 4, .text = "FOO"},
                  "position 4: unknown key name FOO (the names are ENTER, TAB, ESC, BACKSPACE or BS, DELETE or DEL, "
                  "INSERT, HOME, END, PGUP, PGDN, UP, DOWN, LEFT, RIGHT, SPACE and F1 to F16)"},
             Case{{.what = What::ShiftWithoutKey, .position = 2},
                  "position 2: + holds Shift for the next key, and none follows; for a plus sign write {+}"},
             Case{{.what = What::ControlCharacter, .position = 4, .character = 7},
                  "position 4: the control character U+0007 cannot be typed"},
             Case{{.what = What::ControlCharacter, .position = 2, .character = '\t'},
                  "position 2: the control character U+0009 cannot be typed; write {TAB} for Tab and {ENTER} for "
                  "Enter"},
             Case{{.what = What::InvisibleCharacter,
                   .position = 1,
                   .character = 0xFE0F,
                   .code = static_cast<std::int64_t>(InvisibleKind::VariationSelector)},
                  "position 1: the invisible character U+FE0F (variation selector) would be typed unseen; delete it"},
             Case{{.what = What::InvisibleCharacter,
                   .position = 2,
                   .character = 0x200B,
                   .code = static_cast<std::int64_t>(InvisibleKind::ZeroWidthSpace)},
                  "position 2: the invisible character U+200B (zero width space) would be typed unseen; delete it"},
             Case{{.what = What::TooManyKeys, .count = 510, .limit = 32},
                  "the text types 510 keys; at most 32 are typed, so that a trigger's keys keep to its second"},
             Case{{.what = What::LayoutLacksKey, .character = U'ä'},
                  "the keyboard layout has no key for the character U+00E4 (ä)"},
             Case{{.what = What::NoFreeKeyFor, .text = "F16"}, "no free key left to type the key {F16}"},
             Case{{.what = What::NoFreeKeys, .text = "ŋ ŧ", .count = 2},
                  "no free key was left for 2 characters: ŋ ŧ"},
             Case{{.what = What::XServerRefused, .code = 2}, "the X server refused the keys (error 2)"},
             Case{{.what = What::LockWaitedOut, .count = 2000},
                  "another Kalvero was typing for more than 2 s, so these keys went without waiting for it and may "
                  "have mixed with its keys"},
             Case{{.what = What::LockWaitedOut, .count = 20},
                  "another Kalvero was typing for more than 20 ms, so these keys went without waiting for it and may "
                  "have mixed with its keys"},
             Case{{.what = What::HigherRightsProgram, .text = "DScaler.exe"},
                  "Windows drops Kalvero's keys to DScaler.exe, which runs with higher rights (as administrator): "
                  "start Kalvero as administrator too"},
             Case{{.what = What::SendInputShort, .count = 3, .limit = 8, .code = 5},
                  "SendInput typed 3 of 8 key events (error 5)"},
         }) {
        EXPECT_EQ(KeyProblemWords(c.problem), c.said);
    }
    EXPECT_EQ(KeyProblemsWords({{What::NoFocus}, {.what = What::LockWaitedOut, .count = 2000}}).find(
                  "no window had the keyboard focus; another Kalvero"),
              0u);
}

// What the desktop did with the request to stay awake: a chain reads as
// what could not be asked, and then what was asked instead.
TEST_F(Words, KeepAwakeProblemsReadInOrder) {
    using What = AwakeProblem::What;
    EXPECT_EQ(AwakeProblemsWords({{What::NoSessionBus}, {What::NoSystemBus}}),
              "no desktop portal (no session bus), and there is no system bus to reach logind");
    EXPECT_EQ(AwakeProblemsWords({{What::IdleByDesktopSleepByNothing}, {What::LogindDidNotAnswer, "Timeout"}}),
              "the desktop keeps the session from going idle, but nothing keeps the computer from sleeping: logind did "
              "not answer: Timeout");
    EXPECT_EQ(AwakeProblemsWords({{What::WindowsRefused, {}, 87}}),
              "Windows refused to keep the computer awake (error 87)");
}

}  // namespace
}  // namespace kalvero

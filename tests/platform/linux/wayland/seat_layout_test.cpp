// The user's layout as the Wayland desktop hands it over: which characters
// it can type, and under which keysym, for the ways of typing that type in
// it.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>

#include "platform/portable/key_notation.h"
#include "platform/linux/wayland/seat_layout.h"

namespace kalvero {
namespace {

// A layout as a compositor would send it: compiled from its names and
// written out by xkbcommon.
std::unique_ptr<SeatLayout> Layout(const char* name) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names = {"evdev", "pc105", name, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    auto layout = SeatLayout::FromText(text ? text : "");
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return layout;
}

std::vector<KeyStroke> Strokes(const char* keys) { return ParseTypableKeys(keys).strokes; }

TEST(SeatLayout, TellsWhichCharactersTheLayoutLacks) {
    struct Case {
        const char* layout;
        const char* keys;
        char32_t lacking;  // 0: all can be typed
    } cases[] = {
        {"us", "7R+x{F5}^{ENTER}", 0},
        {"us", "7ü", U'ü'},
        {"de", "7üß€", 0},  // € on AltGr+e
        {"de", "ñ", U'ñ'},
        {"us,ru", "Жжq7", 0},  // a second layout counts
        {"ru", "Жq", U'q'},
    };
    for (const Case& c : cases) {
        auto layout = Layout(c.layout);
        ASSERT_TRUE(layout->Known()) << c.layout;
        const auto lacking = layout->Lacking(Strokes(c.keys));
        if (c.lacking) {
            EXPECT_EQ(lacking, (KeyProblem{.what = KeyProblem::What::LayoutLacksKey, .character = c.lacking}))
                << c.layout << " " << c.keys;
        } else {
            EXPECT_FALSE(lacking) << c.layout << " " << c.keys << ": " << static_cast<std::uint32_t>(lacking->character);
        }
    }
}

// A desktop finds a key by the keysym its layout names it with: € is
// EuroSign there, not the Unicode keysym U20AC.
TEST(SeatLayout, GivesTheLayoutsOwnKeysymForACharacter) {
    auto german = Layout("de");
    EXPECT_EQ(german->KeySymFor(Strokes("€")[0]), 0x20acu);  // EuroSign
    EXPECT_EQ(german->KeySymFor(Strokes("ü")[0]), 0xfcu);    // udiaeresis
    auto russian = Layout("ru");
    EXPECT_EQ(russian->KeySymFor(Strokes("Ж")[0]), 0x6f6u);  // Cyrillic_ZHE
    EXPECT_EQ(russian->KeySymFor(Strokes("{F5}")[0]), 0xffc2u);
    EXPECT_FALSE(Layout("us")->KeySymFor(Strokes("ñ")[0]));
}

// Desktops that take key codes type in the first layout, with Shift and
// AltGr where the character needs them.
TEST(SeatLayout, PlacesKeysInTheFirstLayoutWithTheFewestLevels) {
    struct Case {
        const char* layout;
        const char* keys;
        LayoutKey key;
    } cases[] = {
        {"us", "r", {19, false, false}},  // KEY_R
        {"us", "R", {19, true, false}},
        {"us", "{F5}", {63, false, false}},
        {"us", "!", {2, true, false}},     // Shift+1
        {"de", "€", {18, false, true}},    // AltGr+E, not the Euro key past 255
        {"de", "@", {16, false, true}},    // AltGr+Q
        {"de", "z", {21, false, false}},   // where us has y
        {"us,ru", "q", {16, false, false}},
    };
    for (const Case& c : cases) {
        const auto place = Layout(c.layout)->Place(Strokes(c.keys)[0]);
        ASSERT_TRUE(place) << c.layout << " " << c.keys;
        EXPECT_EQ(place->code, c.key.code) << c.layout << " " << c.keys;
        EXPECT_EQ(place->shift, c.key.shift) << c.layout << " " << c.keys;
        EXPECT_EQ(place->level3, c.key.level3) << c.layout << " " << c.keys;
    }
    EXPECT_TRUE(Layout("de")->KeyOf(0xfe03));      // ISO_Level3_Shift
    EXPECT_EQ(Layout("us")->KeyOf(0xffe1), 42u);   // Shift_L
    // A second layout's characters are not typed by key code.
    EXPECT_EQ(Layout("us,ru")->LackingKey(Strokes("qЖ")),
              (KeyProblem{.what = KeyProblem::What::LayoutLacksKey, .character = U'Ж'}));
}

TEST(SeatLayout, WithoutALayoutEveryKeyIsTypedAsItself) {
    auto unknown = SeatLayout::FromText("not a keymap");
    EXPECT_FALSE(unknown->Known());
    EXPECT_FALSE(unknown->Lacking(Strokes("ñ€Ж")));
    EXPECT_EQ(unknown->KeySymFor(Strokes("€")[0]), 0x10020acu);
}

}  // namespace
}  // namespace kalvero

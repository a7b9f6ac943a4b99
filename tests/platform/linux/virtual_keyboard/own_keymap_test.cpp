// The virtual keyboard's own layout, read back by xkbcommon as a receiving
// application reads it: every key gives its character, with Shift where the
// place says so, and the modifier masks are the layout's.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "platform/linux/keys/keysym.h"
#include "platform/linux/virtual_keyboard/own_keymap.h"

namespace kalvero {
namespace {

struct Reader {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state{nullptr, xkb_state_unref};

    explicit Reader(const OwnKeymap::Compiled& compiled) {
        keymap.reset(xkb_keymap_new_from_string(context.get(), compiled.text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (keymap) state.reset(xkb_state_new(keymap.get()));
    }

    // What a receiver reads for the key, with the modifiers in `mask`.
    std::uint32_t KeySym(std::uint32_t code, std::uint32_t mask) {
        xkb_state_update_mask(state.get(), mask, 0, 0, 0, 0, 0);
        return xkb_state_key_get_one_sym(state.get(), code + 8);
    }
};

TEST(OwnKeymap, EveryCharacterArrivesAsItselfWithShiftOnlyForCapitals) {
    OwnKeymap keymap;
    // A capital first, its small letter after; a character with no case;
    // characters no Latin layout has; a named key.
    const std::uint32_t keysyms[] = {'R', 'r', 'S', '7', '+', 0xfc /* ü */, 0x10020ac /* € */, 0xf1 /* ñ */,
                                     0xdc /* Ü */, 0x1000416 /* Ж */, 0xff0d /* Return */, 0xffc2 /* F5 */};
    for (std::uint32_t keysym : keysyms) ASSERT_TRUE(keymap.Add(keysym));
    ASSERT_TRUE(keymap.Changed());
    const OwnKeymap::Compiled compiled = keymap.Compile();
    EXPECT_FALSE(keymap.Changed());
    Reader reader(compiled);
    ASSERT_TRUE(reader.state) << compiled.text;
    ASSERT_NE(compiled.shiftMask, 0u);
    ASSERT_NE(compiled.controlMask, 0u);
    ASSERT_NE(compiled.altMask, 0u);

    for (std::uint32_t keysym : keysyms) {
        const auto place = keymap.Find(keysym);
        ASSERT_TRUE(place) << std::hex << keysym;
        EXPECT_EQ(reader.KeySym(place->code, place->shifted ? compiled.shiftMask : 0), keysym) << std::hex << keysym;
    }
    // A letter and its capital share their key.
    EXPECT_EQ(keymap.Find('R')->code, keymap.Find('r')->code);
    EXPECT_TRUE(keymap.Find('R')->shifted);
    EXPECT_FALSE(keymap.Find('r')->shifted);
    // The modifier keys are the layout's modifiers.
    EXPECT_EQ(reader.KeySym(OwnKeymap::ShiftCode, 0), ShiftKeySym);
    EXPECT_EQ(reader.KeySym(OwnKeymap::ControlCode, 0), ControlKeySym);
    EXPECT_EQ(reader.KeySym(OwnKeymap::AltCode, 0), AltKeySym);
    EXPECT_EQ(reader.KeySym(OwnKeymap::AltCode, 1), MetaKeySym) << "Meta_L beside it, as on a PC layout";
}

TEST(OwnKeymap, AddingAKnownKeyChangesNothing) {
    OwnKeymap keymap;
    keymap.Add('a');
    keymap.Compile();
    EXPECT_TRUE(keymap.Add('A'));
    EXPECT_TRUE(keymap.Add('a'));
    EXPECT_FALSE(keymap.Changed());
    EXPECT_TRUE(keymap.Add('b'));
    EXPECT_TRUE(keymap.Changed());
}

// X applications read keycodes up to 255 only: a layout stops short of it,
// and what it holds still reads back.
TEST(OwnKeymap, RefusesKeysPastTheLastKeycode) {
    OwnKeymap keymap;
    std::uint32_t added = 0;
    for (std::uint32_t c = 0x4e00; keymap.Add(0x1000000 | c); ++c) ++added;  // CJK ideographs
    EXPECT_EQ(added + 3, 255u - 8u);
    EXPECT_FALSE(keymap.Find(0x1000000 | (0x4e00 + added)));
    const OwnKeymap::Compiled compiled = keymap.Compile();
    Reader reader(compiled);
    ASSERT_TRUE(reader.state);
    const auto last = keymap.Find(0x1000000 | (0x4e00 + added - 1));
    ASSERT_TRUE(last);
    EXPECT_EQ(reader.KeySym(last->code, 0), 0x1000000u | (0x4e00 + added - 1));
}

}  // namespace
}  // namespace kalvero

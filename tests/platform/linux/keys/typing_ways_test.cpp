// Which ways of typing are tried, and in which order, by what the desktop
// has and what KALVERO_KEYS names.
#include "platform/linux/keys/typing_ways.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

TEST(TypingWays, AreTriedInTheDesktopsOrderUnlessOneIsNamed) {
    using enum TypingWayKind;
    // Rows compare the exact list, so a missing way and a wrong order both fail. A recognised name
    // replaces the whole list, even with a way this desktop would not be offered otherwise:
    // virtual-keyboard without Wayland gives just that one. The name xtest gives XTest without
    // Wayland and XTestOnXWayland with it. Names match by case, and an unknown one such as uinput
    // leaves the desktop's usual order.
    struct Case {
        const char* forced;
        bool wayland;
        bool x11Display;
        std::vector<TypingWayKind> ways;
    };
    for (const Case& c : {
             Case{"", false, true, {XTest}},
             Case{"", true, true, {VirtualKeyboard, KdeFakeInput, Portal, XTestOnXWayland}},
             Case{"", true, false, {VirtualKeyboard, KdeFakeInput, Portal}},
             Case{"xtest", true, true, {XTestOnXWayland}},
             Case{"xtest", false, true, {XTest}},
             Case{"virtual-keyboard", false, true, {VirtualKeyboard}},
             Case{"kde-fake-input", true, true, {KdeFakeInput}},
             Case{"portal", true, false, {Portal}},
             Case{"Portal", true, false, {VirtualKeyboard, KdeFakeInput, Portal}},  // names no way
             Case{"uinput", false, true, {XTest}},
         }) {
        SCOPED_TRACE(std::string(c.forced) + (c.wayland ? " on Wayland" : " on X11") +
                     (c.x11Display ? " with an X display" : ""));
        EXPECT_EQ(TypingWaysInOrder(c.forced, c.wayland, c.x11Display), c.ways);
    }
}

}  // namespace
}  // namespace kalvero

/*
 * Lists the typing ways to try, by precedence: a recognised forced name first, then the lack of a
 * Wayland display, then the Wayland order.
 */
#include "platform/linux/keys/typing_ways.h"

namespace kalvero {

std::vector<TypingWayKind> TypingWaysInOrder(std::string_view forced, bool wayland, bool x11Display) {
    // Even when forced, the session decides the kind: on Wayland, XTest goes through XWayland.
    if (forced == "xtest") return {wayland ? TypingWayKind::XTestOnXWayland : TypingWayKind::XTest};
    if (forced == "virtual-keyboard") return {TypingWayKind::VirtualKeyboard};
    if (forced == "kde-fake-input") return {TypingWayKind::KdeFakeInput};
    if (forced == "portal") return {TypingWayKind::Portal};
    if (!wayland) return {TypingWayKind::XTest};
    std::vector<TypingWayKind> ways{TypingWayKind::VirtualKeyboard, TypingWayKind::KdeFakeInput, TypingWayKind::Portal};
    if (x11Display) ways.push_back(TypingWayKind::XTestOnXWayland);
    return ways;
}

}  // namespace kalvero

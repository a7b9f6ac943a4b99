#include "platform/linux/keys/typing_ways.h"

namespace kalvero {

std::vector<TypingWay> TypingWaysInOrder(std::string_view forced, bool wayland, bool x11Display) {
    if (forced == "xtest") return {wayland ? TypingWay::XTestOnXWayland : TypingWay::XTest};
    if (forced == "virtual-keyboard") return {TypingWay::VirtualKeyboard};
    if (forced == "kde-fake-input") return {TypingWay::KdeFakeInput};
    if (forced == "portal") return {TypingWay::Portal};
    if (!wayland) return {TypingWay::XTest};
    std::vector<TypingWay> ways{TypingWay::VirtualKeyboard, TypingWay::KdeFakeInput, TypingWay::Portal};
    if (x11Display) ways.push_back(TypingWay::XTestOnXWayland);
    return ways;
}

}  // namespace kalvero

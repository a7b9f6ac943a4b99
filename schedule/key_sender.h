// Types key strings into whatever window is active on the desktop.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvero {

// Why keys were not typed; empty when they were.
using KeyFailure = std::optional<std::string>;

class KeySender {
public:
    virtual ~KeySender() = default;

    // Takes a key string in the key notation. A string that is not valid
    // notation, or that the platform cannot type, is refused whole: nothing
    // of it is typed, and the reason comes back. Keys may be held back until
    // EndTick, but never reordered.
    virtual KeyFailure Send(std::string_view keys) = 0;

    // Everything sent since the last EndTick is typed now as one
    // uninterrupted run, so another instance typing in the same second
    // cannot come between our keys. Returns without waiting for the
    // receiving window to handle them.
    virtual KeyFailure EndTick() = 0;
};

}  // namespace kalvero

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
    // notation is refused whole at once: nothing of it is typed, and the
    // reason comes back. Keys are held back until EndTick, never reordered.
    virtual KeyFailure Send(std::string_view keys) = 0;

    // Everything sent since the last EndTick is typed now as one
    // uninterrupted run, so another instance typing in the same second
    // cannot come between our keys. A string sent that the platform cannot
    // type is left out whole, and the others are typed; the reasons come
    // back together. Returns without waiting for the receiving window to
    // handle the keys.
    virtual KeyFailure EndTick() = 0;

    // Where the last run went, when that cannot have been the TV
    // application: "the keys went to Kalvero's own window", "no window had
    // the keyboard focus". The keys are typed all the same.
    virtual std::optional<std::string> Misdirected() { return std::nullopt; }
};

}  // namespace kalvero

// What the channel box shows in its tooltip, and in its colour, when the
// keys it holds may not reach the TV application: keys that cannot be typed
// at all on this desktop, a channel text that is not valid key notation,
// and failures the schedule reported while typing. The presenter holds it
// for either window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "schedule/key_sender.h"

namespace kalvero {

class ChannelProblems {
public:
    // Why this desktop cannot take typed keys; empty when it can. Shown for
    // as long as the program runs.
    void SetKeysUnavailable(std::string_view reason);

    // How keys are typed here: not a problem, shown after them.
    void SetTypingWay(std::string_view way) { typingWay_ = way; }

    // Checks the channel text as it will be typed, as the user edits it:
    // its notation, then what `keys` can tell of typing it here.
    void CheckChannel(std::string_view text, const KeySender* keys = nullptr);

    // Failures reported by the schedule stay until the next arming.
    void AddFailure(std::string_view message);
    void ClearFailures();

    bool Any() const;

    // Every problem, one a line ("\n" between), in the order above, then
    // the way of typing.
    std::string Text() const;

private:
    std::string typingWay_;
    std::string keysUnavailable_;
    std::string notationProblem_;
    std::vector<std::string> failures_;
};

}  // namespace kalvero

// What the channel box shows in its tooltip, and in its colour. Red means
// the text now in the box cannot be typed: it is not valid key notation, or
// no keys can be typed on this desktop at all. The tooltip tells those, the
// failures of the last trigger with the time they happened, and, while the
// text is valid, how the notation is written. The presenter holds it for
// either window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "schedule/key_sender.h"

namespace kalvero {

// What the tooltip tells of the notation while the text is valid.
std::string NotationSummary();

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

    // Failures reported by the schedule stay until the next arming. `at` is
    // the time of day they happened, put in front; empty for a message that
    // tells its own.
    void AddFailure(std::string_view message, std::string_view at);
    void ClearFailures();

    // Why Enable refused the channel text: said of that text, so it goes
    // as soon as the text changes (or at the next arming).
    void SetRefusal(std::string_view message, std::string_view at);
    void ClearRefusal() { refusal_.clear(); }

    // Whether the text now in the box cannot be typed.
    bool Invalid() const;

    // Every problem, one a line ("\n" between), in the order above, then
    // the way of typing.
    std::string Text() const;

private:
    std::string typingWay_;
    std::string keysUnavailable_;
    std::string notationProblem_;
    std::vector<std::string> failures_;
    std::string refusal_;
};

}  // namespace kalvero

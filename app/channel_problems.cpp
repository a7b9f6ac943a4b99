/*
 * Collects what stands against typing the channel text and renders it as lines for the tooltip.
 * The setters store finished, translated text, and an empty string means no problem, so Invalid
 * and Text need only test for emptiness. Failures and a refusal are shown but do not make the text
 * invalid.
 */
#include "app/channel_problems.h"
#include "app/report_words.h"
#include "app/words.h"

#include "platform/portable/key_notation.h"

namespace kalvero {

std::string NotationSummary() {
    return Tr("Typed as written, before R. {ENTER} or ~ is Enter; {TAB}, {ESC}, {F5} and the like name keys; + Shift, "
              "^ Ctrl and % Alt hold for the next key; {+} {^} {%} {~} {(} {)} {{} {}} are those signs.\n"
              "Examples: 12~ types 1, 2 and Enter; ^{F5} types Ctrl+F5.");
}

void ChannelProblems::SetKeysUnavailable(std::string_view reason) {
    keysUnavailable_ = reason.empty() ? std::string() : Tr("Keys cannot be typed: {reason}", {{"reason", reason}});
}

// Replaces the last result, so valid text clears it. A refusal stays: whoever reports the changed
// text must call ClearRefusal as well.
void ChannelProblems::CheckChannel(std::string_view text, const KeySender* keys) {
    const ParsedKeys parsed = ParseTypableKeys(text);
    notationProblem_ = parsed.ok() ? std::string() : KeyProblemWords(*parsed.error);
    // Where no key can be typed, that is said once, above.
    if (notationProblem_.empty() && keysUnavailable_.empty() && keys) {
        // Asked only about text that parses; with null `keys` the notation alone is checked.
        if (const KeyFailure failure = keys->Check(text)) notationProblem_ = KeyProblemsWords(*failure);
    }
}

namespace {

std::string At(std::string_view message, std::string_view at) {
    return at.empty() ? std::string(message) : Tr("At {time}: {message}", {{"time", at}, {"message", message}});
}

}  // namespace

void ChannelProblems::AddFailure(std::string_view message, std::string_view at) {
    failures_.push_back(At(message, at));
}

void ChannelProblems::ClearFailures() {
    failures_.clear();
    refusal_.clear();
}

void ChannelProblems::SetRefusal(std::string_view message, std::string_view at) { refusal_ = At(message, at); }

bool ChannelProblems::Invalid() const { return !keysUnavailable_.empty() || !notationProblem_.empty(); }

std::string ChannelProblems::Text() const {
    std::string text;
    // The line break goes in front of every line but the first, so the text neither starts nor
    // ends with one.
    const auto add = [&](const std::string& line) {
        if (line.empty()) return;
        if (!text.empty()) text += '\n';
        text += line;
    };
    add(keysUnavailable_);
    add(notationProblem_);
    add(refusal_);
    for (const std::string& failure : failures_) add(failure);
    if (notationProblem_.empty()) add(NotationSummary());
    add(typingWay_);
    return text;
}

}  // namespace kalvero

#include "app/channel_problems.h"

#include "platform/portable/key_notation.h"

namespace kalvero {

void ChannelProblems::SetKeysUnavailable(std::string_view reason) {
    keysUnavailable_ = reason.empty() ? std::string() : "Keys cannot be typed: " + std::string(reason);
}

void ChannelProblems::CheckChannel(std::string_view text, const KeySender* keys) {
    const ParsedKeys parsed = ParseTypableKeys(text);
    notationProblem_ = parsed.ok() ? std::string() : parsed.error->Describe();
    // Where no key can be typed, that is said once, above.
    if (notationProblem_.empty() && keysUnavailable_.empty() && keys) notationProblem_ = keys->Check(text).value_or("");
}

namespace {

std::string At(std::string_view message, std::string_view at) {
    return at.empty() ? std::string(message) : "At " + std::string(at) + ": " + std::string(message);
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
    const auto add = [&](const std::string& line) {
        if (line.empty()) return;
        if (!text.empty()) text += '\n';
        text += line;
    };
    add(keysUnavailable_);
    add(notationProblem_);
    add(refusal_);
    for (const std::string& failure : failures_) add(failure);
    if (notationProblem_.empty()) add(std::string(NotationSummary));
    add(typingWay_);
    return text;
}

}  // namespace kalvero

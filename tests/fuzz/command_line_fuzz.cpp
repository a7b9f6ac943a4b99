// Arbitrary argument vectors (the bytes split at each NUL, invalid UTF-8
// included) through the command line reader and what answers without a
// window: it never crashes or hangs, every refusal has a status and a
// reason on one line, and whatever opens the window holds only what the
// boxes can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/portable/utf8.h"

namespace {

bool FitsABox(const std::optional<std::string>& text) {
    if (!text) return true;
    const kalvero::DecodedText decoded = kalvero::DecodeUtf8(*text);
    return !decoded.invalidAt && decoded.codePoints.size() <= kalvero::BoxTextLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    const kalvero::CommandLine line = kalvero::ReadCommandLine(arguments);
    std::string said;
    bool error = false;
    int answers = 0;
    const std::optional<int> status = kalvero::AnswerWithoutWindow(line, [&](const std::string& text, bool toErrors) {
        said += text;
        error = toErrors;
        ++answers;
    });
    using Asks = kalvero::CommandLine::Asks;
    switch (line.asks) {
        case Asks::Mistake:
            if (line.mistake.empty() || line.mistake.find('\n') != std::string::npos) std::abort();
            if (status != 2 || !error || said.find(line.mistake) == std::string::npos) std::abort();
            break;
        case Asks::Help:
        case Asks::Version:
            if (status != 0 || error || said.empty()) std::abort();
            break;
        case Asks::Window:
            if (status || answers || !line.mistake.empty()) std::abort();
            if (!FitsABox(line.start) || !FitsABox(line.channel) || !FitsABox(line.stop)) std::abort();
            break;
    }
    return 0;
}

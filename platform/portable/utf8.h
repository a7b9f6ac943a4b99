// UTF-8 to code points and back, for key strings and window texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

struct DecodedText {
    std::vector<char32_t> codePoints;
    // 1-based character position of the first invalid byte sequence.
    std::optional<std::size_t> invalidAt;
};

DecodedText DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view codePoints);

// "U+00E4": how messages name a character.
std::string CodePointName(char32_t codePoint);

}  // namespace kalvero

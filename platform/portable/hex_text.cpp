/*
 * Turns bytes into pairs of lowercase hex digits and back, both ways through one digit table.
 */
#include "platform/portable/hex_text.h"

namespace kalvero {

namespace {

constexpr std::string_view Digits = "0123456789abcdef";

}  // namespace

std::string HexOf(std::string_view bytes) {
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, a byte from 0x80 up would otherwise shift to a negative index.
        const auto c = static_cast<unsigned char>(byte);
        hex += Digits[c >> 4];
        hex += Digits[c & 15];
    }
    return hex;
}

std::optional<std::string> BytesOfHex(std::string_view hex) {
    if (hex.size() % 2 || hex.find_first_not_of(Digits) != std::string_view::npos) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // A digit's place in the table is its value: "7b" gives 7 * 16 + 11 = 123.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(Digits.find(hex[i]) * 16U + Digits.find(hex[i + 1]));
    return bytes;
}

}  // namespace kalvero

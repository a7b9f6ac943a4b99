// Bytes as lowercase hexadecimal digits and back: text of any kind carried
// where only letters and digits survive (a restart command, a line of the
// instances' board).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvero {

// "7{" as "377b".
std::string HexOf(std::string_view bytes);
// Nothing for a text that is not an even run of lowercase hex digits.
std::optional<std::string> BytesOfHex(std::string_view hex);

}  // namespace kalvero

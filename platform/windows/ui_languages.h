// The languages the user chose for Windows' own words.
#pragma once

#include <string>
#include <vector>

namespace kalvero {

// Most preferred first, as Windows names them ("de-DE", "en-US"); empty
// where Windows cannot tell.
std::vector<std::string> UserInterfaceLanguages();

}  // namespace kalvero

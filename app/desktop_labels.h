// A label of a dialog the desktop shows for Kalvero (GNOME's question
// whether Kalvero may type), in the words the user sees on it: its
// translation from the desktop's own catalogue for the language Kalvero
// speaks, where one is installed, else the English label. Quoted so, a
// tooltip names the switch and the button the user must find.
#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// `english` as the catalogue `domain` in `localeFolder` translates it for
// `language` ("de", "fr_CA"; its base language is tried too), without a
// mnemonic's underscore ("_Share" reads "Share").
std::string DesktopLabel(std::string_view localeFolder, std::string_view domain, std::string_view language,
                         std::string_view english);

}  // namespace kalvero

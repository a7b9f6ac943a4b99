// The labels of a dialog the desktop shows for Kalvero (GNOME's question
// whether Kalvero may type), in the words the user sees on it: their
// translations from the desktop's own catalogue for the language Kalvero
// speaks, where one is installed, else the English labels. Quoted so, a
// tooltip names the switch and the button the user must find.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/catalogue.h"

namespace kalvero {

class DesktopLabels {
public:
    // The catalogue `domain` in `localeFolder` for `language` ("de",
    // "fr_CA"; its base language where the region has none), read once.
    DesktopLabels(std::string_view localeFolder, std::string_view domain, std::string_view language);
    DesktopLabels(const DesktopLabels&) = delete;
    DesktopLabels& operator=(const DesktopLabels&) = delete;

    // `english` as the catalogue translates it, without a mnemonic's
    // underscore ("_Share" reads "Share").
    std::string Label(std::string_view english) const;

private:
    std::string bytes_;  // the catalogue's, which it reads where they lie
    std::optional<Catalogue> catalogue_;
};

}  // namespace kalvero

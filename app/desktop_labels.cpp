#include "app/desktop_labels.h"

#include <fstream>
#include <optional>
#include <vector>

#include "app/catalogue.h"

namespace kalvero {

namespace {

// A catalogue larger than this is not one a desktop ships for a dialog.
constexpr std::streamsize LargestCatalogue = 8 * 1024 * 1024;

std::string WithoutMnemonic(std::string_view label) {
    std::string shown;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '_' && i + 1 < label.size() && label[i + 1] != '_') continue;
        shown += label[i];
        if (label[i] == '_') ++i;  // "__" is an underscore itself
    }
    return shown;
}

std::optional<std::string> Translated(const std::string& path, std::string_view english) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(LargestCatalogue) + 1);
    file.read(bytes.data(), LargestCatalogue + 1);
    if (file.gcount() > LargestCatalogue) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    const Catalogue catalogue(bytes);
    const std::optional<std::string_view> found = catalogue.Find(english);
    if (!found) return std::nullopt;
    return std::string(*found);
}

}  // namespace

std::string DesktopLabel(std::string_view localeFolder, std::string_view domain, std::string_view language,
                         std::string_view english) {
    std::vector<std::string> languages;
    if (!language.empty()) {
        languages.emplace_back(language);
        if (const std::size_t region = language.find_first_of("_@."); region != std::string_view::npos)
            languages.emplace_back(language.substr(0, region));
    }
    for (const std::string& name : languages) {
        const std::string path =
            std::string(localeFolder) + "/" + name + "/LC_MESSAGES/" + std::string(domain) + ".mo";
        if (const std::optional<std::string> translated = Translated(path, english)) return WithoutMnemonic(*translated);
    }
    return WithoutMnemonic(english);
}

}  // namespace kalvero

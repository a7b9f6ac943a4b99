/*
 * Loads one message catalogue when constructed and looks dialog labels up in it afterwards. The
 * constructor tries the full language name, then its base, and keeps the first file that holds a
 * valid catalogue. With none, Label falls back to the English text, and either way the mnemonic's
 * underscore is removed.
 */
#include "app/desktop_labels.h"

#include <fstream>
#include <vector>

namespace kalvero {

namespace {

// A catalogue larger than this is not one a desktop ships for a dialog.
constexpr std::streamoff LargestCatalogue = 8 * 1024 * 1024;

std::string WithoutMnemonic(std::string_view label) {
    std::string shown;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A single underscore is dropped, one at the very end is kept, and "a__b" becomes "a_b".
        if (label[i] == '_' && i + 1 < label.size() && label[i + 1] != '_') continue;
        shown += label[i];
        if (label[i] == '_') ++i;  // "__" is an underscore itself
    }
    return shown;
}

// The file's bytes, where it can be read and is not too large.
std::optional<std::string> Bytes(const std::string& path) {
    // Opened at its end, so that tellg gives the size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0 || size > LargestCatalogue) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

}  // namespace

DesktopLabels::DesktopLabels(std::string_view localeFolder, std::string_view domain, std::string_view language) {
    std::vector<std::string> languages;
    if (!language.empty()) {
        languages.emplace_back(language);
        // "fr_CA" is tried first, then "fr".
        if (const std::size_t region = language.find_first_of("_@."); region != std::string_view::npos)
            languages.emplace_back(language.substr(0, region));
    }
    for (const std::string& name : languages) {
        const std::string path =
            std::string(localeFolder) + "/" + name + "/LC_MESSAGES/" + std::string(domain) + ".mo";
        if (std::optional<std::string> bytes = Bytes(path)) {
            // The bytes must be in their member before the catalogue is made, since it only views
            // them.
            bytes_ = std::move(*bytes);
            catalogue_.emplace(bytes_);
            if (catalogue_->Valid()) return;
            catalogue_.reset();
        }
    }
}

std::string DesktopLabels::Label(std::string_view english) const {
    if (catalogue_) {
        if (const std::optional<std::string_view> translated = catalogue_->Find(english))
            return WithoutMnemonic(*translated);
    }
    return WithoutMnemonic(english);
}

}  // namespace kalvero

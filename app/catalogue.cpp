#include "app/catalogue.h"

namespace kalvero {

namespace {

constexpr std::uint32_t Magic = 0x950412de;
constexpr std::uint32_t Swapped(std::uint32_t word) {
    return (word >> 24) | ((word >> 8) & 0xff00) | ((word << 8) & 0xff0000) | (word << 24);
}

}  // namespace

Catalogue::Catalogue(std::string_view bytes) : bytes_(bytes) {
    // Header: magic, revision, number of strings, offset of the English
    // table, offset of the translations' table (then a hash table we do
    // not need: msgfmt sorts the English table, so a search finds).
    const auto magic = Word(0);
    if (!magic || (*magic != Magic && *magic != Swapped(Magic))) return;
    swapped_ = *magic != Magic;
    const auto revision = Word(4), count = Word(8), originals = Word(12), translations = Word(16);
    if (!revision || (*revision >> 16) > 1 || !count || !originals || !translations) return;
    // Each table holds `count` pairs of words, wholly inside the bytes.
    const std::uint64_t tableSize = std::uint64_t{*count} * 8;
    if (*originals + tableSize > bytes_.size() || *translations + tableSize > bytes_.size()) return;
    valid_ = true;
    count_ = *count;
    originals_ = *originals;
    translations_ = *translations;
}

std::optional<std::uint32_t> Catalogue::Word(std::uint64_t at) const {
    if (at + 4 > bytes_.size()) return std::nullopt;
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | static_cast<unsigned char>(bytes_[static_cast<std::size_t>(at) + static_cast<std::size_t>(i)]);
    return swapped_ ? Swapped(word) : word;
}

std::optional<std::string_view> Catalogue::Entry(std::uint32_t table, std::uint32_t index) const {
    const std::uint64_t at = table + std::uint64_t{index} * 8;
    const auto length = Word(at), offset = Word(at + 4);
    if (!length || !offset || std::uint64_t{*offset} + *length >= bytes_.size()) return std::nullopt;
    return bytes_.substr(*offset, *length);
}

std::optional<std::string_view> Catalogue::Find(std::string_view english) const {
    if (!valid_ || english.empty()) return std::nullopt;  // the empty string is the header
    std::uint32_t low = 0, high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const auto original = Entry(originals_, middle);
        if (!original) return std::nullopt;
        // msgfmt orders by strcmp, that is by unsigned bytes, as
        // string_view's comparison does.
        const int order = original->compare(english);
        if (order == 0) {
            const auto translation = Entry(translations_, middle);
            if (!translation || translation->empty()) return std::nullopt;
            return translation;
        }
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    return std::nullopt;
}

}  // namespace kalvero

// One compiled message catalogue, in the form gettext's msgfmt writes
// (a .mo file): the English text of each message and its translation.
// The bytes are read where they lie, never copied; a catalogue that is
// cut short or points outside itself finds nothing rather than reading
// beyond its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kalvero {

class Catalogue {
public:
    explicit Catalogue(std::string_view bytes);

    // Whether the bytes are a catalogue at all.
    bool Valid() const { return valid_; }

    // The translation of `english`, if the catalogue has one that is not
    // empty.
    std::optional<std::string_view> Find(std::string_view english) const;

private:
    std::optional<std::uint32_t> Word(std::uint64_t at) const;
    // The string a table's entry `index` points at (length, then offset).
    std::optional<std::string_view> Entry(std::uint32_t table, std::uint32_t index) const;

    std::string_view bytes_;
    bool swapped_ = false;
    bool valid_ = false;
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0;
    std::uint32_t translations_ = 0;
};

}  // namespace kalvero

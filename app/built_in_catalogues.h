// The compiled catalogues built into the program, one per shipped
// language; the build generates their definition from app/po.
#pragma once

#include <span>
#include <string_view>

namespace kalvero {

struct BuiltInCatalogue {
    std::string_view language;  // "de", "fr"
    std::string_view bytes;     // as msgfmt wrote them
};

extern const std::span<const BuiltInCatalogue> BuiltInCatalogues;

}  // namespace kalvero

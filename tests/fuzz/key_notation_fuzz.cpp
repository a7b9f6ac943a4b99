// Arbitrary bytes, invalid UTF-8 included, through the key notation parser:
// it never crashes, an error's position lies inside the text (a problem of
// the text as a whole, too many keys, has none, and counts more keys than
// its limit), and what it takes as typable it also takes as notation, key
// for key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/portable/key_notation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kalvero::ParsedKeys notation = kalvero::ParseKeyNotation(text);
    const kalvero::ParsedKeys typable = kalvero::ParseTypableKeys(text);
    for (const kalvero::ParsedKeys* parsed : {&notation, &typable}) {
        if (parsed->ok()) continue;
        if (parsed->error->what == kalvero::KeyProblem::What::TooManyKeys) {
            if (parsed->error->position != 0 || parsed->error->count <= parsed->error->limit) std::abort();
        } else if (parsed->error->position < 1 || parsed->error->position > size) {
            // Positions count characters, so never more than the bytes.
            std::abort();
        }
        if (!parsed->strokes.empty()) std::abort();
    }
    if (typable.ok()) {
        if (!notation.ok() || notation.strokes.size() != typable.strokes.size()) std::abort();
        for (std::size_t i = 0; i < typable.strokes.size(); ++i) {
            if (notation.strokes[i].modifiers != typable.strokes[i].modifiers) std::abort();
        }
    }
    return 0;
}

#include "platform/portable/text_fold.h"

#include "platform/portable/time_form.h"

namespace kalvero {

char32_t Folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c < 0xC0) return c;
    // Latin-1: À to Þ, but not ×.
    if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
    // Latin Extended-A pairs capitals and small letters side by side, with
    // the order turned between Ĺ and Ň and again from Ź.
    if (c >= 0x100 && c <= 0x137) return c | 1u;
    if (c >= 0x139 && c <= 0x148) return (c & 1u) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1u;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1u) ? c + 1 : c;
    // Greek: the accented capitals, then Α to Ω (with no letter at U+03A2).
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    // Cyrillic.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    // Armenian.
    if (c >= 0x531 && c <= 0x556) return c + 0x30;
    return c;
}

std::optional<int> DigitValue(char32_t c) {
    // The zeros of the decimal digit runs a locale may write a time in.
    static constexpr char32_t Zeros[] = {0x30,   0x660,  0x6F0,  0x7C0,  0x966,  0x9E6,  0xA66,  0xAE6,
                                         0xB66,  0xBE6,  0xC66,  0xCE6,  0xD66,  0xDE6,  0xE50,  0xED0,
                                         0xF20,  0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80,
                                         0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900,
                                         0xA9D0, 0xAA50, 0xABF0, 0xFF10};
    for (const char32_t zero : Zeros) {
        if (c >= zero && c <= zero + 9) return static_cast<int>(c - zero);
    }
    return std::nullopt;
}

bool IsSpace(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsIgnored(char32_t c) { return IsSpace(c) || IsDirectionMark(c) || c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF; }

}  // namespace kalvero

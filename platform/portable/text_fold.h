// How a typed time is compared with a locale's forms: letters in either
// case, digits of any script, and the marks and spaces nobody sees passed
// over. Written once here so both programs read alike.
#pragma once

#include <optional>

namespace kalvero {

// A letter's small form, for the scripts whose day halves have cases
// (Latin, Greek, Cyrillic, Armenian); anything else as it is.
char32_t Folded(char32_t c);

// The value of a decimal digit in any common script: ASCII, Arabic-Indic,
// Persian, Devanagari, Bengali, Thai, full-width and the others a locale
// may write times in.
std::optional<int> DigitValue(char32_t c);

// Spaces of every width, which may differ between what is typed and what
// a locale writes.
bool IsSpace(char32_t c);

// What is passed over when a text is read: spaces, the marks that set the
// direction of right-to-left text, and the zero-width joiners some
// scripts write inside words.
bool IsIgnored(char32_t c);

}  // namespace kalvero

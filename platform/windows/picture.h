// What Windows' date and time pictures ("yyyy. MM. dd.", "tt h:mm:ss",
// "HH 'h' mm 'min' ss 's'") share: their fields and literal text, and the
// reading of a text written by one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

// A field (a run of one letter) or literal text. Quoted text is literal,
// and '' is a quote mark; so is any character that is not a field letter.
// Literal text that follows literal text is joined to it.
struct PicturePart {
    wchar_t letter = 0;  // 0 for literal text
    int count = 0;       // how many times the letter stands
    std::wstring text;   // a literal's text, without quotes
};

// The parts of `picture` whose fields are runs of `fieldLetters`.
std::vector<PicturePart> SplitPicture(std::wstring_view picture, std::wstring_view fieldLetters);

// Whether a character is passed over where a text is read against a
// picture: a space (spaces may differ) or a direction mark.
bool Ignored(wchar_t c);
void SkipIgnored(std::wstring_view& text);

// Takes `literal` off the front of `text`, letters in either case; what is
// ignored may differ on either side.
bool TakeLiteral(std::wstring_view& text, std::wstring_view literal);

// Takes one to `most` digits off the front of `text`.
std::optional<int> TakeNumber(std::wstring_view& text, std::size_t most);

// The text without direction marks.
std::wstring WithoutDirectionMarks(std::wstring_view text);

}  // namespace kalvero

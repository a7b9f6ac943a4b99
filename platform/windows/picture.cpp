/*
 * Splits a picture into fields and literals, and reads a text against such parts from the front.
 * The Take and Skip functions shorten the caller's view as they go, so they must be called in the
 * order of the parts. TakeNumber does not pass over spaces or direction marks itself; SkipIgnored
 * has to run before it.
 */
#include "platform/windows/picture.h"

#include <cwctype>

#include "platform/portable/time_form.h"

namespace kalvero {

// "d. MM" with the letters "dMyg" gives field d with count 1, literal ". " and field M with count
// 2.
std::vector<PicturePart> SplitPicture(std::wstring_view picture, std::wstring_view fieldLetters) {
    std::vector<PicturePart> parts;
    const auto literal = [&parts](std::wstring_view text) {
        if (!parts.empty() && parts.back().letter == 0) {
            parts.back().text += text;
        } else {
            parts.push_back({0, 0, std::wstring(text)});
        }
    };
    std::size_t i = 0;
    while (i < picture.size()) {
        const wchar_t c = picture[i];
        if (c == L'\'') {
            // Quoted text; '' is a quote mark.
            std::wstring text;
            ++i;
            while (i < picture.size()) {
                if (picture[i] == L'\'') {
                    // A doubled quote inside quoted text stays in the text: 'h''m' gives h'm.
                    if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
                        text += L'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += picture[i++];
            }
            // Nothing between the quotes means the picture held '', which stands for one quote
            // mark. A quote that is never closed runs to the picture's end.
            literal(text.empty() ? L"'" : text);
            continue;
        }
        if (fieldLetters.find(c) == std::wstring_view::npos) {
            literal(std::wstring_view(&picture[i], 1));
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < picture.size() && picture[end] == c) ++end;
        parts.push_back({c, static_cast<int>(end - i), {}});
        i = end;
    }
    return parts;
}

bool Ignored(wchar_t c) { return std::iswspace(c) || IsDirectionMark(c); }

void SkipIgnored(std::wstring_view& text) {
    while (!text.empty() && Ignored(text.front())) text.remove_prefix(1);
}

// On failure the text may already be partly consumed.
bool TakeLiteral(std::wstring_view& text, std::wstring_view literal) {
    for (const wchar_t c : literal) {
        if (Ignored(c)) continue;
        SkipIgnored(text);
        if (text.empty() || std::towlower(text.front()) != std::towlower(c)) return false;
        text.remove_prefix(1);
    }
    return true;
}

std::optional<int> TakeNumber(std::wstring_view& text, std::size_t most) {
    int value = 0;
    std::size_t digits = 0;
    // With most at 4, "20261" yields 2026 and leaves "1" for the next part.
    while (digits < text.size() && digits < most && text[digits] >= L'0' && text[digits] <= L'9') {
        value = value * 10 + (text[digits] - L'0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

std::wstring WithoutDirectionMarks(std::wstring_view text) {
    std::wstring result;
    for (const wchar_t c : text) {
        if (!IsDirectionMark(c)) result += c;
    }
    return result;
}

}  // namespace kalvero

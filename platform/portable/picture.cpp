/*
 * Cuts a date or time picture into fields and literal text, and changes pictures by editing those
 * parts and writing them out again. SplitPicture is where quotes and dialects are interpreted; the
 * functions that search or edit a picture call it first and then look at neighbouring parts, so a
 * quoted letter is not mistaken for a field. JoinPicture turns an edited list back into text.
 * Nothing is kept between calls, and the dialect must be the picture's own, since one letter can
 * mean different fields.
 */
#include "platform/portable/picture.h"

#include <algorithm>

#include "platform/portable/text_fold.h"

namespace kalvero {

namespace {

using Kind = PicturePart::Kind;

// Judges a letter on its own. For Qt, Hour12 is provisional: SplitPicture turns it into Hour24
// once it has seen the whole picture and found no day half.
Kind KindOf(char32_t letter, PictureDialect dialect) {
    const bool qt = dialect == PictureDialect::Qt;
    switch (letter) {
        case U'h': return Kind::Hour12;
        case U'H': return Kind::Hour24;
        case U'm': return Kind::Minute;
        case U's': return Kind::Second;
        case U'd': return Kind::Day;
        case U'M': return Kind::Month;
        case U'y': return Kind::Year;
        case U't': return qt ? Kind::Zone : Kind::DayHalf;
        case U'a': case U'A': case U'p': case U'P': case U'B': return qt ? Kind::DayHalf : Kind::Literal;
        case U'z': return qt ? Kind::Unread : Kind::Literal;
        case U'g': return qt ? Kind::Literal : Kind::Unread;
        default: return Kind::Literal;
    }
}

// Callers that look at neighbours rely on the joining: in "HH 'h' mm" the space, the quoted h and
// the next space become one part, so a single literal stands between hours and minutes.
void AddLiteral(std::vector<PicturePart>& parts, std::u32string_view text) {
    if (!parts.empty() && parts.back().kind == Kind::Literal) {
        parts.back().text += text;
    } else {
        parts.push_back({Kind::Literal, std::u32string(text)});
    }
}

bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c > 0x7F; }

bool IsPunctuationOrSpace(char32_t c) {
    return IsSpace(c) || c == U',' || c == U'.' || c == U'-' || c == U'(' || c == U')' || c == U'[' ||
           c == U']' || c == U'/' || c == U';' || c == U':';
}

}  // namespace

std::vector<PicturePart> SplitPicture(std::u32string_view picture, PictureDialect dialect) {
    std::vector<PicturePart> parts;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char32_t c = picture[i];
        if (c == U'\'') {
            // Quoted text; '' is a quote mark, inside quotes or out.
            std::u32string text;
            ++i;
            if (i < picture.size() && picture[i] == U'\'') {
                AddLiteral(parts, U"'");
                ++i;
                continue;
            }
            // A quote that is not closed takes the rest of the picture as literal text. In
            // 'o''clock' the doubled mark adds one quote and the reading goes on, giving o'clock.
            while (i < picture.size()) {
                if (picture[i] == U'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == U'\'') {
                        text += U'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += picture[i++];
            }
            AddLiteral(parts, text);
            continue;
        }
        const Kind kind = KindOf(c, dialect);
        if (kind == Kind::Literal) {
            AddLiteral(parts, picture.substr(i, 1));
            ++i;
            continue;
        }
        // Repeated letters are one field, and so are Qt's "AP" and "ap".
        std::size_t end = i + 1;
        // "AP" mixes two letters, so comparing with the first alone would make two day halves of
        // it. B joins only further Bs.
        const bool qtDayHalf = kind == Kind::DayHalf && dialect == PictureDialect::Qt;
        while (end < picture.size() &&
               (picture[end] == c || (qtDayHalf && c != U'B' && KindOf(picture[end], dialect) == Kind::DayHalf &&
                                      picture[end] != U'B')))
            ++end;
        parts.push_back({kind, std::u32string(picture.substr(i, end - i))});
        i = end;
    }
    // Qt counts twelve hours in "h" only when the form has a day half.
    if (dialect == PictureDialect::Qt &&
        std::none_of(parts.begin(), parts.end(), [](const PicturePart& p) { return p.kind == Kind::DayHalf; })) {
        // Only the kind changes; the text stays "h", so JoinPicture still writes the picture's own
        // letter.
        for (PicturePart& part : parts) {
            if (part.kind == Kind::Hour12) part.kind = Kind::Hour24;
        }
    }
    return parts;
}

std::u32string JoinPicture(const std::vector<PicturePart>& parts) {
    std::u32string picture;
    for (const PicturePart& part : parts) {
        if (part.kind != Kind::Literal) {
            picture += part.text;
            continue;
        }
        std::u32string quoted;
        bool needsQuotes = false;
        for (const char32_t c : part.text) {
            if (c == U'\'') {
                quoted += U"''";
            } else {
                quoted += c;
                needsQuotes = needsQuotes || IsLetter(c);
            }
        }
        // ":" stays bare, but " h " must be quoted or its h would be read back as an hour field. A
        // lone quote mark becomes '' and needs no outer quotes.
        picture += needsQuotes ? U'\'' + quoted + U'\'' : quoted;
    }
    return picture;
}

std::u32string WithoutZone(std::u32string_view picture, PictureDialect dialect) {
    std::vector<PicturePart> parts = SplitPicture(picture, dialect);
    const auto isLiteral = [&](std::size_t i) { return i < parts.size() && parts[i].kind == Kind::Literal; };
    const auto blank = [](const PicturePart& p) {
        return p.kind == Kind::Literal && std::all_of(p.text.begin(), p.text.end(), IsSpace);
    };
    for (std::size_t i = 0; i < parts.size();) {
        if (parts[i].kind != Kind::Zone) {
            ++i;
            continue;
        }
        // The spaces and punctuation that set the zone off go with it:
        // those before it, or those after it when it comes first, and the
        // bracket that closes "(t)".
        bool opened = false;
        bool before = false;
        if (i > 0 && isLiteral(i - 1)) {
            std::u32string& text = parts[i - 1].text;
            std::size_t keep = text.size();
            // In "h:mm:ss (t)" the space and the bracket are both cut and opened is set. A letter
            // stops the cut, so a word before the zone stays.
            while (keep > 0 && IsPunctuationOrSpace(text[keep - 1])) {
                opened = opened || text[keep - 1] == U'(' || text[keep - 1] == U'[';
                --keep;
            }
            before = keep < text.size();
            text.resize(keep);
        }
        // Once something was cut before the zone, the text after it stays to set off what follows,
        // unless a bracket was opened. Then one punctuation mark goes, and after it only spaces,
        // so the comma in "(t), " is kept.
        if (isLiteral(i + 1) && (!before || opened)) {
            std::u32string& text = parts[i + 1].text;
            std::size_t drop = 0;
            while (drop < text.size() && IsPunctuationOrSpace(text[drop]) &&
                   (!opened || drop == 0 || IsSpace(text[drop])))
                ++drop;
            text.erase(0, drop);
        }
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        std::erase_if(parts, [](const PicturePart& p) { return p.kind == Kind::Literal && p.text.empty(); });
        // Erasing shifts the indices, so the search starts over; it ends because each round
        // removes one zone.
        i = 0;
    }
    while (!parts.empty() && blank(parts.back())) parts.pop_back();
    while (!parts.empty() && blank(parts.front())) parts.erase(parts.begin());
    return JoinPicture(parts);
}

// The first hours with minutes right behind them, or with one literal between, decide: "HHmm"
// gives ":" and "HH.mm" gives ".". Hours followed by anything else are passed over.
std::u32string HourMinuteSeparator(std::u32string_view picture, PictureDialect dialect) {
    const std::vector<PicturePart> parts = SplitPicture(picture, dialect);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].kind != Kind::Hour12 && parts[i].kind != Kind::Hour24) continue;
        if (parts[i + 1].kind == Kind::Minute) return U":";
        if (i + 2 < parts.size() && parts[i + 1].kind == Kind::Literal && parts[i + 2].kind == Kind::Minute)
            return parts[i + 1].text;
    }
    return U":";
}

// "h:mm AP" becomes "h:mm:ss AP", with the seconds straight after the first minutes field. A
// picture that has seconds, or no minutes, is returned without going through JoinPicture, so its
// quoting is untouched.
std::u32string WithSeconds(std::u32string_view picture, PictureDialect dialect) {
    std::vector<PicturePart> parts = SplitPicture(picture, dialect);
    if (std::any_of(parts.begin(), parts.end(), [](const PicturePart& p) { return p.kind == Kind::Second; }))
        return std::u32string(picture);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].kind != Kind::Minute) continue;
        const auto after = parts.begin() + static_cast<std::ptrdiff_t>(i) + 1;
        parts.insert(after, {{Kind::Literal, HourMinuteSeparator(picture, dialect)}, {Kind::Second, U"ss"}});
        return JoinPicture(parts);
    }
    return std::u32string(picture);
}

// "dd.MM.yy" becomes "dd.MM.yyyy"; a year of four or more letters keeps its width. Every picture
// goes through JoinPicture here, so quotes may move: "d 'de' M" comes out as "d' de 'M".
std::u32string WithFullYear(std::u32string_view picture, PictureDialect dialect) {
    std::vector<PicturePart> parts = SplitPicture(picture, dialect);
    for (PicturePart& part : parts) {
        if (part.kind == Kind::Year && part.Width() < 4) part.text = U"yyyy";
    }
    return JoinPicture(parts);
}

}  // namespace kalvero

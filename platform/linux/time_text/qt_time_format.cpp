#include "platform/linux/time_text/qt_time_format.h"

#include "platform/portable/time_form.h"

namespace kalvero {

namespace {

TimeFormatPart::Kind KindOf(QChar letter) {
    switch (letter.unicode()) {
        case 'h': case 'H': return TimeFormatPart::Hour;
        case 'm': return TimeFormatPart::Minute;
        case 's': return TimeFormatPart::Second;
        case 'a': case 'A': case 'p': case 'P': return TimeFormatPart::AmPm;
        case 't': return TimeFormatPart::Zone;
        case 'z': case 'd': case 'M': case 'y': return TimeFormatPart::Other;
        default: return TimeFormatPart::Literal;
    }
}

void AddLiteral(std::vector<TimeFormatPart>& parts, const QString& text) {
    if (!parts.empty() && parts.back().kind == TimeFormatPart::Literal) {
        parts.back().text += text;
    } else {
        parts.push_back({TimeFormatPart::Literal, text});
    }
}

}  // namespace

std::vector<TimeFormatPart> SplitTimeFormat(const QString& format) {
    std::vector<TimeFormatPart> parts;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            // Quoted text; '' is a quote mark, inside quotes or out.
            QString text;
            ++i;
            if (i < format.size() && format[i] == u'\'') {
                AddLiteral(parts, QStringLiteral("'"));
                ++i;
                continue;
            }
            while (i < format.size()) {
                if (format[i] == u'\'') {
                    if (i + 1 < format.size() && format[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += format[i++];
            }
            AddLiteral(parts, text);
            continue;
        }
        const TimeFormatPart::Kind kind = KindOf(c);
        if (kind == TimeFormatPart::Literal) {
            AddLiteral(parts, QString(c));
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        // AP, ap and the like are one field, as are repeated letters.
        const bool amPm = kind == TimeFormatPart::AmPm;
        while (end < format.size() && (format[end] == c || (amPm && KindOf(format[end]) == TimeFormatPart::AmPm)))
            ++end;
        parts.push_back({kind, format.mid(i, end - i)});
        i = end;
    }
    return parts;
}

QString JoinTimeFormat(const std::vector<TimeFormatPart>& parts) {
    QString format;
    for (const TimeFormatPart& part : parts) {
        if (part.kind != TimeFormatPart::Literal) {
            format += part.text;
            continue;
        }
        // Letters (and quotes) in literal text are quoted; the rest is not.
        QString quoted;
        bool needsQuotes = false;
        for (QChar c : part.text) {
            if (c == u'\'') {
                quoted += QStringLiteral("''");
            } else {
                quoted += c;
                needsQuotes = needsQuotes || c.isLetter();
            }
        }
        format += needsQuotes ? u'\'' + quoted + u'\'' : quoted;
    }
    return format;
}

QString WithoutZone(const QString& format) {
    std::vector<TimeFormatPart> parts = SplitTimeFormat(format);
    const auto isLiteral = [&](std::size_t i) { return i < parts.size() && parts[i].kind == TimeFormatPart::Literal; };
    for (std::size_t i = 0; i < parts.size();) {
        if (parts[i].kind != TimeFormatPart::Zone) {
            ++i;
            continue;
        }
        // The spaces and punctuation that set the zone off go with it:
        // those before it, or those after it when it comes first, and the
        // bracket that closes "(t)".
        bool opened = false;
        bool before = false;
        if (i > 0 && isLiteral(i - 1)) {
            QString& text = parts[i - 1].text;
            qsizetype keep = text.size();
            while (keep > 0 && (text[keep - 1].isSpace() || text[keep - 1].isPunct())) {
                opened = opened || text[keep - 1] == u'(' || text[keep - 1] == u'[';
                --keep;
            }
            before = keep < text.size();
            text.truncate(keep);
        }
        if (isLiteral(i + 1) && (!before || opened)) {
            QString& text = parts[i + 1].text;
            qsizetype drop = 0;
            while (drop < text.size() && (text[drop].isSpace() || text[drop].isPunct()) &&
                   (!opened || drop == 0 || text[drop].isSpace()))
                ++drop;
            text.remove(0, drop);
        }
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        std::erase_if(parts, [](const TimeFormatPart& p) { return p.kind == TimeFormatPart::Literal && p.text.isEmpty(); });
        i = 0;
    }
    while (!parts.empty() && parts.back().kind == TimeFormatPart::Literal && parts.back().text.trimmed().isEmpty())
        parts.pop_back();
    while (!parts.empty() && parts.front().kind == TimeFormatPart::Literal && parts.front().text.trimmed().isEmpty())
        parts.erase(parts.begin());
    return JoinTimeFormat(parts);
}

bool QtReadsSafely(const QString& format) {
    const std::vector<TimeFormatPart> parts = SplitTimeFormat(format);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].kind != TimeFormatPart::AmPm || parts[i + 1].kind != TimeFormatPart::Literal) continue;
        for (QChar c : parts[i + 1].text) {
            if (c.isLetter()) return false;
        }
    }
    return true;
}

QString HourMinuteSeparator(const QString& format) {
    const std::vector<TimeFormatPart> parts = SplitTimeFormat(format);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].kind != TimeFormatPart::Hour) continue;
        QString between;
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            if (parts[j].kind == TimeFormatPart::Minute) return between.isEmpty() ? QStringLiteral(":") : between;
            if (parts[j].kind != TimeFormatPart::Literal) break;
            between += parts[j].text;
        }
    }
    return QStringLiteral(":");
}

QString WithSeconds(const QString& format) {
    std::vector<TimeFormatPart> parts = SplitTimeFormat(format);
    for (const TimeFormatPart& part : parts) {
        if (part.kind == TimeFormatPart::Second) return format;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].kind != TimeFormatPart::Minute) continue;
        const auto after = parts.begin() + static_cast<std::ptrdiff_t>(i) + 1;
        parts.insert(after, {{TimeFormatPart::Literal, HourMinuteSeparator(format)},
                             {TimeFormatPart::Second, QStringLiteral("ss")}});
        return JoinTimeFormat(parts);
    }
    return format;
}

QString WithDayHalfForPeriod(const QString& format) {
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u'B') {
            result += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == u'B') ++i;
        result += QStringLiteral("AP");
    }
    return result;
}

namespace {

enum class Spaces { Trimmed, Kept, Dropped };

// Drops direction marks, and makes each run of spaces one plain space:
// trimmed at both ends, kept there, or dropped altogether.
QString WithoutMarks(const QString& text, Spaces spaces) {
    QString result;
    bool space = false;
    for (const QChar c : text) {
        if (IsDirectionMark(c.unicode())) continue;
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space && spaces != Spaces::Dropped && (!result.isEmpty() || spaces == Spaces::Kept)) result += u' ';
        space = false;
        result += c;
    }
    if (space && spaces == Spaces::Kept) result += u' ';
    return result;
}

}  // namespace

QString Plain(const QString& text) { return WithoutMarks(text, Spaces::Trimmed); }

QString Spaceless(const QString& text) { return WithoutMarks(text, Spaces::Dropped); }

namespace {

QString LiteralsOf(const QString& format, QString (*change)(const QString&)) {
    std::vector<TimeFormatPart> parts = SplitTimeFormat(format);
    for (TimeFormatPart& part : parts) {
        if (part.kind == TimeFormatPart::Literal) part.text = change(part.text);
    }
    std::erase_if(parts, [](const TimeFormatPart& p) { return p.kind == TimeFormatPart::Literal && p.text.isEmpty(); });
    return JoinTimeFormat(parts);
}

// Within a format a literal keeps a space at either end: it sets the
// literal off from the fields.
QString PlainLiteral(const QString& text) { return WithoutMarks(text, Spaces::Kept); }

}  // namespace

QString PlainFormat(const QString& format) { return LiteralsOf(format, PlainLiteral); }

QString SpacelessFormat(const QString& format) { return LiteralsOf(format, Spaceless); }

}  // namespace kalvero

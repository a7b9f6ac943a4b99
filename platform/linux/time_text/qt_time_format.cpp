/*
 * Turns Qt strings into code points and back, so that a format can be split into fields, changed
 * and rejoined.
 */
#include "platform/linux/time_text/qt_time_format.h"

#include <QList>

#include "platform/portable/picture.h"

namespace kalvero {

std::u32string ToCodePoints(const QString& text) {
    const QList<uint> codePoints = text.toUcs4();
    return std::u32string(codePoints.begin(), codePoints.end());
}

QString FromCodePoints(std::u32string_view text) {
    // The size is passed because a view need not end in a zero.
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

QString WithDayHalfForPeriod(const QString& format) {
    std::vector<PicturePart> parts = SplitPicture(ToCodePoints(format), PictureDialect::Qt);
    for (PicturePart& part : parts) {
        // A field starting with B becomes one "AP" whatever its length; other day halves keep
        // their spelling.
        if (part.kind == PicturePart::DayHalf && part.text.front() == U'B') part.text = U"AP";
    }
    return FromCodePoints(JoinPicture(parts));
}

}  // namespace kalvero

// What Qt's formats need beside the shared reading of pictures: the
// conversion to and from the reader's text, and the one field Qt 6.4
// cannot write.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kalvero {

std::u32string ToCodePoints(const QString& text);
QString FromCodePoints(std::u32string_view text);

// The format with CLDR's period of the day ("B": "in the evening"), which
// Qt 6.4 does not know and would print as a letter, given as the day half
// ("AP"), the nearest field Qt writes: Taiwan's "Bh:mm" becomes "APh:mm",
// which writes "下午10:15".
QString WithDayHalfForPeriod(const QString& format);

}  // namespace kalvero

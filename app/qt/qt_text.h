// Kalvero's texts (UTF-8) as Qt's strings, whole: a byte-order mark at the
// start is a character of the text like any other (Qt's own conversion
// drops it, and a channel would then be armed without what the user wrote).
#pragma once

#include <QString>
#include <string_view>

namespace kalvero {

QString ToQString(std::string_view text);

}  // namespace kalvero

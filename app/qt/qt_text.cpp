/*
 * Decodes the UTF-8 view with a decoder made afresh per call, so nothing carries over.
 */
#include "app/qt/qt_text.h"

#include <QStringDecoder>

namespace kalvero {

QString ToQString(std::string_view text) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace kalvero

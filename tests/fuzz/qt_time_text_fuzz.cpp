// The Linux time text in locales the input picks: a time written in a
// locale reads back to the same second and holds ":" or the locale's
// separator (what arming looks for), and no text read crashes the reader.
#include <QCoreApplication>
#include <QLocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/time_text/qt_time_text.h"

namespace {

const QList<QLocale>& Locales() {
    static const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    return locales;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const QLocale& locale = Locales()[static_cast<qsizetype>((data[0] << 8 | data[1]) % Locales().size())];
    const kalvero::QtTimeText text(locale);
    const unsigned bits = static_cast<unsigned>(data[2]) << 16 | static_cast<unsigned>(data[3]) << 8 | data[4];
    const int second = static_cast<int>(bits % 86400);

    const std::string written = text.TimeToText(kalvero::FromSeconds(second));
    const auto back = text.ParseTime(written);
    const std::string separator = text.TimeSeparator();
    if (!back || kalvero::ToSeconds(*back) != second) std::abort();
    if (written.find(':') == std::string::npos && written.find(separator) == std::string::npos) std::abort();

    // Whatever else the input holds, read as a box's text.
    const std::string rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    (void)text.ParseTime(rest);
    return 0;
}

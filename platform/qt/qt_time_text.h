// The clock and locale-aware time text on Linux, through Qt's QLocale: the
// user's LC_ALL, LC_TIME and LANG decide, as on any Linux desktop.
#pragma once

#include <QLocale>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/time_value.h"

namespace kalvero {

class QtTimeText {
public:
    explicit QtTimeText(QLocale locale = QLocale::system());

    static TimeValue CurrentTime();
    std::optional<TimeValue> ParseTime(std::string_view text) const;
    std::string TimeToText(TimeValue value) const;
    std::string TimeSeparator() const { return separator_; }

private:
    QLocale locale_;
    QString longTime_;   // the locale's long time form without a time zone
    QString shortTime_;
    std::string separator_;
};

}  // namespace kalvero

// A Windows short date picture ("d.M.yyyy", "yyyy. MM. dd.", "d‏/M‏/yyyy")
// read as a format, to read the dates it writes: VarDateFromStr cannot read
// every locale's own short date (Hungarian "2026. 12. 16.", Korean
// "2026. 12. 16.").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/picture.h"

namespace kalvero {

class DatePicture {
public:
    explicit DatePicture(std::wstring_view picture);

    // The day a text written by the picture names, in days since 30
    // December 1899; spaces and direction marks may differ. A year of two
    // digits is 2000 to 2029 or 1930 to 1999, as Windows reads it. Empty
    // for a text that is not such a date, or a picture with month or day
    // names, which this does not read.
    std::optional<int> Read(std::wstring_view text) const;

private:
    std::vector<PicturePart> parts_;  // fields d, M, y and g (an era)
    bool readable_ = true;
};

}  // namespace kalvero

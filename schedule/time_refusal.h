// Why Enable did not take the text of a time box, with what it would take:
// the schedule finds it; the window says it in its own words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kalvero {

struct TimeRefusal {
    enum class Kind {
        None,         // taken
        Empty,        // nothing typed
        Unreadable,   // not a time of day, nor a date with one
        Passed,       // a date whose trigger window has passed
        TooFarAhead,  // a date more than a year ahead (a year misread)
    };
    Kind kind = Kind::None;
    // The box's text, as typed: of a box that was taken too, when the
    // other was refused and both were emptied.
    std::string text;
    std::int64_t daysAhead = 0;   // how far ahead, for TooFarAhead
    // The locale's own forms of a time this platform reads back: the short
    // time, the long one, tomorrow's date with the short time.
    std::vector<std::string> examples;

    bool Refused() const { return kind != Kind::None; }
};

}  // namespace kalvero

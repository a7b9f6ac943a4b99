/*
 * Compares one recording's span with the others' and yields at most one clash for each, timed at
 * the later of the two starts.
 */
#include "schedule/evening.h"

#include <algorithm>

namespace kalvero {

Evening& Alone() {
    static NoEvening alone;
    return alone;
}

namespace {

// Without an end the span stays open; the end itself lies outside, so a start at 22:00 does not
// clash with a stop at 22:00.
bool Before(Moment time, const std::optional<Moment>& end) { return !end || time < *end; }

}  // namespace

std::vector<Clash> Clashes(Moment start, std::optional<Moment> stop, const std::vector<OtherRecording>& others) {
    std::vector<Clash> clashes;
    for (const OtherRecording& other : others) {
        const Moment theirs = other.told.start;
        if (theirs == start) {
            clashes.push_back({Clash::Kind::SameStart, other, start});
        } else if (start < theirs && Before(theirs, stop)) {
            clashes.push_back({Clash::Kind::EndsOurs, other, theirs});
        } else if (theirs < start && Before(start, other.told.stop)) {
            clashes.push_back({Clash::Kind::OursEndsIt, other, start});
        }
    }
    // Recordings with equal starts keep their order from `others`.
    std::stable_sort(clashes.begin(), clashes.end(),
                     [](const Clash& a, const Clash& b) { return a.other.told.start < b.other.told.start; });
    return clashes;
}

}  // namespace kalvero

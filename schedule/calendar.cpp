#include "schedule/calendar.h"

#include <algorithm>
#include <array>

namespace kalvero {

namespace {

// The wall clock's seconds counted from 1970 as if it were UTC.
std::int64_t FromUnixDay(WallTime wall) { return wall.seconds - UnixEpochDay * SecondsPerDay; }

std::int64_t WallAt(std::int64_t moment, const Zone& zone) {
    return moment + zone.UtcOffsetAt(Moment{moment});
}

}  // namespace

WallTime WallOf(Moment moment, const Zone& zone) {
    return WallTime{WallAt(moment.seconds, zone) + UnixEpochDay * SecondsPerDay};
}

// The offsets that can hold within a day of the reading are the candidates:
// a moment is the reading's where the zone's offset then makes it so.
Moment RealOf(WallTime wall, const Zone& zone, bool secondPass) {
    const std::int64_t local = FromUnixDay(wall);
    const std::array<std::int64_t, 3> offsets{zone.UtcOffsetAt(Moment{local - SecondsPerDay}),
                                              zone.UtcOffsetAt(Moment{local}),
                                              zone.UtcOffsetAt(Moment{local + SecondsPerDay})};
    std::optional<std::int64_t> chosen;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::int64_t offset = offsets[i];
        // Most days hold one offset all through: each is tried once.
        if (std::find(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(i), offset) !=
            offsets.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        const std::int64_t moment = local - offset;
        if (WallAt(moment, zone) != local) continue;
        if (!chosen || (secondPass ? moment > *chosen : moment < *chosen)) chosen = moment;
    }
    if (chosen) return Moment{*chosen};
    // Skipped: the clock jumps over it between the earliest and the latest
    // candidate. The change is the first moment the clock reads past it.
    const auto [least, most] = std::minmax_element(offsets.begin(), offsets.end());
    std::int64_t before = local - *most, after = local - *least;
    if (WallAt(before, zone) > local || WallAt(after, zone) <= local) return Moment{local - offsets[1]};
    while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        (WallAt(middle, zone) > local ? after : before) = middle;
    }
    return Moment{after};
}

TriggerTime TriggerTime::Of(TimeValue value) {
    TriggerTime time;
    const WallTime wall = WallTime::Of(value);
    time.secondOfDay_ = wall.SecondOfDay();
    if (HasDate(value)) time.day_ = wall.Day();
    return time;
}

std::optional<Moment> TriggerTime::At(Occurrence occurrence, const Zone& zone) const {
    if (day_ && *day_ != occurrence.day) return std::nullopt;
    return RealOf(WallTime::On(occurrence.day, secondOfDay_), zone, occurrence.secondPass);
}

// Around a day boundary, and with the clocks moved by daylight saving, the
// occurrence wanted lies on the wall clock's day or one beside it. A day
// the clocks pass the time only once has one occurrence, the first pass.
std::optional<Occurrence> TriggerTime::Last(Moment now, const Zone& zone) const {
    const std::int64_t today = day_ ? *day_ : WallOf(now, zone).Day();
    const std::int64_t earliest = day_ ? today : today - 2;
    for (std::int64_t day = day_ ? today : today + 1; day >= earliest; --day) {
        const Moment first = *At({day, false}, zone), second = *At({day, true}, zone);
        if (second != first && second <= now) return Occurrence{day, true};
        if (first <= now) return Occurrence{day, false};
    }
    return std::nullopt;
}

std::optional<Occurrence> TriggerTime::Next(Moment from, const Zone& zone, bool strictly) const {
    const auto comes = [&](Moment at) { return strictly ? at > from : at >= from; };
    const std::int64_t today = day_ ? *day_ : WallOf(from, zone).Day();
    const std::int64_t latest = day_ ? today : today + 2;
    for (std::int64_t day = day_ ? today : today - 1; day <= latest; ++day) {
        const Moment first = *At({day, false}, zone), second = *At({day, true}, zone);
        if (comes(first)) return Occurrence{day, false};
        if (second != first && comes(second)) return Occurrence{day, true};
    }
    return std::nullopt;
}

}  // namespace kalvero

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
Moment RealOf(WallTime wall, const Zone& zone) {
    const std::int64_t local = FromUnixDay(wall);
    const std::array<std::int64_t, 3> offsets{zone.UtcOffsetAt(Moment{local - SecondsPerDay}),
                                              zone.UtcOffsetAt(Moment{local}),
                                              zone.UtcOffsetAt(Moment{local + SecondsPerDay})};
    std::optional<std::int64_t> first;
    for (const std::int64_t offset : offsets) {
        const std::int64_t moment = local - offset;
        if (WallAt(moment, zone) == local && (!first || moment < *first)) first = moment;
    }
    if (first) return Moment{*first};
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

std::optional<Moment> TriggerTime::On(std::int64_t day, const Zone& zone) const {
    if (day_ && *day_ != day) return std::nullopt;
    return RealOf(WallTime::On(day, secondOfDay_), zone);
}

// Around a day boundary, and with the clocks moved by daylight saving, the
// occurrence wanted lies on the wall clock's day or the one beside it.
std::optional<std::int64_t> TriggerTime::LastDay(Moment now, const Zone& zone) const {
    if (day_) {
        if (*On(*day_, zone) <= now) return day_;
        return std::nullopt;
    }
    const std::int64_t today = WallOf(now, zone).Day();
    for (std::int64_t day = today + 1; day >= today - 2; --day) {
        if (*On(day, zone) <= now) return day;
    }
    return std::nullopt;
}

std::optional<std::int64_t> TriggerTime::NextDay(Moment from, const Zone& zone, bool strictly) const {
    const auto comes = [&](std::int64_t day) {
        const Moment at = *On(day, zone);
        return strictly ? at > from : at >= from;
    };
    if (day_) {
        if (comes(*day_)) return day_;
        return std::nullopt;
    }
    const std::int64_t today = WallOf(from, zone).Day();
    for (std::int64_t day = today - 1; day <= today + 2; ++day) {
        if (comes(day)) return day;
    }
    return std::nullopt;
}

}  // namespace kalvero

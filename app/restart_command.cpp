/*
 * Turns a recording into text that survives a restart, and reads it back. ResumeToken and
 * ReadResumeToken are a pair: a prefix, then fields of one letter and its value, so a field added
 * to one needs its case in the other. SinceText and ReadSince do the same for a wall-clock moment.
 * WindowsCommandLine joins arguments into one string, each passed through Quoted. The readers
 * return nullopt for text they can't take whole, never a partial result.
 */
#include "app/restart_command.h"

#include <chrono>
#include <cstdio>

#include "platform/portable/hex_text.h"

namespace kalvero {

namespace {

std::string Quoted(const std::string& argument) {
    // Backslashes alone need no quotes, since they are literal unless a quote follows.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: doubled there, and the
        // quote escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote, too.
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

}  // namespace

namespace {

constexpr std::string_view TokenStart = "k1";

// Whole seconds of a time value: its days too, where it has a date.
std::int64_t WholeSeconds(TimeValue value) { return ToSeconds(value); }

// The number in `token` at `at` up to the next letter; moves `at` past it.
std::optional<std::int64_t> Number(std::string_view token, std::size_t& at) {
    const std::size_t end = token.find_first_not_of("0123456789", at);
    const std::string_view digits = token.substr(at, end - at);
    // Fifteen digits at most keep the sum below far from overflowing 64 bits.
    if (digits.empty() || digits.size() > 15) return std::nullopt;
    at = end == std::string_view::npos ? token.size() : end;
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::string ResumeToken(const Resumption& r) {
    std::string token(TokenStart);
    token += "s" + std::to_string(WholeSeconds(r.start)) + "e" + std::to_string(WholeSeconds(r.stop));
    if (r.startTypedAt) token += "r" + std::to_string(*r.startTypedAt);
    if (r.since) token += "u" + std::to_string(*r.since);
    // Goes last: hex digits include c and e, which would read as field letters, so the reader
    // takes all that follows as the channel.
    if (!r.channel.empty()) token += "c" + HexOf(r.channel);
    return token;
}

std::optional<Resumption> ReadResumeToken(std::string_view token) {
    if (token.substr(0, TokenStart.size()) != TokenStart) return std::nullopt;
    Resumption read;
    bool start = false, stop = false;
    for (std::size_t at = TokenStart.size(); at < token.size();) {
        const char field = token[at++];
        if (field == 'c') {
            // For k1s79200e84600c37 this is "37", the channel "7"; the start is 22:00 and the stop
            // 23:30.
            const std::string_view hex = token.substr(at);
            std::optional<std::string> channel = hex.size() > 2 * 4 * 32767 ? std::nullopt : BytesOfHex(hex);
            if (hex.empty() || !channel) return std::nullopt;
            read.channel = std::move(*channel);
            break;
        }
        const std::optional<std::int64_t> value = Number(token, at);
        if (!value) return std::nullopt;
        switch (field) {
            case 's': read.start = FromSeconds(*value), start = true; break;
            case 'e': read.stop = FromSeconds(*value), stop = true; break;
            case 'r': read.startTypedAt = *value; break;
            case 'u': read.since = *value; break;
            default: return std::nullopt;
        }
    }
    // Start and stop are required, the other fields optional; of a repeated number field the last
    // counts.
    if (!start || !stop) return std::nullopt;
    return read;
}

std::string SinceText(TimeValue wall) {
    const std::chrono::year_month_day date(DateOfDay(DayOf(wall)));
    const std::int64_t second = SecondOfDay(wall);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
                  static_cast<long long>(second % 60));
    return text;
}

std::optional<TimeValue> ReadSince(std::string_view text) {
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int used = 0;
    const std::string copy(text);
    // %n is not counted among the six conversions; it gives the length read, so text after the
    // seconds is refused. The widths are upper limits: single digits pass too.
    if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        static_cast<std::size_t>(used) != copy.size())
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // ok() refuses days the calendar lacks, such as 30 February.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return FromSeconds(DayNumber(std::chrono::sys_days(date)) * SecondsPerDay + hour * 3600 + minute * 60 + second);
}

std::string WindowsCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        // Even an empty argument adds its two quotes, so the line is empty only before the first
        // one.
        if (!line.empty()) line += ' ';
        line += Quoted(argument);
    }
    return line;
}

}  // namespace kalvero

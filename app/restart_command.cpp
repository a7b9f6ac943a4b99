/*
 * Turns a list of arguments into one Windows command line, and a wall time into text and back.
 * WindowsCommandLine passes each argument through Quoted and joins the results with spaces.
 * SinceText and ReadSince share one fixed layout, so a change to either format string needs the
 * same change in the other.
 */
#include "app/restart_command.h"

#include <chrono>
#include <cstdio>

namespace kalvero {

namespace {

std::string Quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        // A run of backslashes is held back until the character after it is known: a single one
        // before a quote comes out as three and the quote, while the one in "a b\c" stays single.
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
    // %n is not counted among the six conversions; it gives the length read, so text left over
    // after the seconds is refused.
    if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        static_cast<std::size_t>(used) != copy.size())
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return FromSeconds(DayNumber(std::chrono::sys_days(date)) * SecondsPerDay + hour * 3600 + minute * 60 + second);
}

std::string WindowsCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        // An empty argument already yields two quotes, so an empty line means that no argument
        // came before.
        if (!line.empty()) line += ' ';
        line += Quoted(argument);
    }
    return line;
}

}  // namespace kalvero

// The command line that restarts Kalvero with its armed recording, written
// for Windows, which keeps it as one string: each argument quoted as the
// program's own reading of its command line (CommandLineToArgvW) takes it
// apart again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/time_value.h"

namespace kalvero {

// "--start \"24.12.2026 22:15:00\" --channel 7{ENTER} …": an argument with
// a space, a tab or a quote, or an empty one, in quotes; a quote inside
// after a backslash, and the backslashes before a quote doubled.
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

// What a restarted Kalvero re-creates: exactly the recording armed, as
// Enable took it, whatever locale either runs in.
struct Resumption {
    // As armed: a time of day, or a date and time.
    TimeValue start = 0, stop = 0;
    // The channel the start types (the last the trigger could type).
    std::string channel;
    // While recording: when the start was typed, in real time (seconds
    // since 1970, UTC).
    std::optional<std::int64_t> startTypedAt;
    // Until when the Kalvero before could run, in real time.
    std::optional<std::int64_t> since;
    bool operator==(const Resumption&) const = default;
};

// The recording as one word of letters and digits ("k1s79200e84600c37"),
// which no session manager changes: one quotes, splits at commas or takes
// % for its own, another cuts text beyond ASCII.
std::string ResumeToken(const Resumption& resumption);
// Nothing for a word that is not one.
std::optional<Resumption> ReadResumeToken(std::string_view token);

// The local date and time until which a Kalvero could run, as a restarted
// one reads it from --since: "2026-12-14T22:00:00".
std::string SinceText(TimeValue wall);
// Empty for a text that is not one.
std::optional<TimeValue> ReadSince(std::string_view text);

}  // namespace kalvero

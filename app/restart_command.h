// The command line that restarts Kalvero with its armed recording, written
// for Windows, which keeps it as one string: each argument quoted as the
// program's own reading of its command line (CommandLineToArgvW) takes it
// apart again.
#pragma once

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

// The local date and time until which a Kalvero could run, as a restarted
// one reads it from --since: "2026-12-14T22:00:00".
std::string SinceText(TimeValue wall);
// Empty for a text that is not one.
std::optional<TimeValue> ReadSince(std::string_view text);

}  // namespace kalvero

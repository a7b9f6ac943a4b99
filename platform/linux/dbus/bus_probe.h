// Whether a D-Bus bus answers at all, asked before anything connects to it.
// Qt's connection to a bus registers with it without a timeout: a session
// bus whose daemon is stopped, or a socket that accepts and never replies,
// would hold the program before its window comes up, deaf to SIGTERM. The
// probe connects and authenticates, as every client does first, within a
// bounded time.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kalvero {

// How long a bus may take to answer before the program goes on without
// it: a busy desktop answers within milliseconds.
inline constexpr std::chrono::milliseconds BusProbeLimit{2000};

enum class BusAnswer {
    Answers,       // it authenticated us
    Silent,        // it accepted, or is connecting, and said nothing in time
    Unreachable,   // nothing to connect to: the program connects and fails at once
    NotProbed,     // an address this probe does not speak (tcp:, launchd:)
};

// Probes the first address of a bus address list ("unix:path=/run/user/1000/bus",
// "unix:abstract=/tmp/dbus-XYZ,guid=…;tcp:…") within `limit`.
BusAnswer ProbeBus(std::string_view address, std::chrono::milliseconds limit);

// The session and system buses the program will use, probed; a bus that
// stays silent is replaced, for this process, by an address that fails at
// once, so that nothing waits on it. Returns which were replaced.
struct SilencedBuses {
    bool session = false;
    bool system = false;
    bool Any() const { return session || system; }
};
SilencedBuses SilenceHungBuses(std::chrono::milliseconds limit);

}  // namespace kalvero

// What the desktop did with a request to keep the computer awake, where it
// did not simply agree: why not, or how else it holds. Nothing here is a
// sentence; the window words it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kalvero {

struct AwakeProblem {
    enum class What : std::uint8_t {
        // The desktop portal could not be asked: no session bus, or none
        // that inhibits (`text` the bus's error); logind was asked instead.
        NoSessionBus,
        NoPortal,
        // logind, on the system bus.
        NoSystemBus,
        LogindDidNotAnswer,  // `text` the bus's error
        // The portal's own answer.
        Declined,
        PortalCouldNot,
        // Held another way: the desktop keeps the session from idling, and
        // logind the computer from sleeping, or (followed by logind's
        // problem) nothing does.
        IdleByDesktopSleepByLogind,
        IdleByDesktopSleepByNothing,
        // Windows: SetThreadExecutionState failed with `code`.
        WindowsRefused,
    };
    What what;
    std::string text;
    std::int64_t code = 0;

    bool operator==(const AwakeProblem&) const = default;
};

// One problem, or a chain read in order ("no portal", then what logind
// said).
using AwakeProblems = std::vector<AwakeProblem>;

}  // namespace kalvero

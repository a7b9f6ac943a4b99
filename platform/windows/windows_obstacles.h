// Whether Windows' screen is locked, asked at a trigger: while it is, the
// desktop that takes input is the log-on screen's (or a secure prompt's),
// which a user's program cannot open, and not the user's own "Default".
#pragma once

#include <optional>
#include <string>

#include "schedule/screen_lock.h"

namespace kalvero {

class InputDesktopLock : public ScreenLock {
public:
    std::optional<std::string> Locked() override;
};

}  // namespace kalvero

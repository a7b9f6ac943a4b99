// Types key strings through SendInput into the foreground window.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/portable/typing_way.h"
#include "platform/windows/window_rights.h"

namespace kalvero {

class SendInputKeySender : public TypingWay {
public:
    // `rights` tells which programs Windows keeps our keys from; Windows
    // itself is asked unless a test says otherwise.
    explicit SendInputKeySender(std::unique_ptr<WindowRights> rights = std::make_unique<ProcessWindowRights>())
        : rights_(std::move(rights)) {}

    // Kalvero's own window: the window behind it at arming is the one the
    // user means to record from.
    void SetOwnWindow(HWND window) { own_ = window; }

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override;
    // Says at arming, while the user is at the screen, when Windows would
    // drop our keys to the window behind Kalvero's.
    KeyFailure GetReady(const std::vector<std::string>& keys) override;

    std::unique_ptr<WindowRights> rights_;
    HWND own_ = nullptr;
};

}  // namespace kalvero

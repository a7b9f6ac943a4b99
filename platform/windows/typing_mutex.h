// The typing lock on Windows: a mutex every instance in the session opens
// by name. Held from reading the keyboard's state until our keys are in the
// system's input stream, so no other instance takes our Shift for one the
// user holds, and runs never mix.
#pragma once

#include "platform/portable/typing_lock.h"
#include "platform/windows/owned_handle.h"

namespace kalvero {

class TypingMutex : public TypingLock {
public:
    TypingMutex();
    ~TypingMutex() override { Release(); }
    TypingMutex(const TypingMutex&) = delete;
    TypingMutex& operator=(const TypingMutex&) = delete;

    bool TryTake() override;
    void Release() override;

private:
    KernelHandle mutex_;
    bool owned_ = false;
};

}  // namespace kalvero

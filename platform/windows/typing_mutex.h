// The typing lock on Windows: a mutex every instance in the session opens
// by name. Held from reading the keyboard's state until our keys are in the
// system's input stream, so no other instance takes our Shift for one the
// user holds, and runs never mix. Beside it, a small shared memory of the
// session holds the count of takes and what the instances tell each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/portable/typing_lock.h"
#include "platform/windows/owned_handle.h"

namespace kalvero {

class TypingMutex : public TypingLock {
public:
    TypingMutex();
    ~TypingMutex() override;
    TypingMutex(const TypingMutex&) = delete;
    TypingMutex& operator=(const TypingMutex&) = delete;

    bool TryTake() override;
    void Release() override;
    std::uint64_t Takes() const override;
    std::string ReadShared() const override;
    void WriteShared(std::string_view bytes) override;

private:
    // The shared memory's layout.
    struct Shared;

    KernelHandle mutex_;
    KernelHandle mapping_;
    Shared* shared_ = nullptr;
    bool owned_ = false;
};

}  // namespace kalvero

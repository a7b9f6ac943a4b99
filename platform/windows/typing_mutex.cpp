/*
 * Lets one instance type at a time through a named mutex, and shares a count and some bytes
 * through named memory. WriteShared works only between a TryTake that got the mutex and its
 * Release; without the memory, reads come back empty or 0.
 */
#include "platform/windows/typing_mutex.h"

#include <windows.h>

#include <cstring>

namespace kalvero {

struct TypingMutex::Shared {
    volatile LONG64 takes;
    volatile LONG size;
    char bytes[SharedBytesLimit];
};

TypingMutex::TypingMutex()
    : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\Kalvero.Typing")),
      mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Shared),
                                  L"Local\\Kalvero.Evening")) {
    // Made zeroed by the first instance that opens it.
    if (mapping_) shared_ = static_cast<Shared*>(MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, sizeof(Shared)));
}

TypingMutex::~TypingMutex() {
    Release();
    if (shared_) UnmapViewOfFile(shared_);
}

// Never waits: a timeout of 0 answers at once. Without a mutex it returns true but owned_ stays
// false, so Release does nothing.
bool TypingMutex::TryTake() {
    // Without the mutex nobody can be kept apart: typed all the same.
    if (!mutex_) return true;
    // Abandoned by an instance that died typing: ours now all the same.
    const DWORD waited = WaitForSingleObject(mutex_.get(), 0);
    owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    if (owned_ && shared_) InterlockedIncrement64(&shared_->takes);
    return owned_;
}

void TypingMutex::Release() {
    // Windows lets only the thread that took a mutex release it.
    if (owned_) ReleaseMutex(mutex_.get());
    owned_ = false;
}

std::uint64_t TypingMutex::Takes() const {
    // Exchanging 0 for 0 changes nothing but reads all 64 bits in one step.
    return shared_ ? static_cast<std::uint64_t>(InterlockedCompareExchange64(&shared_->takes, 0, 0)) : 0;
}

std::string TypingMutex::ReadShared() const {
    if (!shared_) return {};
    const LONG size = shared_->size;
    if (size <= 0 || static_cast<std::size_t>(size) > SharedBytesLimit) return {};
    return std::string(const_cast<const char*>(shared_->bytes), static_cast<std::size_t>(size));
}

void TypingMutex::WriteShared(std::string_view bytes) {
    if (!shared_ || !owned_ || bytes.size() > SharedBytesLimit) return;
    std::memcpy(shared_->bytes, bytes.data(), bytes.size());
    InterlockedExchange(&shared_->size, static_cast<LONG>(bytes.size()));
}

}  // namespace kalvero

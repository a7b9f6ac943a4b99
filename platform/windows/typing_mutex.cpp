#include "platform/windows/typing_mutex.h"

#include <windows.h>

namespace kalvero {

TypingMutex::TypingMutex() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\Kalvero.Typing")) {}

bool TypingMutex::TryTake() {
    // Without the mutex nobody can be kept apart: typed all the same.
    if (!mutex_) return true;
    // Abandoned by an instance that died typing: ours now all the same.
    const DWORD waited = WaitForSingleObject(mutex_.get(), 0);
    owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return owned_;
}

void TypingMutex::Release() {
    if (owned_) ReleaseMutex(mutex_.get());
    owned_ = false;
}

}  // namespace kalvero

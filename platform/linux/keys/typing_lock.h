// The typing lock on a Linux desktop, on X11 and on Wayland alike: an
// exclusive lock on one file that every instance of the user opens. (An X
// server grab would hold off every other client too, and a receiver that
// asks the server about the keyboard while it reads our keys would get its
// answer only after the run, with the modifiers already let go.)
#pragma once

#include <string>

#include "platform/portable/typing_lock.h"

namespace kalvero {

class FileTypingLock : public TypingLock {
public:
    // The lock file: kalvero-typing.lock in XDG_RUNTIME_DIR (else /tmp, named
    // with the user's id).
    FileTypingLock();
    explicit FileTypingLock(std::string path) : path_(std::move(path)) {}
    ~FileTypingLock() override { Release(); }
    FileTypingLock(const FileTypingLock&) = delete;
    FileTypingLock& operator=(const FileTypingLock&) = delete;

    bool TryTake() override;
    void Release() override;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;  // open while the lock is held
};

}  // namespace kalvero

// The typing lock on a Linux desktop, on X11 and on Wayland alike: an
// exclusive lock on one file that every instance typing into the same
// desktop opens. (An X
// server grab would hold off every other client too, and a receiver that
// asks the server about the keyboard while it reads our keys would get its
// answer only after the run, with the modifiers already let go.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/portable/typing_lock.h"

namespace kalvero {

class FileTypingLock : public TypingLock {
public:
    // The lock file of the desktop the keys go to (see DesktopPath).
    FileTypingLock();
    explicit FileTypingLock(std::string path) : path_(std::move(path)) {}
    ~FileTypingLock() override;
    FileTypingLock(const FileTypingLock&) = delete;
    FileTypingLock& operator=(const FileTypingLock&) = delete;

    bool TryTake() override;
    void Release() override;
    // The count of takes in the file's first bytes, the shared bytes after
    // them.
    std::uint64_t Takes() const override;
    std::string ReadShared() const override;
    void WriteShared(std::string_view bytes) override;

    const std::string& Path() const { return path_; }

    // The lock file named after the desktop in the environment.
    static std::string DesktopPath();

private:
    std::string path_;
    // Opens the file to read, again where another file took its name.
    int ReadFile() const;

    int fd_ = -1;  // open while the lock is held
    bool held_ = false;
    mutable int readFd_ = -1;
};

// A file of the user's that every instance opens: `name` + `suffix` in
// XDG_RUNTIME_DIR, else in /tmp with the user's id between them
// ("kalvero-typing", ".lock").
std::string UserRuntimeFile(const std::string& name, const std::string& suffix = "");

}  // namespace kalvero

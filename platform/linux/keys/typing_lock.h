// The typing lock on a Linux desktop, on X11 and on Wayland alike: a name
// in the abstract socket namespace, named after the desktop, that one
// instance at a time binds. No file stands for it, so no other user can
// put one in its way (a link, a folder, a file of theirs), and who holds
// it the kernel tells (the listening socket's credentials). What the
// instances tell each other lies in a file of the same name in /tmp,
// written while the name is held; where something else stands there it is
// not shared, and that is said. (An X server grab would hold off every
// other client too, and a receiver that asks the server about the keyboard
// while it reads our keys would get its answer only after the run, with
// the modifiers already let go.)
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
    std::optional<TypingLockHolder> Holder() const override;
    std::optional<KeyProblem> SharedProblem() const override;

    const std::string& Path() const { return path_; }

    // The lock file named after the desktop in the environment.
    static std::string DesktopPath();

private:
    std::string path_;
    // Opens the file to read, again where another file took its name.
    int ReadFile() const;
    // Opens the shared file to write, making it where it is missing; -1
    // where what stands there is not a file to share.
    int OpenShared();

    int socket_ = -1;  // bound to the lock's name while the lock is held
    int fd_ = -1;      // the shared file, open while the lock is held
    bool held_ = false;
    mutable int readFd_ = -1;
    mutable bool sharedUnusable_ = false;
};

// A file of the user's that every instance opens: `name` + `suffix` in
// XDG_RUNTIME_DIR, else in /tmp with the user's id between them
// ("kalvero-typing", ".lock").
std::string UserRuntimeFile(const std::string& name, const std::string& suffix = "");

}  // namespace kalvero

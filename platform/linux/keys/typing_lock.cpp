#include "platform/linux/keys/typing_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace kalvero {

namespace {

std::string DefaultPath() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/kalvero-typing.lock";
    return "/tmp/kalvero-typing-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

FileTypingLock::FileTypingLock() : path_(DefaultPath()) {}

bool FileTypingLock::TryTake() {
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A file that cannot be opened keeps nobody apart: typed all the same.
    if (fd_ < 0) return true;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    return false;
}

void FileTypingLock::Release() {
    if (fd_ >= 0) close(fd_);  // closing the file lets go of the lock
    fd_ = -1;
}

}  // namespace kalvero

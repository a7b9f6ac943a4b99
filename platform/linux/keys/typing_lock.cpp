#include "platform/linux/keys/typing_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kalvero {

namespace {

// The file's first bytes count the takes, in digits padded with spaces.
constexpr std::size_t TakesField = 32;

// The display number of an X display name on this machine (":0", ":0.0",
// "unix:0"); empty for a display elsewhere or one that cannot be read.
std::string LocalXDisplay(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos) return {};
    const std::string_view host = name.substr(0, colon);
    if (!host.empty() && host != "unix" && host != "localhost") return {};
    std::string_view number = name.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return {};
    return std::string(number);
}

}  // namespace

// Keys go to one desktop whoever types them, so the lock is named after
// the desktop, not after anything of the instance's own environment (two
// instances with different runtime folders would otherwise never meet):
// the Wayland display's socket, which the compositor made, or the X
// display's number. It lies in /tmp for every user who types there (one
// started as root included); a desktop that cannot be named falls back to
// the runtime folder.
std::string FileTypingLock::DesktopPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        const std::string socket =
            wayland[0] == '/' ? wayland : std::string(runtime && *runtime ? runtime : "") + "/" + wayland;
        struct stat made {};
        if (stat(socket.c_str(), &made) == 0) {
            return "/tmp/kalvero-typing-wayland-" + std::to_string(made.st_dev) + "-" + std::to_string(made.st_ino) +
                   ".lock";
        }
    } else if (const char* x = std::getenv("DISPLAY"); x && *x) {
        if (const std::string number = LocalXDisplay(x); !number.empty())
            return "/tmp/kalvero-typing-x" + number + ".lock";
    }
    return UserRuntimeFile("kalvero-typing", ".lock");
}

std::string UserRuntimeFile(const std::string& name, const std::string& suffix) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/" + name + suffix;
    return "/tmp/" + name + "-" + std::to_string(getuid()) + suffix;
}

FileTypingLock::FileTypingLock() : path_(DesktopPath()) {}

// Another user's lock file in a sticky /tmp cannot be opened with O_CREAT
// (fs.protected_regular): it is opened as it is, and made only where it is
// missing, for every user to open.
bool FileTypingLock::TryTake() {
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0) fchmod(fd_, 0666);  // past the umask
        else if (errno == EEXIST) fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    }
    // A file that cannot be opened keeps nobody apart: typed all the same.
    if (fd_ < 0) return true;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
    held_ = true;
    const std::string takes = std::to_string(Takes() + 1);
    const std::string field = takes + std::string(TakesField - 1 - takes.size(), ' ') + "\n";
    (void)!pwrite(fd_, field.data(), field.size(), 0);
    return true;
}

FileTypingLock::~FileTypingLock() {
    Release();
    if (readFd_ >= 0) close(readFd_);
}

int FileTypingLock::ReadFile() const {
    struct stat named {}, opened {};
    if (readFd_ >= 0 && (stat(path_.c_str(), &named) != 0 || fstat(readFd_, &opened) != 0 ||
                         named.st_ino != opened.st_ino || named.st_dev != opened.st_dev)) {
        close(readFd_);
        readFd_ = -1;
    }
    if (readFd_ < 0) readFd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    return readFd_;
}

std::uint64_t FileTypingLock::Takes() const {
    const int fd = fd_ >= 0 ? fd_ : ReadFile();
    char field[TakesField + 1] = {};
    if (fd < 0 || pread(fd, field, TakesField, 0) <= 0) return 0;
    return std::strtoull(field, nullptr, 10);
}

std::string FileTypingLock::ReadShared() const {
    const int fd = fd_ >= 0 ? fd_ : ReadFile();
    if (fd < 0) return {};
    // Sized by the file, read once a tick: most often a few hundred bytes.
    struct stat file {};
    if (fstat(fd, &file) != 0 || file.st_size <= static_cast<off_t>(TakesField)) return {};
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(file.st_size) - TakesField, SharedBytesLimit + 1);
    std::string bytes(size, '\0');
    const ssize_t got = pread(fd, bytes.data(), bytes.size(), TakesField);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

void FileTypingLock::WriteShared(std::string_view bytes) {
    if (!held_ || fd_ < 0 || bytes.size() > SharedBytesLimit) return;
    if (pwrite(fd_, bytes.data(), bytes.size(), TakesField) == static_cast<ssize_t>(bytes.size()))
        (void)!ftruncate(fd_, static_cast<off_t>(TakesField + bytes.size()));
}

void FileTypingLock::Release() {
    if (fd_ >= 0) close(fd_);  // closing the file lets go of the lock
    fd_ = -1;
    held_ = false;
}

}  // namespace kalvero

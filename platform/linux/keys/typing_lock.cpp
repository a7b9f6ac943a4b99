#include "platform/linux/keys/typing_lock.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/linux/keys/running_instances.h"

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

// The lock's name in the abstract namespace: the file's path, which names
// the desktop.
sockaddr_un LockAddress(const std::string& path, socklen_t& length) {
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::size_t size = std::min(path.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, path.data(), size);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
    return address;
}

// A regular file, opened without following a link or waiting on a FIFO.
bool IsRegular(int fd) {
    struct stat file {};
    return fd >= 0 && fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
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

// The name bound is the lock; it goes with the socket, so a holder that
// is killed lets go of it. The socket listens so that a waiter can ask the
// kernel who holds it.
bool FileTypingLock::TryTake() {
    socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Without a socket nobody can be kept apart: typed all the same.
    if (socket_ < 0) return true;
    socklen_t length = 0;
    const sockaddr_un address = LockAddress(path_, length);
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const bool taken = errno == EADDRINUSE;  // before close() may change errno
        close(socket_);
        socket_ = -1;
        return !taken;
    }
    listen(socket_, SOMAXCONN);
    held_ = true;
    fd_ = OpenShared();
    if (fd_ >= 0) {
        const std::string takes = std::to_string(Takes() + 1);
        const std::string field = takes + std::string(TakesField - 1 - takes.size(), ' ') + "\n";
        (void)!pwrite(fd_, field.data(), field.size(), 0);
    }
    return true;
}

// Another user's file in a sticky /tmp cannot be opened with O_CREAT
// (fs.protected_regular): it is opened as it is, and made only where it is
// missing, for every user to open. A link, a folder, a FIFO or a file that
// cannot be written is not shared.
int FileTypingLock::OpenShared() {
    int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) fchmod(fd, 0666);  // past the umask
        else if (errno == EEXIST) fd = open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    sharedUnusable_ = !IsRegular(fd);
    if (sharedUnusable_ && fd >= 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

std::optional<KeyProblem> FileTypingLock::SharedProblem() const {
    if (!held_) {
        // Looked at without the lock: what stands there now.
        const int fd = ReadFile();
        struct stat named {};
        sharedUnusable_ = lstat(path_.c_str(), &named) == 0 && (!S_ISREG(named.st_mode) || !IsRegular(fd) ||
                                                                 access(path_.c_str(), W_OK) != 0);
    }
    if (!sharedUnusable_) return std::nullopt;
    return KeyProblem{.what = KeyProblem::What::SharedFileUnusable, .text = path_};
}

// The kernel's word on the socket bound to the name: its process and user.
std::optional<TypingLockHolder> FileTypingLock::Holder() const {
    const int asking = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (asking < 0) return std::nullopt;
    socklen_t length = 0;
    const sockaddr_un address = LockAddress(path_, length);
    std::optional<TypingLockHolder> holder;
    ucred peer {};
    socklen_t size = sizeof peer;
    if (connect(asking, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        getsockopt(asking, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0) {
        holder = TypingLockHolder{.process = peer.pid, .program = ProcessName(peer.pid)};
        holder->kalvero = holder->program == "Kalvero";
        if (peer.uid != geteuid()) holder->user = peer.uid;
    }
    close(asking);
    return holder;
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
    if (readFd_ >= 0 && !IsRegular(readFd_)) {
        close(readFd_);
        readFd_ = -1;
    }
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
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (socket_ >= 0) close(socket_);  // closing the socket lets go of the name
    socket_ = -1;
    held_ = false;
}

}  // namespace kalvero

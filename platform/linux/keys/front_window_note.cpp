#include "platform/linux/keys/front_window_note.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/linux/keys/typing_lock.h"

namespace kalvero {

namespace {

// The note's file, open and locked while it stands. Every holder holds the
// lock for a read or a write of a few bytes; should one be stopped right
// then, the wait ends after 20 ms and the file is used unlocked.
class LockedNote {
public:
    LockedNote(const std::string& path, bool write) {
        if (path.empty()) return;
        // Never waits in open() (a FIFO planted there), and only a regular
        // file of our own counts.
        fd_ = write ? open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600)
                    : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd_ < 0) return;
        struct stat file {};
        if (fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != geteuid()) {
            close(fd_);
            fd_ = -1;
            return;
        }
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (flock(fd_, (write ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LockedNote() {
        if (fd_ < 0) return;
        if (locked_) flock(fd_, LOCK_UN);
        close(fd_);
    }
    LockedNote(const LockedNote&) = delete;
    LockedNote& operator=(const LockedNote&) = delete;

    bool Open() const { return fd_ >= 0; }

    // The process id noted, or 0.
    long Noted() const {
        char text[24] = {};
        const ssize_t got = pread(fd_, text, sizeof text - 1, 0);
        return got > 0 ? std::strtol(text, nullptr, 10) : 0;
    }

    void Note(long pid) {
        const std::string text = pid ? std::to_string(pid) + "\n" : std::string();
        if (ftruncate(fd_, 0) != 0) return;
        if (!text.empty()) [[maybe_unused]] const ssize_t written = pwrite(fd_, text.data(), text.size(), 0);
    }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Whether `pid` is a running Kalvero: a note outlives an instance killed
// while in front, and its number may come to another program.
bool IsKalvero(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    return std::getline(comm, name) && name == "Kalvero";
}

}  // namespace

// Only in the user's runtime folder, which no other user can write: without
// one, no note (another instance in front is then not known here).
FrontWindowNote::FrontWindowNote() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        path_ = std::string(runtime) + "/kalvero-front";
}

// Only our own note is taken back: another instance may have noted its
// window since ours went inactive.
void FrontWindowNote::SetOwnActive(bool active) {
    LockedNote note(path_, true);
    if (!note.Open()) return;
    const long own = getpid();
    if (active) {
        note.Note(own);
    } else if (note.Noted() == own) {
        note.Note(0);
    }
}

bool FrontWindowNote::OtherActive() const {
    const LockedNote note(path_, false);
    if (!note.Open()) return false;
    const long noted = note.Noted();
    return noted > 0 && noted != getpid() && IsKalvero(noted);
}

}  // namespace kalvero

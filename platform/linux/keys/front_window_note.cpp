#include "platform/linux/keys/front_window_note.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/linux/clock/boot_clock.h"
#include "platform/linux/keys/running_instances.h"
#include "platform/linux/keys/typing_lock.h"

namespace kalvero {

namespace {

// The note's file, open and locked while it stands. Every holder holds the
// lock for a read or a write of a few bytes; should one be stopped right
// then, the wait ends after 20 ms: a writer writes unlocked, and a reader
// takes the note as being written.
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

    bool Locked() const { return locked_; }

    // What is noted: "<pid>" for an instance whose window is active, or
    // "<pid> until <ms>[ held]" for one whose window went out of front, with
    // the boot clock's time until which that leaves doubt, and whether a
    // modifier was held as it went.
    struct Noted {
        long pid = 0;
        long long until = 0;  // 0 for an active window
        bool held = false;
    };
    Noted Read() const {
        char text[48] = {};
        const ssize_t got = pread(fd_, text, sizeof text - 1, 0);
        if (got <= 0) return {};
        char* rest = nullptr;
        Noted noted{std::strtol(text, &rest, 10), 0, false};
        if (std::string_view(rest).starts_with(" until ")) {
            noted.until = std::strtoll(rest + 7, &rest, 10);
            noted.held = std::string_view(rest).starts_with(" held");
        }
        return noted;
    }

    void Write(const Noted& noted) {
        std::string text = std::to_string(noted.pid);
        if (noted.until) text += " until " + std::to_string(noted.until) + (noted.held ? " held" : "");
        text += "\n";
        if (ftruncate(fd_, 0) != 0) return;
        [[maybe_unused]] const ssize_t written = pwrite(fd_, text.data(), text.size(), 0);
    }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Whether `pid` is a running Kalvero: a note outlives an instance killed
// while in front, and its number may come to another program.
bool IsKalvero(long pid) { return ProcessName(pid) == "Kalvero"; }

}  // namespace

// Only in the user's runtime folder, which no other user can write: without
// one, no note (another instance in front is then not known here).
FrontWindowNote::FrontWindowNote() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        path_ = std::string(runtime) + "/kalvero-front";
}

// Another running instance's active window stays noted when ours goes:
// it was noted since. Otherwise our going out of front is, with the doubt
// it leaves; a doubt noted before lasts as long as it would have.
void FrontWindowNote::SetOwnActive(bool active, bool modifierHeld) {
    // Only a window that was in front leaves doubt as it goes.
    const bool was = std::exchange(active_, active);
    if (!active && !was) return;
    LockedNote note(path_, true);
    if (!note.Open()) return;
    const long own = getpid();
    if (active) {
        note.Write({own, 0});
        return;
    }
    const LockedNote::Noted noted = note.Read();
    if (noted.pid > 0 && noted.pid != own && noted.until == 0 && IsKalvero(noted.pid)) return;
    const long long until =
        BootClockMilliseconds() + (modifierHeld ? SettleAfterLeavingHeld : SettleAfterLeaving).count();
    if (noted.until <= until) note.Write({own, until, modifierHeld});
}

FrontNote FrontWindowNote::Look() const {
    const LockedNote note(path_, false);
    if (!note.Open()) return FrontNote::NoneInFront;
    // Held past its wait by a writer: what it writes is not known yet.
    if (!note.Locked()) return FrontNote::Changing;
    const LockedNote::Noted noted = note.Read();
    if (noted.until) {
        // A doubt further off than any leaving makes is not ours to trust.
        const long long left = noted.until - BootClockMilliseconds();
        if (left <= 0 || left > SettleAfterLeavingHeld.count()) return FrontNote::NoneInFront;
        return noted.held ? FrontNote::Switching : FrontNote::Changing;
    }
    return noted.pid > 0 && noted.pid != getpid() && IsKalvero(noted.pid) ? FrontNote::OtherInFront
                                                                           : FrontNote::NoneInFront;
}

}  // namespace kalvero

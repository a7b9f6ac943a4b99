#include "app/qt/termination_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kalvero {

namespace {

sigset_t Signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void TerminationSignals::Block() {
    const sigset_t set = Signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void(int)> ended) : ended_(std::move(ended)) {
    const sigset_t set = Signals();
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        // Without the descriptor the signals end the program as they would
        // have: unblocked again.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Read(); });
}

// From here on the program is ending; a signal now ends it at once.
TerminationSignals::~TerminationSignals() {
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
    Unblock();
}

// The first signal ends the program cleanly. What it gives back on the way
// may wait on a desktop service that hangs, so the signals are unblocked in
// this thread: the next one takes its default action here and ends the
// program at once.
void TerminationSignals::Read() {
    signalfd_siginfo info{};
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        Unblock();
        if (ended_) ended_(static_cast<int>(info.ssi_signo));
    }
}

void TerminationSignals::Unblock() {
    const sigset_t set = Signals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace kalvero

#include "app/qt/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace kalvero {

namespace {

constexpr int Ending[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes into and the loop reads; -1 before Catch.
int readEnd = -1;
int writeEnd = -1;

extern "C" void Heard(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(writeEnd, &number, 1);
    errno = saved;
}

void TakeDefaultActions() {
    for (const int signal : Ending) std::signal(signal, SIG_DFL);
}

}  // namespace

void TerminationSignals::Catch() {
    int ends[2];
    // Without the pipe the signals keep their default action.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd = ends[0];
    writeEnd = ends[1];
    struct sigaction action = {};
    action.sa_handler = Heard;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Ending) sigaction(signal, &action, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void(int)> ended) : ended_(std::move(ended)) {
    if (readEnd < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Read(); });
}

// From here on the program is ending; a signal now ends it at once.
TerminationSignals::~TerminationSignals() {
    notifier_.reset();
    TakeDefaultActions();
}

// The first signal ends the program cleanly. What it gives back on the way
// may wait on a desktop service that hangs, so from then on each signal
// takes its default action and ends the program at once; one already in
// the pipe is raised again to the same end.
void TerminationSignals::Read() {
    if (readEnd < 0) return;
    unsigned char number = 0;
    while (read(readEnd, &number, 1) == 1) {
        TakeDefaultActions();
        if (std::exchange(heard_, true)) {
            std::raise(number);
            continue;
        }
        if (ended_) ended_(static_cast<int>(number));
    }
}

}  // namespace kalvero

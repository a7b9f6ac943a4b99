// Ends the program cleanly on SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a
// terminal closed, the end of the session): the signals arrive through a
// signalfd in the event loop, where `ended` runs like any other handler;
// the program then returns from its loop, and what it holds is given back
// as its parts go (lent keycodes, a portal session, keep-awake requests).
// Should that hang on a desktop service, a second signal ends it at once.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace kalvero {

class TerminationSignals : public QObject {
public:
    // Blocks the signals in this thread and in every thread started after
    // it, so that none of them ends the program before the loop hears it.
    // Called first thing in main.
    static void Block();

    // `ended` hears the signal's number.
    explicit TerminationSignals(std::function<void(int signal)> ended);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void Read();
    static void Unblock();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int signal)> ended_;
};

}  // namespace kalvero

// Ends the program cleanly on SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a
// terminal closed, the end of the session): a handler writes the signal
// into a pipe that the event loop reads, where `ended` runs like any other
// handler; the program then returns from its loop, and what it holds is
// given back as its parts go (lent keycodes, a portal session, keep-awake
// requests). Should that hang on a desktop service, a second signal ends it
// at once.
//
// The signals are caught, never blocked: a blocked mask is inherited across
// fork and exec, and what the program starts (a session bus started for the
// display, its daemons) would outlive it deaf to SIGTERM. A caught signal
// takes its default action again in any program started from here.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace kalvero {

class TerminationSignals : public QObject {
public:
    // Catches the signals from here on, so that none of them ends the
    // program before the loop hears it. Called first thing in main.
    static void Catch();

    // `ended` hears the signal's number.
    explicit TerminationSignals(std::function<void(int signal)> ended);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // A signal that has arrived is heard now, before the tick that calls
    // this types anything: one that came while the tick waited for its
    // second would otherwise be heard only after the keys.
    void HearPending() { Read(); }

private:
    void Read();

    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int signal)> ended_;
    bool heard_ = false;
};

}  // namespace kalvero

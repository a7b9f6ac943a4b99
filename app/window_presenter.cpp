#include "app/window_presenter.h"

#include "app/tick_timer.h"

namespace kalvero {

WindowPresenter::WindowPresenter(WindowControls& controls, PlatformOperations& platform,
                                 std::function<void()> beforeTick)
    : controls_(controls), platform_(platform), beforeTick_(std::move(beforeTick)), schedule_(*this, platform) {}

void WindowPresenter::Tick() {
    if (Armed()) WaitForTheSecond();
    if (beforeTick_) beforeTick_();
    schedule_.Timer();
}

int WindowPresenter::MillisecondsToNextTick(int millisecondOfSecond) const {
    return kalvero::MillisecondsToNextTick(millisecondOfSecond, Armed());
}

void WindowPresenter::ChannelEdited() {
    channelProblems_.CheckChannel(controls_.ChannelText(), &platform_.Keys());
    ShowChannelProblems();
    schedule_.ChannelEdited();
}

void WindowPresenter::SetKeysUnavailable(std::string_view reason) {
    channelProblems_.SetKeysUnavailable(reason);
    ShowChannelProblems();
}

void WindowPresenter::SetTypingWay(std::string_view way) {
    channelProblems_.SetTypingWay(way);
    ShowChannelProblems();
}

void WindowPresenter::ReportFailure(std::string_view message) {
    WriteNote(message);
    channelProblems_.AddFailure(message);
    ShowChannelProblems();
}

void WindowPresenter::ClearFailure() {
    channelProblems_.ClearFailures();
    ShowChannelProblems();
}

// A refusal to keep the computer awake is also written as a note; the
// tooltip tells it either way.
void WindowPresenter::SetSleepNote(std::string_view note, bool refused) {
    if (refused) WriteNote(note);
    controls_.SetButtonTip(note);
}

void WindowPresenter::ShowChannelProblems() {
    controls_.ShowChannelProblems(channelProblems_.Text(), channelProblems_.Any());
}

void WindowPresenter::WriteNote(std::string_view message) {
    std::string line = "Kalvero: ";
    line += message;
    controls_.WriteNote(line);
}

}  // namespace kalvero

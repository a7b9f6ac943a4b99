// How keys are typed on this Linux desktop: the choice among the ways, and
// the way as the window and the schedule hold it from the start, though the
// choice may wait for the desktop portal's answer: the window shows at once,
// and the choice is made as the answer comes, or when the schedule first
// needs keys, whichever is sooner.
#pragma once

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/keys/desktop_key_sender.h"
#include "platform/linux/x11/x11_key_sender.h"
#include "schedule/key_sender.h"

namespace kalvero {

class KeySenderChoice : public QObject, public KeySender {
    Q_OBJECT

public:
    // Makes the sender from the answer to `question`; what the sender
    // reports later goes out as `choice`'s signals.
    using Answered =
        std::function<std::unique_ptr<DesktopKeySender>(const QDBusPendingCall& question, KeySenderChoice& choice)>;

    // A way chosen at once.
    explicit KeySenderChoice(std::unique_ptr<DesktopKeySender> chosen) : chosen_(std::move(chosen)) {}
    // A way chosen when `question` is answered.
    KeySenderChoice(const QDBusPendingCall& question, Answered answered);
    ~KeySenderChoice() override;

    // `chosen` runs once the way is chosen: at once if it is.
    void WhenChosen(std::function<void(DesktopKeySender&)> chosen);

    // The way, once chosen; nothing before.
    DesktopKeySender* Chosen() const { return chosen_.get(); }

    // What the schedule asks of the way. Before the choice a channel is
    // checked for its notation alone, and an arming is got ready once the
    // choice is made, so Enable never waits for the portal. A trigger's
    // keys wait for the choice (at most the D-Bus call's timeout): typed
    // late beats not typed.
    KeyFailure Send(std::string_view keys) override { return Sender().Send(keys); }
    KeyFailure EndTick() override { return Sender().EndTick(); }
    KeyFailure Check(std::string_view keys) const override;
    KeyFailure Prepare(const std::vector<std::string>& keys) override;
    KeyFailure Refresh(const std::vector<std::string>& keys) override;
    void KeysComing() override {
        if (chosen_) chosen_->KeysComing();
    }
    void Unprepare() override;
    KeyFailure Misdirected() override { return chosen_ ? chosen_->Misdirected() : std::nullopt; }

    // The window's tick; nothing is done before the way is chosen.
    void Tick(bool armed) {
        if (chosen_) chosen_->Tick(armed);
    }

signals:
    // A refusal that came after the arming (the user declined the portal's
    // question).
    void Refused(const kalvero::KeyProblems& why);
    // The chosen way's Way says something new (the portal's question is
    // open, or not), or the layout it types in changed.
    void WayChanged();
    // Why keys may not be typed, found when an arming made before the
    // choice was got ready once it was made.
    void LateNote(const kalvero::KeyProblems& why);

private:
    DesktopKeySender& Sender();
    void Choose();

    std::unique_ptr<DesktopKeySender> chosen_;
    std::unique_ptr<QDBusPendingCallWatcher> question_;
    Answered answered_;
    std::function<void(DesktopKeySender&)> whenChosen_;
    std::optional<std::vector<std::string>> toPrepare_;  // armed before the choice
};

// The first way of typing, in the order TypingWaysInOrder gives, that can
// type here. KALVERO_KEYS (xtest, virtual-keyboard, kde-fake-input or
// portal) picks one whatever the desktop offers, to try another way when
// the chosen one does not reach the TV application. `xtest`, where given,
// is XTest on the X desktop already opened: taken when XTest is the choice,
// rather than a second connection.
std::unique_ptr<KeySenderChoice> ChooseKeySender(std::unique_ptr<X11KeySender> xtest);

}  // namespace kalvero

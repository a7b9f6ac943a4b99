// How keys are typed on this Linux desktop: the choice among the ways of
// typing, which hands the queue its way. The choice may wait for the
// desktop portal's answer: the window shows at once, and the way is chosen
// as the answer comes, or when the queue first needs to type, whichever is
// sooner.
#pragma once

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/linux/keys/desktop_key_sender.h"
#include "platform/linux/x11/x11_key_sender.h"
#include "platform/portable/key_queue.h"

namespace kalvero {

class KeySenderChoice : public QObject {
    Q_OBJECT

public:
    // Makes the way from the answer to `question`; what the way reports
    // later goes out as `choice`'s signals.
    using Answered =
        std::function<std::unique_ptr<DesktopKeySender>(const QDBusPendingCall& question, KeySenderChoice& choice)>;

    // A way chosen at once.
    explicit KeySenderChoice(std::unique_ptr<DesktopKeySender> chosen) : chosen_(std::move(chosen)) {}
    // A way chosen when `question` is answered.
    KeySenderChoice(const QDBusPendingCall& question, Answered answered);
    ~KeySenderChoice() override;

    // Gives `queue` the way once it is chosen (at once if it is), and has
    // it wait for the choice where it must type before. `chosen` then runs.
    void Serve(KeyQueue& queue, std::function<void(DesktopKeySender&)> chosen);

    // The way, once chosen; nothing before.
    DesktopKeySender* Chosen() const { return chosen_.get(); }

    // The window's tick; nothing is done before the way is chosen.
    void Tick(bool armed) {
        if (chosen_) chosen_->Tick(armed);
    }

signals:
    // A refusal that came after the arming (the user declined the portal's
    // question).
    void Refused(const kalvero::KeyProblems& why);
    // The chosen way says something new (the portal's question is open, or
    // not), or the layout it types in changed.
    void WayChanged();

private:
    void Choose();

    std::unique_ptr<DesktopKeySender> chosen_;
    std::unique_ptr<QDBusPendingCallWatcher> question_;
    Answered answered_;
    KeyQueue* queue_ = nullptr;
    std::function<void(DesktopKeySender&)> whenChosen_;
};

// The first way of typing, in the order TypingWaysInOrder gives, that can
// type here. KALVERO_KEYS (xtest, virtual-keyboard, kde-fake-input or
// portal) picks one whatever the desktop offers, to try another way when
// the chosen one does not reach the TV application. `xtest`, where given,
// is XTest on the X desktop already opened: taken when XTest is the choice,
// rather than a second connection.
std::unique_ptr<KeySenderChoice> ChooseKeySender(std::unique_ptr<X11KeySender> xtest);

}  // namespace kalvero

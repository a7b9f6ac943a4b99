#include "app/qt/key_sender_choice.h"

namespace kalvero {

KeySenderChoice::KeySenderChoice(const QDBusPendingCall& question, Answered answered)
    : question_(std::make_unique<QDBusPendingCallWatcher>(question)), answered_(std::move(answered)) {
    QObject::connect(question_.get(), &QDBusPendingCallWatcher::finished, [this] { Choose(); });
}

KeySenderChoice::~KeySenderChoice() = default;

void KeySenderChoice::WhenChosen(std::function<void(DesktopKeySender&)> chosen) {
    if (chosen_) {
        chosen(*chosen_);
    } else {
        whenChosen_ = std::move(chosen);
    }
}

// The schedule needs keys before the answer came: it waits for it (at most
// the D-Bus call's timeout).
DesktopKeySender& KeySenderChoice::Sender() {
    if (!chosen_) {
        question_->waitForFinished();
        Choose();
    }
    return *chosen_;
}

void KeySenderChoice::Choose() {
    if (chosen_) return;
    chosen_ = answered_(*question_);
    // The watcher may be inside its own signal: it goes later, and says
    // nothing more.
    question_->disconnect();
    question_.release()->deleteLater();
    if (whenChosen_) whenChosen_(*chosen_);
}

}  // namespace kalvero

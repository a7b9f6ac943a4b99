#include "app/qt/key_sender_choice.h"

#include <cstdlib>
#include <string>

#include "platform/linux/kde_fake_input/kde_fake_input_key_sender.h"
#include "platform/linux/portal/portal_key_sender.h"
#include "platform/linux/virtual_keyboard/virtual_keyboard_key_sender.h"
#include "platform/linux/wayland/seat_layout.h"
#include "platform/linux/x11/x11_key_sender.h"
#include "platform/portable/key_notation.h"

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

KeyFailure KeySenderChoice::Check(std::string_view keys) const {
    if (chosen_) return chosen_->Check(keys);
    const ParsedKeys parsed = ParseTypableKeys(keys);
    return parsed.ok() ? std::nullopt : KeyFailure(parsed.error->Describe());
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

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Stands in when no way of typing is offered, and says why.
class NoKeySender : public DesktopKeySender {
public:
    explicit NoKeySender(std::string why) { SetUnavailable(std::move(why)); }
    std::string Way() const override { return "Keys cannot be typed on this desktop."; }

private:
    // Never called: a sender that cannot type runs nothing.
    KeyFailure TypeRun(const std::vector<Segment>&) override { return Unavailable(); }
};

}  // namespace

std::unique_ptr<KeySenderChoice> ChooseKeySender(std::unique_ptr<X11KeySender> xtest,
                                                 std::function<void(const std::string&)> refused,
                                                 std::function<void()> wayChanged) {
    // A value that names no way is no choice.
    std::string forced = Set("KALVERO_KEYS") ? std::getenv("KALVERO_KEYS") : "";
    if (forced != "xtest" && forced != "virtual-keyboard" && forced != "kde-fake-input" && forced != "portal")
        forced.clear();
    const bool wayland = Set("WAYLAND_DISPLAY");
    if (forced == "xtest" || (forced.empty() && !wayland)) {
        if (!xtest) xtest = std::make_unique<X11KeySender>(wayland ? X11Display::XWayland : X11Display::Desktop);
        return std::make_unique<KeySenderChoice>(std::move(xtest));
    }
    xtest.reset();

    auto virtualKeyboard = std::make_unique<VirtualKeyboardKeySender>();
    if (forced == "virtual-keyboard" || virtualKeyboard->Unavailable().empty())
        return std::make_unique<KeySenderChoice>(std::move(virtualKeyboard));
    std::string why = virtualKeyboard->Unavailable();
    virtualKeyboard.reset();

    auto kde = std::make_unique<KdeFakeInputKeySender>();
    if (forced == "kde-fake-input" || kde->Unavailable().empty())
        return std::make_unique<KeySenderChoice>(std::move(kde));
    why += "; " + kde->Unavailable();
    kde.reset();

    // The portal is asked what it offers, and the rest of the choice made,
    // as its answer comes.
    return std::make_unique<KeySenderChoice>(
        AskPortalOffer(), [forced, why, refused = std::move(refused), wayChanged = std::move(wayChanged)](
                              const QDBusPendingCall& question) mutable -> std::unique_ptr<DesktopKeySender> {
            // The portal types in the user's layout, which a Wayland client
            // can read once the seat has a keyboard; until then every
            // character is offered.
            const PortalOffer offer = ReadPortalOffer(question);
            if (forced == "portal" || offer.unavailable.empty()) {
                return std::make_unique<PortalKeySender>(offer, std::move(refused), std::make_shared<SeatLayout>(),
                                                         std::move(wayChanged));
            }
            why += "; " + offer.unavailable;
            if (Set("DISPLAY")) {
                auto xwayland = std::make_unique<X11KeySender>(X11Display::XWayland);
                if (xwayland->Unavailable().empty()) return xwayland;
                why += "; " + xwayland->Unavailable();
            }
            return std::make_unique<NoKeySender>(why);
        });
}

}  // namespace kalvero

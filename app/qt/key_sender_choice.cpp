#include "app/qt/key_sender_choice.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "app/words.h"
#include "platform/linux/kde_fake_input/kde_fake_input_key_sender.h"
#include "platform/linux/keys/typing_ways.h"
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

void KeySenderChoice::Serve(KeyQueue& queue, std::function<void(DesktopKeySender&)> chosen) {
    queue_ = &queue;
    whenChosen_ = std::move(chosen);
    if (chosen_) {
        queue.SetWay(*chosen_);
        whenChosen_(*chosen_);
        return;
    }
    // A trigger's keys before the answer came wait for it (at most the
    // D-Bus call's timeout).
    queue.WhenWayNeeded([this] {
        if (question_) question_->waitForFinished();
        Choose();
    });
}

void KeySenderChoice::Choose() {
    if (chosen_ || !question_) return;
    chosen_ = answered_(*question_, *this);
    // The watcher may be inside its own signal: it goes later, and says
    // nothing more.
    question_->disconnect();
    question_.release()->deleteLater();
    if (queue_) queue_->SetWay(*chosen_);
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
    explicit NoKeySender(KeyProblems why) {
        if (why.empty()) why.push_back({KeyProblem::What::NoWayOfTyping});
        SetUnavailable(std::move(why));
    }
    std::optional<TypingWayKind> Way() const override { return std::nullopt; }

    // Never called: a way that cannot type runs nothing.
    KeyFailure TypeRun(const std::vector<Segment>&) override { return Unavailable(); }
};

// What KWin may show the user of what Kalvero's keys are for.
std::string FakeInputPurpose() { return Tr("types the TV application's recording keys at the times you set"); }

// Makes a way other than the portal; `xtest`, where given, is XTest on the
// X display already opened.
std::unique_ptr<DesktopKeySender> MakeWay(TypingWayKind way, std::unique_ptr<X11KeySender>& xtest) {
    switch (way) {
        case TypingWayKind::XTest:
        case TypingWayKind::XTestOnXWayland:
            if (xtest) return std::move(xtest);
            return std::make_unique<X11KeySender>(way == TypingWayKind::XTest ? X11Display::Desktop
                                                                          : X11Display::XWayland);
        case TypingWayKind::VirtualKeyboard: return std::make_unique<VirtualKeyboardKeySender>();
        case TypingWayKind::KdeFakeInput: return std::make_unique<KdeFakeInputKeySender>(FakeInputPurpose());
        case TypingWayKind::Portal: break;
    }
    return nullptr;
}

// Makes the ways of `ways` in turn from `next` up to the portal, and gives
// the first that can type (a way `named` alone whatever it can do), or
// nothing; `next` is left at the portal or the end. `why` gathers why each
// way passed over cannot type.
std::unique_ptr<DesktopKeySender> FirstThatTypes(const std::vector<TypingWayKind>& ways, std::size_t& next, bool named,
                                                 KeyProblems& why, std::unique_ptr<X11KeySender>& xtest) {
    for (; next < ways.size() && ways[next] != TypingWayKind::Portal; ++next) {
        auto typing = MakeWay(ways[next], xtest);
        if (named || !typing->Unavailable()) return typing;
        why.insert(why.end(), typing->Unavailable()->begin(), typing->Unavailable()->end());
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<KeySenderChoice> ChooseKeySender(std::unique_ptr<X11KeySender> xtest) {
    const std::vector<TypingWayKind> ways =
        TypingWaysInOrder(Set("KALVERO_KEYS") ? std::getenv("KALVERO_KEYS") : "", Set("WAYLAND_DISPLAY"),
                          Set("DISPLAY"));
    // The X display already open serves only where XTest comes first.
    if (ways.front() != TypingWayKind::XTest && ways.front() != TypingWayKind::XTestOnXWayland) xtest.reset();
    const bool named = ways.size() == 1;
    KeyProblems why;
    std::size_t next = 0;
    if (auto typing = FirstThatTypes(ways, next, named, why, xtest))
        return std::make_unique<KeySenderChoice>(std::move(typing));
    if (next == ways.size()) return std::make_unique<KeySenderChoice>(std::make_unique<NoKeySender>(why));

    // The portal is asked what it offers, and the rest of the choice made,
    // as its answer comes.
    return std::make_unique<KeySenderChoice>(
        AskPortalOffer(), [named, why, ways, next](const QDBusPendingCall& question, KeySenderChoice& choice) mutable
        -> std::unique_ptr<DesktopKeySender> {
            // The portal types in the user's layout, which a Wayland client
            // can read once the seat has a keyboard; until then every
            // character is offered.
            const PortalOffer offer = ReadPortalOffer(question);
            if (named || !offer.unavailable) {
                return std::make_unique<PortalKeySender>(
                    offer, [&choice](const KeyProblem& refusal) { emit choice.Refused(KeyProblems{refusal}); },
                    std::make_shared<SeatLayout>(), [&choice] { emit choice.WayChanged(); });
            }
            why.push_back(*offer.unavailable);
            std::unique_ptr<X11KeySender> none;
            ++next;
            if (auto typing = FirstThatTypes(ways, next, false, why, none)) return typing;
            return std::make_unique<NoKeySender>(why);
        });
}

}  // namespace kalvero

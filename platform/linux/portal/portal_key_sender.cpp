#include "platform/linux/portal/portal_key_sender.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingReply>

#include "platform/linux/dbus/portal_request.h"
#include "platform/linux/keys/keysym.h"
#include "platform/linux/wayland/seat_layout.h"
#include "platform/linux/dbus/session_bus.h"

namespace kalvero {

namespace {

const QString RemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
constexpr uint KeyboardDevice = 1;
constexpr uint Released = 0;
constexpr uint Pressed = 1;

// Since version 2 a permission may last as long as the application runs.
constexpr uint PersistingVersion = 2;
constexpr uint PersistWhileRunning = 1;

const QString NoSessionBus = QStringLiteral("kalvero.NoSessionBus");

QString SessionPath(const QVariant& value) {
    // Older portals give the session handle as a string.
    if (value.canConvert<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

KeyProblem Declined(uint response) {
    return {response == PortalRequest::Cancelled ? KeyProblem::What::PortalDeclined : KeyProblem::What::PortalFailed};
}

}  // namespace

QDBusPendingCall AskPortalOffer() {
    QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) return QDBusPendingCall::fromError(QDBusMessage::createError(NoSessionBus, QString()));
    QDBusMessage get =
        QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::Path,
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << RemoteDesktop;
    return bus.asyncCall(get, DBusCallTimeoutMilliseconds);
}

PortalOffer ReadPortalOffer(const QDBusPendingCall& call) {
    const QDBusPendingReply<QVariantMap> reply = call;
    if (reply.isError() && reply.error().name() == NoSessionBus)
        return {KeyProblem{KeyProblem::What::NoSessionBusForPortal}};
    if (reply.isError() || !reply.value().contains(QStringLiteral("AvailableDeviceTypes")))
        return {KeyProblem{KeyProblem::What::NoRemoteDesktop}};
    if (!(reply.value().value(QStringLiteral("AvailableDeviceTypes")).toUInt() & KeyboardDevice))
        return {KeyProblem{KeyProblem::What::NoPortalKeyboard}};
    return {std::nullopt, reply.value().value(QStringLiteral("version")).toUInt()};
}

PortalKeySender::PortalKeySender(const PortalOffer& offer, std::function<void(const KeyProblem&)> refused,
                                 std::shared_ptr<SeatLayout> layout, std::function<void()> wayChanged)
    : persists_(offer.version >= PersistingVersion),
      refused_(std::move(refused)),
      layout_(std::move(layout)),
      wayChanged_(std::move(wayChanged)) {
    if (offer.unavailable) SetUnavailable(*offer.unavailable);
}

// The program ends: the session is closed before the connection goes.
PortalKeySender::~PortalKeySender() { CloseSession(PortalRequest::Wait); }

bool PortalKeySender::Asking() const { return session_ == Session::Asking; }

// What the window says of the way changes with whether the desktop's
// question is open.
void PortalKeySender::SetSession(Session session) {
    const bool wasAsking = session_ == Session::Asking;
    session_ = session;
    if (wasAsking != (session == Session::Asking) && wayChanged_) wayChanged_();
}

void PortalKeySender::Ask(const QString& method, const QList<QVariant>& arguments, QVariantMap options,
                          std::function<void(const PortalRequest::Reply&)> answer) {
    pending_ = PortalRequest::Ask(this, RemoteDesktop, method, arguments, std::move(options),
                                  [this, answer = std::move(answer)](const PortalRequest::Reply& reply) {
                                      pending_ = nullptr;
                                      answer(reply);
                                  });
}

void PortalKeySender::Tick(bool) { PollLayout(); }

// A layout learnt or changed may type characters it could not, or not
// those it could: the window checks the channel again.
void PortalKeySender::PollLayout() {
    if (!layout_) return;
    const unsigned before = layout_->Changes();
    layout_->Poll();
    if (layout_->Changes() != before && wayChanged_) wayChanged_();
}

KeyFailure PortalKeySender::CheckLayout(const std::vector<KeyStroke>& strokes) const {
    if (!layout_) return std::nullopt;
    return FailureIf(layout_->Lacking(strokes));
}

KeyFailure PortalKeySender::GetReady(const std::vector<std::string>& keys) {
    PollLayout();
    KeyFailure failure;
    for (const std::string& text : keys) {
        if (auto lacking = CheckLayout(ParseTypableKeys(text).strokes)) failure = *lacking;
    }
    if (session_ == Session::None) {
        refusal_.reset();
        ++sessions_;
        SetSession(Session::Asking);
        Ask(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("kalvero_%1").arg(sessions_)}},
            [this](const PortalRequest::Reply& reply) {
                sessionHandle_ = SessionPath(reply.results.value(QStringLiteral("session_handle")));
                if (reply.response != PortalRequest::Success || sessionHandle_.isEmpty())
                    return Refuse(Declined(reply.response));
                // By the session's path, as a request's answer is heard.
                SessionBus().connect(QString(), sessionHandle_, PortalRequest::SessionInterface,
                                                      QStringLiteral("Closed"), this, SLOT(SessionClosed()));
                SelectDevices();
            });
    }
    return failure;
}

void PortalKeySender::SelectDevices() {
    QVariantMap options{{QStringLiteral("types"), KeyboardDevice}};
    if (persists_) {
        // Disable and Enable in one run ask once; nothing is kept on disk.
        options.insert(QStringLiteral("persist_mode"), PersistWhileRunning);
        if (!restoreToken_.isEmpty()) options.insert(QStringLiteral("restore_token"), restoreToken_);
    }
    Ask(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(sessionHandle_))}, options,
        [this](const PortalRequest::Reply& reply) {
            if (reply.response != PortalRequest::Success) return Refuse(Declined(reply.response));
            Start();
        });
}

// The desktop asks the user here.
void PortalKeySender::Start() {
    Ask(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(sessionHandle_)), QString()}, {},
        [this](const PortalRequest::Reply& reply) {
            if (reply.response != PortalRequest::Success) return Refuse(Declined(reply.response));
            if (!(reply.results.value(QStringLiteral("devices")).toUInt() & KeyboardDevice))
                return Refuse({KeyProblem::What::PortalGaveNoKeyboard});
            if (const QString token = reply.results.value(QStringLiteral("restore_token")).toString(); !token.isEmpty())
                restoreToken_ = token;
            SetSession(Session::Started);
            AnnounceKeyboard();
        });
}

// GNOME gives the seat a keyboard only when the portal's device sends its
// first key, and takes it away when the session ends; an application that
// has not yet seen the keyboard loses the keys sent meanwhile. On a computer
// without a keyboard of its own (one driven by a remote control) that would
// be the recording's first keys. So a Shift, which types nothing, is tapped
// as soon as Kalvero may type, well before the start, and the session is
// kept until the stop.
void PortalKeySender::AnnounceKeyboard() {
    TypeOutsideRun([this] {
        if (SendKeySym(ShiftKeySym, true)) SendKeySym(ShiftKeySym, false);
    });
}

void PortalKeySender::Nudge() {
    if (session_ == Session::Started) AnnounceKeyboard();
}

// One key event, waited for: the portal handles calls in threads of its
// own, so calls sent ahead may pass each other.
bool PortalKeySender::SendKeySym(std::uint32_t keysym, bool down, std::string* error) {
    QDBusMessage call = QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::Path, RemoteDesktop,
                                                       QStringLiteral("NotifyKeyboardKeysym"));
    call << QVariant::fromValue(QDBusObjectPath(sessionHandle_)) << QVariantMap() << static_cast<int>(keysym)
         << (down ? Pressed : Released);
    const QDBusMessage answer = SessionBus().call(call, QDBus::Block, DBusCallTimeoutMilliseconds);
    if (answer.type() != QDBusMessage::ErrorMessage) return true;
    if (error) *error = answer.errorMessage().toStdString();
    return false;
}

void PortalKeySender::Refuse(KeyProblem why) {
    CloseSession();
    refusal_ = why;
    if (refused_) refused_(why);
}

void PortalKeySender::SessionClosed() {
    StopWatchingSession();
    sessionHandle_.clear();  // the desktop closed it: nothing to close
    // While asking, a decline closes the session before it is answered;
    // the answer says why.
    if (session_ == Session::Started) Refuse({KeyProblem::What::PortalPermissionEnded});
}

void PortalKeySender::StopWatchingSession() {
    SessionBus().disconnect(QString(), sessionHandle_, PortalRequest::SessionInterface,
                                             QStringLiteral("Closed"), this, SLOT(SessionClosed()));
}

void PortalKeySender::CloseSession(PortalRequest::Closing closing) {
    // A question still open is taken back, and with it the dialog where the
    // desktop takes it down.
    if (pending_) pending_->Withdraw();
    pending_ = nullptr;
    if (!sessionHandle_.isEmpty()) {
        StopWatchingSession();
        PortalRequest::CloseSession(sessionHandle_, closing);
    }
    sessionHandle_.clear();
    SetSession(Session::None);
}

void PortalKeySender::ReleasePrepared() { CloseSession(); }

KeyFailure PortalKeySender::TypeRun(const std::vector<Segment>& segments) {
    if (session_ != Session::Started) {
        if (refusal_) return Failure(*refusal_);
        return Failure({KeyProblem::What::PortalNotAnswered});
    }
    KeyFailure failure;
    // The portal takes keysyms and finds their keys in the user's layout;
    // Shift is held only where the notation asks for it.
    const std::vector<PlannedKey> presses = PlanRun(
        segments,
        [this](const Segment& segment, std::vector<PlannedKey>& planned) -> std::optional<KeyProblem> {
            if (layout_) {
                if (auto lacking = layout_->Lacking(segment.strokes)) return lacking;
            }
            for (const KeyStroke& stroke : segment.strokes) {
                const std::uint32_t keysym = layout_ ? layout_->KeySymFor(stroke).value_or(0) : KeySymOf(stroke);
                planned.push_back({keysym, HeldModifiers(stroke, false), 0});
            }
            return std::nullopt;
        },
        failure);
    if (presses.empty()) return failure;

    // One call a key event, each waited for before the next. Once the last
    // is answered the portal has passed every key on, and another instance
    // may type.
    bool refused = false;
    TypePresses(presses, [&](std::uint32_t keysym, bool down) {
        if (refused) return;  // the rest would be refused too
        std::string error;
        if (!SendKeySym(keysym, down, &error)) {
            refused = true;
            AddFailure(failure, KeyProblem{.what = KeyProblem::What::PortalRefusedKeys, .text = error});
        }
    });
    return failure;
}

}  // namespace kalvero

// Types key strings through the desktop portal's RemoteDesktop (GNOME, and
// any desktop whose portal offers it): the desktop asks the user once, when
// the schedule is armed, whether Kalvero may type; the keys then go to the
// desktop as keysyms, which it types in the user's layout.
#pragma once

#include <QDBusPendingCall>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/dbus/portal_request.h"
#include "platform/linux/keys/desktop_key_sender.h"

namespace kalvero {

class SeatLayout;

// What the desktop's portal offers to remote control.
struct PortalOffer {
    std::optional<KeyProblem> unavailable;  // why the portal cannot be asked
    uint version = 0;         // of its RemoteDesktop interface
};

// Asks the portal what it offers, without waiting: a portal is started on
// demand, which may take seconds, and the window shows meanwhile.
QDBusPendingCall AskPortalOffer();
// The answer, once the call is finished.
PortalOffer ReadPortalOffer(const QDBusPendingCall& call);

class PortalKeySender : public QObject, public DesktopKeySender {
    Q_OBJECT

public:
    // `refused` hears of a refusal that comes after Prepare returned (the
    // user declined, the desktop closed the session); `wayChanged`, that
    // Way says something new (the desktop's question is open, or not) or
    // that the layout it types in changed.
    // `layout` tells which characters the user's layout can type, when it
    // can be known.
    PortalKeySender(const PortalOffer& offer, std::function<void(const KeyProblem&)> refused,
                    std::shared_ptr<SeatLayout> layout = nullptr, std::function<void()> wayChanged = {});
    ~PortalKeySender() override;

    std::optional<TypingWayKind> Way() const override { return TypingWayKind::Portal; }
    bool Asking() const override;
    void Tick(bool armed) override;
    void Nudge() override;

    // The characters the user's layout lacks.
    KeyFailure CheckLayout(const std::vector<KeyStroke>& strokes) const override;

    // Asks the desktop for a session that may type, unless one is held or
    // asked for; says at once which characters the layout lacks.
    KeyFailure GetReady(const std::vector<std::string>& keys) override;

private slots:
    void SessionClosed();

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override;
    void ReleasePrepared() override;

    // Asks the portal, for the session being asked for now. Closing the
    // session withdraws the question, so an answer that comes after (GNOME
    // leaves its dialog up) is not heard.
    void Ask(const QString& method, const QList<QVariant>& arguments, QVariantMap options,
             std::function<void(const PortalRequest::Reply&)> answer);
    void PollLayout();
    void SelectDevices();
    void Start();
    void AnnounceKeyboard();
    bool SendKeySym(std::uint32_t keysym, bool down, std::string* error = nullptr);
    void Refuse(KeyProblem why);
    void CloseSession(PortalRequest::Closing closing = PortalRequest::DontWait);
    void StopWatchingSession();

    enum class Session { None, Asking, Started };
    void SetSession(Session session);
    Session session_ = Session::None;
    QString sessionHandle_;
    unsigned sessions_ = 0;            // the sessions asked for, each named by its number
    QPointer<PortalRequest> pending_;  // the question the portal has not answered yet
    bool persists_ = false;            // the portal may keep a permission while Kalvero runs
    QString restoreToken_;             // what brings the last permission back, never stored
    std::optional<KeyProblem> refusal_;  // why the last session was refused or ended
    std::function<void(const KeyProblem&)> refused_;
    std::shared_ptr<SeatLayout> layout_;
    std::function<void()> wayChanged_;
};

}  // namespace kalvero

// Whether the Linux desktop's screen is locked, as the desktop's services
// tell it: logind's LockedHint and its Lock and Unlock signals for our
// session, and the screen savers' ActiveChanged (GNOME Shell's own screen
// shield, GNOME's relay, and freedesktop desktops such as KDE).
//
// Each service has a state of its own, learnt from its signals and asked
// at start and at every arming without waiting for the answer: at a
// trigger nothing is asked over D-Bus, so a desktop service that hangs
// cannot make the keys late. A service that has not answered counts as not
// locked, and one that leaves the bus stops counting (GNOME Shell
// restarting while locked sends no ActiveChanged(false)).
#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <optional>

namespace kalvero {

class NameOwners;

class DesktopScreenLock : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    DesktopScreenLock();
    ~DesktopScreenLock() override;

    // Whether a service says the screen is locked, or logind said the
    // session is being locked a moment ago.
    bool Locked() const;
    // Each service is asked at the start and again at every arming, which
    // is also when a stale state would matter most, without waiting for
    // the answer.
    void AskForState();

    // Whatever held the keys may have let go: MayHaveUnlocked is emitted.
    void MayBeUnlocked() { emit MayHaveUnlocked(); }

    // The session bus is there again, on a new connection: the screen
    // savers are listened to and asked anew.
    void SessionBusCameBack();

signals:
    // The screen may have been unlocked, so a trigger that waited can type
    // at once. Connected queued, it is heard from the event loop, never
    // from inside a D-Bus call.
    void MayHaveUnlocked();

private slots:
    void ShellShieldActiveChanged(bool active);
    void GnomeRelayActiveChanged(bool active);
    void FreedesktopActiveChanged(bool active);
    void SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void SessionLock();
    void SessionUnlock();
    void OwnerChanged(const QString& service, const QString& newOwner);

private:
    // One service that tells the lock: its state, and how many times it
    // changed, so that an answer asked before a signal does not undo it.
    struct Source {
        QString service, path, interface;
        bool locked = false;
        unsigned changes = 0;
    };
    void Set(Source& source, bool locked);
    // Whether the signal being handled comes from `service`'s owner.
    bool FromOwnerOf(const QString& service, const NameOwners* owners) const;
    void AskScreenSaver(Source& source);
    void WatchSessionBus();
    void FindSession();
    void AskLockedHint();

    Source shellShield_;  // GNOME Shell's own screen shield
    Source gnomeRelay_;   // org.gnome.ScreenSaver, a relay started on demand
    Source freedesktop_;  // org.freedesktop.ScreenSaver
    Source lockedHint_;   // logind's LockedHint for our session
    // logind's Lock signal, which comes before a locker shows: it counts
    // until the Unlock signal or a locker's word, for a few seconds at most.
    std::optional<std::chrono::steady_clock::time_point> lockSignal_;
    QString sessionPath_;  // our logind session, once found
    NameOwners* sessionServices_ = nullptr;
    NameOwners* logind_ = nullptr;
};

}  // namespace kalvero

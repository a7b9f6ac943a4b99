// Whether the Linux desktop's screen is locked, as the desktop tells it:
// another program holding the keyboard (what the way of typing can tell: on
// X11 a locker's grab), logind's LockedHint and its Lock and Unlock signals
// for our session, and the screen savers' ActiveChanged (GNOME Shell's own
// screen shield, GNOME's relay, and freedesktop desktops such as KDE).
//
// The state is learnt from signals, and asked at start and at every arming
// without waiting for the answer: at a trigger nothing is asked over D-Bus,
// so a desktop service that hangs cannot make the keys late. A service that
// has not answered counts as not locked. Lockers that tell none of these
// (swaylock, which Wayland's session lock protocol keeps from clients)
// cannot be seen.
#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "schedule/screen_lock.h"

namespace kalvero {

class DesktopScreenLock : public QObject, public ScreenLock {
    Q_OBJECT

public:
    // `keyboardHeld` tells whether another program holds the keyboard;
    // `unlocked` hears that the screen may have been unlocked, so a trigger
    // that waited can type at once.
    explicit DesktopScreenLock(std::function<std::optional<std::string>()> keyboardHeld = {},
                               std::function<void()> unlocked = {});

    std::optional<std::string> Locked() override;
    void Follow(bool armed) override;

private slots:
    void GnomeActiveChanged(bool active);
    void FreedesktopActiveChanged(bool active);
    void SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void SessionLock();
    void SessionUnlock();

private:
    // One thing that tells the lock: its state, and how many times it
    // changed, so that an answer asked before a signal does not undo it.
    struct Source {
        bool locked = false;
        unsigned changes = 0;
    };
    void Set(Source& source, bool locked);
    void AskScreenSaver(const QString& service, const QString& path, const QString& interface, Source& source);
    void FindSession();
    void AskLockedHint();

    std::function<std::optional<std::string>()> keyboardHeld_;
    std::function<void()> unlocked_;
    Source gnome_;        // org.gnome.ScreenSaver, served by GNOME Shell and its relay
    Source freedesktop_;  // org.freedesktop.ScreenSaver
    Source lockedHint_;   // logind's LockedHint for our session
    // logind's Lock signal, which comes before a locker shows: it counts
    // until the Unlock signal or a locker's word, for a few seconds at most.
    std::optional<std::chrono::steady_clock::time_point> lockSignal_;
    QString sessionPath_;  // our logind session, once found
};

}  // namespace kalvero

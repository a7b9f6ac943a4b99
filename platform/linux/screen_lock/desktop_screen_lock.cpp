#include "platform/linux/screen_lock/desktop_screen_lock.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <unistd.h>

namespace kalvero {

namespace {

const QString Logind = QStringLiteral("org.freedesktop.login1");
const QString LogindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString GnomeScreenSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString GnomeScreenSaverPath = QStringLiteral("/org/gnome/ScreenSaver");
// GNOME Shell serves the screen saver interface itself under this name;
// org.gnome.ScreenSaver is a relay that runs only when started on demand.
const QString GnomeShellScreenShield = QStringLiteral("org.gnome.Shell.ScreenShield");
const QString FreedesktopScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString FreedesktopScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// How long logind's Lock signal counts alone: a locker that shows answers
// it with its own word well within this.
constexpr std::chrono::seconds LockSignalLasts{5};

// An answer that comes later than this is not waited for (the state stays
// as the signals tell it).
constexpr int QuestionTimeoutMilliseconds = 5000;

// Asks without waiting; `answered` runs with the reply when it comes. A
// service that is not running is not started by our question: a screen
// saver started by it is not locked.
void AskLater(const QDBusConnection& bus, QDBusMessage call, QObject* context,
              std::function<void(const QDBusMessage&)> answered) {
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call, QuestionTimeoutMilliseconds),
                                                context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answered = std::move(answered)] {
                         watcher->deleteLater();
                         if (!watcher->isError()) answered(watcher->reply());
                     });
}

}  // namespace

DesktopScreenLock::DesktopScreenLock(std::function<std::optional<std::string>()> keyboardHeld,
                                     std::function<void()> unlocked)
    : keyboardHeld_(std::move(keyboardHeld)), unlocked_(std::move(unlocked)) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // From any sender on any path: the shell and the relay both speak
        // for GNOME, and KDE sends on /ScreenSaver as well.
        session.connect(QString(), QString(), GnomeScreenSaver, QStringLiteral("ActiveChanged"), this,
                        SLOT(GnomeActiveChanged(bool)));
        session.connect(QString(), QString(), FreedesktopScreenSaver, QStringLiteral("ActiveChanged"), this,
                        SLOT(FreedesktopActiveChanged(bool)));
    }
    FindSession();
    Follow(true);
}

std::optional<std::string> DesktopScreenLock::Locked() {
    if (keyboardHeld_) {
        if (auto held = keyboardHeld_()) return held;
    }
    if (lockedHint_.locked) return std::string("the session is locked");
    if (gnome_.locked || freedesktop_.locked) return std::string("the screen is locked");
    if (lockSignal_ && std::chrono::steady_clock::now() - *lockSignal_ < LockSignalLasts)
        return std::string("the session is being locked");
    return std::nullopt;
}

// Asked again at each arming, which is also when a stale state would
// matter most.
void DesktopScreenLock::Follow(bool armed) {
    if (!armed) return;
    AskScreenSaver(GnomeShellScreenShield, GnomeScreenSaverPath, GnomeScreenSaver, gnome_);
    AskScreenSaver(GnomeScreenSaver, GnomeScreenSaverPath, GnomeScreenSaver, gnome_);
    AskScreenSaver(FreedesktopScreenSaver, FreedesktopScreenSaverPath, FreedesktopScreenSaver, freedesktop_);
    AskLockedHint();
}

void DesktopScreenLock::Set(Source& source, bool locked) {
    ++source.changes;
    source.locked = locked;
    if (locked) return;
    lockSignal_.reset();
    if (unlocked_) unlocked_();
}

void DesktopScreenLock::AskScreenSaver(const QString& service, const QString& path, const QString& interface,
                                       Source& source) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const unsigned asked = source.changes;
    AskLater(bus, QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetActive")), this,
             [this, &source, asked](const QDBusMessage& reply) {
                 // A signal since the question is newer than its answer; of
                 // two services speaking for one interface, a lock counts.
                 if (source.changes != asked || reply.arguments().isEmpty()) return;
                 if (reply.arguments().first().toBool()) Set(source, true);
             });
}

// Our own session's object: the signals come from its real path, not from
// the "auto" alias that questions may use.
void DesktopScreenLock::FindSession() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(Logind, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
    call << static_cast<uint>(getpid());
    AskLater(bus, call, this, [this](const QDBusMessage& reply) {
        if (reply.arguments().isEmpty()) return;
        sessionPath_ = reply.arguments().first().value<QDBusObjectPath>().path();
        if (sessionPath_.isEmpty()) return;
        QDBusConnection system = QDBusConnection::systemBus();
        system.connect(Logind, sessionPath_, Properties, QStringLiteral("PropertiesChanged"), this,
                       SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
        system.connect(Logind, sessionPath_, LogindSession, QStringLiteral("Lock"), this, SLOT(SessionLock()));
        system.connect(Logind, sessionPath_, LogindSession, QStringLiteral("Unlock"), this, SLOT(SessionUnlock()));
        AskLockedHint();
    });
}

void DesktopScreenLock::AskLockedHint() {
    if (sessionPath_.isEmpty()) return;
    QDBusMessage get = QDBusMessage::createMethodCall(Logind, sessionPath_, Properties, QStringLiteral("Get"));
    get << LogindSession << QStringLiteral("LockedHint");
    const unsigned asked = lockedHint_.changes;
    AskLater(QDBusConnection::systemBus(), get, this, [this, asked](const QDBusMessage& reply) {
        if (lockedHint_.changes != asked || reply.arguments().isEmpty()) return;
        const bool locked = reply.arguments().first().value<QDBusVariant>().variant().toBool();
        if (locked != lockedHint_.locked) Set(lockedHint_, locked);
    });
}

void DesktopScreenLock::GnomeActiveChanged(bool active) { Set(gnome_, active); }

void DesktopScreenLock::FreedesktopActiveChanged(bool active) { Set(freedesktop_, active); }

void DesktopScreenLock::SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                 const QStringList& invalidated) {
    if (interface != LogindSession) return;
    if (changed.contains(QStringLiteral("LockedHint"))) {
        Set(lockedHint_, changed.value(QStringLiteral("LockedHint")).toBool());
    } else if (invalidated.contains(QStringLiteral("LockedHint"))) {
        AskLockedHint();
    }
}

void DesktopScreenLock::SessionLock() { lockSignal_ = std::chrono::steady_clock::now(); }

void DesktopScreenLock::SessionUnlock() {
    lockSignal_.reset();
    if (unlocked_) unlocked_();
}

}  // namespace kalvero

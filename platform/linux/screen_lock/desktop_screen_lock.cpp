#include "platform/linux/screen_lock/desktop_screen_lock.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <unistd.h>

#include "platform/linux/screen_lock/ask_later.h"
#include "platform/linux/screen_lock/name_owners.h"
#include "platform/linux/dbus/session_bus.h"

namespace kalvero {

namespace {

const QString Logind = QStringLiteral("org.freedesktop.login1");
const QString LogindSession = QStringLiteral("org.freedesktop.login1.Session");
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

}  // namespace

DesktopScreenLock::DesktopScreenLock()
    : shellShield_{GnomeShellScreenShield, GnomeScreenSaverPath, GnomeScreenSaver},
      gnomeRelay_{GnomeScreenSaver, GnomeScreenSaverPath, GnomeScreenSaver},
      freedesktop_{FreedesktopScreenSaver, FreedesktopScreenSaverPath, FreedesktopScreenSaver} {
    WatchSessionBus();
    if (QDBusConnection system = QDBusConnection::systemBus(); system.isConnected()) {
        logind_ = new NameOwners(system, {Logind}, this);
        connect(logind_, &NameOwners::OwnerChanged, this, &DesktopScreenLock::OwnerChanged);
    }
    FindSession();
    AskForState();
}

DesktopScreenLock::~DesktopScreenLock() = default;

void DesktopScreenLock::WatchSessionBus() {
    QDBusConnection session = SessionBus();
    if (!session.isConnected()) return;
    // On any path (KDE sends on /ScreenSaver as well), from any sender:
    // each slot takes only its own service's (the shell's shield and the
    // relay send the same signal).
    delete sessionServices_;
    sessionServices_ =
        new NameOwners(session, {shellShield_.service, gnomeRelay_.service, freedesktop_.service}, this);
    connect(sessionServices_, &NameOwners::OwnerChanged, this, &DesktopScreenLock::OwnerChanged);
    session.connect(QString(), QString(), GnomeScreenSaver, QStringLiteral("ActiveChanged"), this,
                    SLOT(ShellShieldActiveChanged(bool)));
    session.connect(QString(), QString(), GnomeScreenSaver, QStringLiteral("ActiveChanged"), this,
                    SLOT(GnomeRelayActiveChanged(bool)));
    session.connect(QString(), QString(), FreedesktopScreenSaver, QStringLiteral("ActiveChanged"), this,
                    SLOT(FreedesktopActiveChanged(bool)));
}

// While the bus is gone each screen saver's state stays as it was told (a
// locked screen stays locked: nothing says it was unlocked). On the bus
// that answers now, each state starts as unlocked, an answer asked before
// is ignored (its count of changes moves on), and each is asked afresh.
void DesktopScreenLock::SessionBusCameBack() {
    for (Source* source : {&shellShield_, &gnomeRelay_, &freedesktop_}) {
        ++source->changes;
        source->locked = false;
    }
    WatchSessionBus();
    for (Source* source : {&shellShield_, &gnomeRelay_, &freedesktop_}) AskScreenSaver(*source);
    MayBeUnlocked();
}

bool DesktopScreenLock::Locked() const {
    if (lockedHint_.locked || shellShield_.locked || gnomeRelay_.locked || freedesktop_.locked) return true;
    return lockSignal_ && std::chrono::steady_clock::now() - *lockSignal_ < LockSignalLasts;
}

void DesktopScreenLock::AskForState() {
    for (Source* source : {&shellShield_, &gnomeRelay_, &freedesktop_}) AskScreenSaver(*source);
    AskLockedHint();
}

void DesktopScreenLock::Set(Source& source, bool locked) {
    ++source.changes;
    const bool was = source.locked;
    source.locked = locked;
    if (locked) return;
    lockSignal_.reset();
    if (was) MayBeUnlocked();
}

// Whatever the answer, it counts, unless a signal came since the question.
void DesktopScreenLock::AskScreenSaver(Source& source) {
    const QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) return;
    const unsigned asked = source.changes;
    AskLater(bus, QDBusMessage::createMethodCall(source.service, source.path, source.interface,
                                                 QStringLiteral("GetActive")),
             this, [this, &source, asked](const QDBusMessage& reply) {
                 if (source.changes != asked || reply.arguments().isEmpty()) return;
                 const bool locked = reply.arguments().first().toBool();
                 if (locked != source.locked) Set(source, locked);
             });
}

// A service without an owner on the bus cannot hold a lock: its state is
// cleared, since no ActiveChanged(false) will come. A service that gains an
// owner is asked for its state.
void DesktopScreenLock::OwnerChanged(const QString& service, const QString& newOwner) {
    if (service == Logind) {
        if (newOwner.isEmpty()) {
            lockSignal_.reset();
            if (lockedHint_.locked) Set(lockedHint_, false);
        } else {
            sessionPath_.clear();
            FindSession();
        }
        return;
    }
    // The bus itself gone is not a service leaving it.
    if (newOwner.isEmpty() && !SessionBus().isConnected()) return;
    for (Source* source : {&shellShield_, &gnomeRelay_, &freedesktop_}) {
        if (source->service != service) continue;
        if (newOwner.isEmpty()) {
            if (source->locked) Set(*source, false);
        } else {
            AskScreenSaver(*source);
        }
    }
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
        system.connect(QString(), sessionPath_, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
        system.connect(QString(), sessionPath_, LogindSession, QStringLiteral("Lock"), this, SLOT(SessionLock()));
        system.connect(QString(), sessionPath_, LogindSession, QStringLiteral("Unlock"), this, SLOT(SessionUnlock()));
        AskLockedHint();
    });
}

void DesktopScreenLock::AskLockedHint() {
    if (sessionPath_.isEmpty()) return;
    const unsigned asked = lockedHint_.changes;
    AskFlagLater(QDBusConnection::systemBus(), Logind, sessionPath_, LogindSession, QStringLiteral("LockedHint"), this,
                 [this, asked](bool locked) {
                     if (lockedHint_.changes == asked && locked != lockedHint_.locked) Set(lockedHint_, locked);
                 });
}

bool DesktopScreenLock::FromOwnerOf(const QString& service, const NameOwners* owners) const {
    return owners && calledFromDBus() && owners->Owns(service, message().service());
}

void DesktopScreenLock::ShellShieldActiveChanged(bool active) {
    if (FromOwnerOf(shellShield_.service, sessionServices_)) Set(shellShield_, active);
}

void DesktopScreenLock::GnomeRelayActiveChanged(bool active) {
    if (FromOwnerOf(gnomeRelay_.service, sessionServices_)) Set(gnomeRelay_, active);
}

void DesktopScreenLock::FreedesktopActiveChanged(bool active) {
    if (FromOwnerOf(freedesktop_.service, sessionServices_)) Set(freedesktop_, active);
}

void DesktopScreenLock::SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                 const QStringList& invalidated) {
    if (interface != LogindSession || !FromOwnerOf(Logind, logind_)) return;
    if (changed.contains(QStringLiteral("LockedHint"))) {
        Set(lockedHint_, changed.value(QStringLiteral("LockedHint")).toBool());
    } else if (invalidated.contains(QStringLiteral("LockedHint"))) {
        AskLockedHint();
    }
}

void DesktopScreenLock::SessionLock() {
    if (FromOwnerOf(Logind, logind_)) lockSignal_ = std::chrono::steady_clock::now();
}

void DesktopScreenLock::SessionUnlock() {
    if (!FromOwnerOf(Logind, logind_)) return;
    lockSignal_.reset();
    MayBeUnlocked();
}

}  // namespace kalvero

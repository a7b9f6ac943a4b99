#include "platform/linux/screen_lock/desktop_screen_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace kalvero {

namespace {

// A service that is there answers at once; a trigger waits no longer than
// this for one that hangs.
constexpr int LockQueryTimeoutMilliseconds = 1000;

// Asks without starting a service that is not running: a screen saver
// started by our question is not locked.
QDBusMessage Ask(const QDBusConnection& bus, QDBusMessage call) {
    call.setAutoStartService(false);
    return QDBusConnection(bus).call(call, QDBus::Block, LockQueryTimeoutMilliseconds);
}

bool LogindSaysLocked() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("LockedHint");
    const QDBusReply<QDBusVariant> reply = Ask(bus, get);
    return reply.isValid() && reply.value().variant().toBool();
}

bool ScreenSaverSaysActive(const QString& service, const QString& path) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QDBusReply<bool> reply = Ask(bus, QDBusMessage::createMethodCall(service, path, service,
                                                                           QStringLiteral("GetActive")));
    return reply.isValid() && reply.value();
}

}  // namespace

std::optional<std::string> DesktopScreenLock::Locked() {
    if (keyboardHeld_) {
        if (auto held = keyboardHeld_()) return held;
    }
    if (LogindSaysLocked()) return std::string("the session is locked");
    if (ScreenSaverSaysActive(QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver")) ||
        ScreenSaverSaysActive(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver")))
        return std::string("the screen is locked");
    return std::nullopt;
}

}  // namespace kalvero

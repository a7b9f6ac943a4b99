#include "platform/linux/notifications/desktop_notifications.h"
#include "platform/linux/dbus/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace kalvero {

namespace {

// A service that does not answer within this is not waited for.
constexpr int AnswerTimeoutMilliseconds = 5000;

}  // namespace

void DesktopNotifications::Notify(const std::string& body) {
    QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Shown until the user dismisses it (an expiry of 0): they are away.
    call << QStringLiteral("Kalvero") << shown_ << QStringLiteral("io.github.kalvero.Kalvero")
         << QStringLiteral("Kalvero") << QString::fromStdString(body) << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("io.github.kalvero.Kalvero")},
                        {QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(1))}}
         << 0;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerTimeoutMilliseconds), &pending_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &pending_, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError()) shown_ = reply.value();
    });
}

}  // namespace kalvero

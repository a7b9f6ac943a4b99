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

// A service that does not answer within this is not waited for; one that
// is taking a notice back as the program ends, within much less.
constexpr int AnswerTimeoutMilliseconds = 5000;
constexpr int WithdrawTimeoutMilliseconds = 300;
// How long good news stays on the screen.
constexpr int BrieflyMilliseconds = 10000;

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

DesktopNotifications::~DesktopNotifications() {
    QDBusConnection bus = SessionBus();
    if (!shown_ || lasting_ == Lasting::UntilSeen || !bus.isConnected()) return;
    QDBusMessage close = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("CloseNotification"));
    close << shown_;
    bus.call(close, QDBus::Block, WithdrawTimeoutMilliseconds);
}

void DesktopNotifications::Notify(const std::string& body, Lasting lasting) {
    QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) return;
    lasting_ = lasting;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // A wait and a failure stay until the user dismisses them (an expiry
    // of 0): they are away. Urgency: low, normal, critical.
    const int expiry = lasting == Lasting::Briefly ? BrieflyMilliseconds : 0;
    const uchar urgency = lasting == Lasting::Briefly ? 0 : lasting == Lasting::UntilSeen ? 2 : 1;
    call << QStringLiteral("Kalvero") << shown_ << QStringLiteral("io.github.kalvero.Kalvero")
         << QStringLiteral("Kalvero") << QString::fromStdString(body) << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("io.github.kalvero.Kalvero")},
                        {QStringLiteral("urgency"), QVariant::fromValue(urgency)}}
         << expiry;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerTimeoutMilliseconds), &pending_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &pending_, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError()) shown_ = reply.value();
    });
}

}  // namespace kalvero

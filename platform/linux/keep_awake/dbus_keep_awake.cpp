#include "platform/linux/keep_awake/dbus_keep_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

namespace kalvero {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString InhibitInterface = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint InhibitSuspend = 4;
constexpr uint InhibitIdle = 8;

// The portal names its request object after our connection and a token of
// ours, so we can listen for its answer before we ask: the answer may come
// before the reply that names the object.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    return PortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

// Gives back a portal request; the answer does not matter (a request the
// desktop declined is gone already).
void CloseRequest(const QString& handle) {
    QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(PortalService, handle, RequestInterface, QStringLiteral("Close")));
}

}  // namespace

DBusKeepAwake::DBusKeepAwake(std::function<void(const std::string&)> refused) : refused_(std::move(refused)) {}

DBusKeepAwake::~DBusKeepAwake() { Release(); }

std::optional<std::string> DBusKeepAwake::Hold(std::string_view reasonText) {
    Release();
    const int request = ++request_;
    const QString reason = QString::fromUtf8(reasonText.data(), static_cast<qsizetype>(reasonText.size()));

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (auto refusal = HoldThroughLogind(reason)) return "no desktop portal (no session bus) and " + *refusal;
        return std::nullopt;
    }
    const QString token = QStringLiteral("kalvero%1").arg(request);
    portalHandle_ = RequestPath(bus, token);
    bus.connect(QString(), portalHandle_, RequestInterface, QStringLiteral("Response"), this,
                SLOT(PortalResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, InhibitInterface,
                                                       QStringLiteral("Inhibit"));
    call << QString() << uint{InhibitSuspend | InhibitIdle}
         << QVariantMap{{QStringLiteral("reason"), reason}, {QStringLiteral("handle_token"), token}};
    // Asked without waiting: a desktop may take its time, and the window
    // must not freeze meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, reason, request](QDBusPendingCallWatcher* answered) { PortalAnswered(answered, reason, request); });
    return std::nullopt;
}

void DBusKeepAwake::PortalAnswered(QDBusPendingCallWatcher* watcher, const QString& reason, int request) {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (request != request_) {
        // Released before the portal replied: give back what it granted.
        if (!reply.isError()) CloseRequest(reply.value().path());
        return;
    }
    if (!reply.isError()) {
        if (reply.value().path() != portalHandle_) {
            // A portal that names its requests its own way.
            StopListening();
            portalHandle_ = reply.value().path();
            QDBusConnection::sessionBus().connect(QString(), portalHandle_, RequestInterface,
                                                  QStringLiteral("Response"), this,
                                                  SLOT(PortalResponse(uint, QVariantMap)));
        }
        return;
    }
    // No portal, or none that inhibits: logind then.
    StopListening();
    portalHandle_.clear();
    const std::string portalError = reply.error().message().toStdString();
    if (auto refusal = HoldThroughLogind(reason)) {
        if (refused_) refused_("no desktop portal (" + portalError + ") and " + *refusal);
    }
}

void DBusKeepAwake::PortalResponse(uint response, const QVariantMap&) {
    if (response == 0) return;
    // Declined: the portal keeps no inhibition, so there is nothing to close.
    StopListening();
    portalHandle_.clear();
    if (refused_) refused_(response == 1 ? "the desktop declined" : "the desktop could not keep the computer awake");
}

std::optional<std::string> DBusKeepAwake::HoldThroughLogind(const QString& reason) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return std::string("no logind (no system bus)");
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Kalvero") << reason << QStringLiteral("block");
    // Blocks without running other events, so no tick runs inside the
    // button's handler; logind answers at once when it is there.
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, 5000);
    if (!reply.isValid()) return "no logind (" + reply.error().message().toStdString() + ")";
    lock_ = reply.value();
    return std::nullopt;
}

void DBusKeepAwake::StopListening() {
    if (portalHandle_.isEmpty()) return;
    QDBusConnection::sessionBus().disconnect(QString(), portalHandle_, RequestInterface, QStringLiteral("Response"),
                                             this, SLOT(PortalResponse(uint, QVariantMap)));
}

void DBusKeepAwake::ClosePortalRequest() {
    if (portalHandle_.isEmpty()) return;
    StopListening();
    CloseRequest(portalHandle_);
    portalHandle_.clear();
}

void DBusKeepAwake::Release() {
    ++request_;
    ClosePortalRequest();
    // Closing our end of logind's descriptor ends its lock.
    lock_ = QDBusUnixFileDescriptor();
}

}  // namespace kalvero

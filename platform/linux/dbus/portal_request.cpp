#include "platform/linux/dbus/portal_request.h"
#include "platform/linux/dbus/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kalvero {

namespace {

const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The portal names its request object after our connection and the token,
// so we listen before we ask: the answer may come before the reply that
// names the object.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    // The unique name ":1.42" becomes "1_42", so the first request's path ends in
    // "/request/1_42/kalvero_1".
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    return PortalRequest::Path + QStringLiteral("/request/") + sender + u'/' + token;
}

}  // namespace

const QString PortalRequest::Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalRequest::Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalRequest::SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

PortalRequest* PortalRequest::Ask(QObject* owner, const QString& interface, const QString& method,
                                  const QList<QVariant>& arguments, QVariantMap options, Answer answer) {
    static unsigned counter = 0;
    auto* request = new PortalRequest(owner, std::move(answer));
    QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) {
        request->called_ = true;
        request->Finish({Ended, {}, {}, QStringLiteral("no session bus")});
        return request;
    }
    const QString token = QStringLiteral("kalvero_%1").arg(++counter);
    options.insert(QStringLiteral("handle_token"), token);
    request->Listen(RequestPath(bus, token));

    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, interface, method);
    QList<QVariant> all = arguments;
    all << options;
    call.setArguments(all);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        request->called_ = true;
        const QDBusPendingReply<QDBusObjectPath> reply = *done;
        if (request->withdrawn_) {
            // Taken back before the portal named the request: give back
            // what it may have granted.
            if (!reply.isError()) Close(reply.value().path());
            request->deleteLater();
        } else if (reply.isError()) {
            request->Finish({Ended, {}, {}, reply.error().message()});
        } else if (reply.value().path() != request->handle_) {
            // A portal that names its requests its own way.
            request->StopListening();
            request->Listen(reply.value().path());
        }
    });
    return request;
}

// By the request's own path, which names our connection and our token,
// from any sender: connected by the portal's name, Qt would ask the bus
// who owns it and wait for the answer, seconds on a slow bus.
void PortalRequest::Listen(const QString& handle) {
    handle_ = handle;
    SessionBus().connect(QString(), handle_, RequestInterface, QStringLiteral("Response"), this,
                                          SLOT(Response(uint, QVariantMap)));
}

void PortalRequest::StopListening() {
    SessionBus().disconnect(QString(), handle_, RequestInterface, QStringLiteral("Response"), this,
                                             SLOT(Response(uint, QVariantMap)));
}

void PortalRequest::Response(uint response, const QVariantMap& results) { Finish({response, results, handle_, {}}); }

void PortalRequest::Finish(Reply reply) {
    // The first outcome wins; a later signal or error, or one after Withdraw, is dropped.
    if (answered_) return;
    answered_ = true;
    StopListening();
    // Answered on the event loop, never inside Ask.
    QMetaObject::invokeMethod(
        this,
        [this, reply = std::move(reply)] {
            // Checked again because Withdraw may have been called between queueing and running.
            if (!withdrawn_) answer_(reply);
            deleteLater();
        },
        Qt::QueuedConnection);
}

void PortalRequest::Withdraw() {
    if (withdrawn_) return;
    withdrawn_ = true;
    // Looks at answered_ before it is set below: if Finish has already run, it has disconnected
    // the signal itself.
    if (!answered_) StopListening();
    answered_ = true;
    // Empty only when there was no session bus and Listen was never reached.
    if (!handle_.isEmpty()) Close(handle_);
    // Until the call's reply comes, the request waits for the name the
    // portal gives it, to close that too.
    if (called_) deleteLater();
}

void PortalRequest::Close(const QString& handle, Closing closing) { CloseObject(handle, RequestInterface, closing); }

void PortalRequest::CloseSession(const QString& handle, Closing closing) {
    CloseObject(handle, SessionInterface, closing);
}

void PortalRequest::CloseObject(const QString& handle, const QString& interface, Closing closing) {
    const QDBusMessage close = QDBusMessage::createMethodCall(Service, handle, interface, QStringLiteral("Close"));
    if (closing == Wait) {
        SessionBus().call(close, QDBus::Block, DBusCallTimeoutMilliseconds);
    } else {
        SessionBus().asyncCall(close);
    }
}

}  // namespace kalvero

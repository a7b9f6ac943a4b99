/*
 * Sends D-Bus calls asynchronously and passes on only successful replies: an error or a timeout
 * ends without a callback, for a plain call and for the property question built on it alike.
 */
#include "platform/linux/screen_lock/ask_later.h"

#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace kalvero {

void AskLater(const QDBusConnection& bus, QDBusMessage call, QObject* context,
              std::function<void(const QDBusMessage&)> answered) {
    call.setAutoStartService(false);
    // As a child of `context`, the watcher dies with it, so a late reply finds nothing to run.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call, QuestionTimeoutMilliseconds),
                                                context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answered = std::move(answered)] {
                         // Deferred, since the watcher is still emitting and its reply is read
                         // next.
                         watcher->deleteLater();
                         if (!watcher->isError()) answered(watcher->reply());
                     });
}

void AskFlagLater(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& name, QObject* context, std::function<void(bool)> answered) {
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, PropertiesInterface, QStringLiteral("Get"));
    get << interface << name;
    AskLater(bus, get, context, [answered = std::move(answered)](const QDBusMessage& reply) {
        // Get wraps the value in a variant, hence the double unwrapping.
        if (!reply.arguments().isEmpty()) answered(reply.arguments().first().value<QDBusVariant>().variant().toBool());
    });
}

}  // namespace kalvero

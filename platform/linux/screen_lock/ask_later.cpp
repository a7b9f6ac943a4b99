#include "platform/linux/screen_lock/ask_later.h"

#include <QDBusPendingCallWatcher>

namespace kalvero {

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

}  // namespace kalvero

// A question to a desktop service that nothing waits for: the answer, if
// one comes in time, is handled from the event loop.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <functional>

namespace kalvero {

// An answer that comes later than this is not waited for (the state stays
// as the signals tell it).
inline constexpr int QuestionTimeoutMilliseconds = 5000;

// Asks without waiting; `answered` runs with the reply when it comes, while
// `context` stands. A service that is not running is not started by the
// question: a screen saver started by it is not locked, an overview not
// open.
void AskLater(const QDBusConnection& bus, QDBusMessage call, QObject* context,
              std::function<void(const QDBusMessage&)> answered);

}  // namespace kalvero

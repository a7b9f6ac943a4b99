// A question to a desktop service that nothing waits for: the answer, if
// one comes in time, is handled from the event loop.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

namespace kalvero {

// The interface through which a service's properties are read and their
// changes signalled.
inline const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// An answer that comes later than this is not waited for (the state stays
// as the signals tell it).
inline constexpr int QuestionTimeoutMilliseconds = 5000;

// Asks without waiting; `answered` runs with the reply when it comes, while
// `context` stands. A service that is not running is not started by the
// question: a screen saver started by it is not locked, an overview not
// open.
void AskLater(const QDBusConnection& bus, QDBusMessage call, QObject* context,
              std::function<void(const QDBusMessage&)> answered);

// Asks for the boolean property `name` of `interface` the same way;
// `answered` hears its value.
void AskFlagLater(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& name, QObject* context, std::function<void(bool)> answered);

}  // namespace kalvero

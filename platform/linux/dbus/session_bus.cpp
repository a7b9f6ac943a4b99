#include "platform/linux/dbus/session_bus.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/linux/dbus/bus_probe.h"

namespace kalvero {

namespace {

QString& CurrentName() {
    static QString name;  // empty: Qt's own
    return name;
}

// How often the bus is looked at, and how long a look at a lost bus's
// address may wait for an answer.
constexpr std::chrono::milliseconds LookEvery{1000};
constexpr std::chrono::milliseconds LookLimit{200};

}  // namespace

QDBusConnection SessionBus() {
    if (CurrentName().isEmpty()) return QDBusConnection::sessionBus();
    return QDBusConnection(CurrentName());
}

// A program that started without a session bus has none to lose.
SessionBusKeeper::SessionBusKeeper() {
    timer_.setInterval(LookEvery);
    connect(&timer_, &QTimer::timeout, this, &SessionBusKeeper::Look);
    if (SessionBus().isConnected()) timer_.start();
}

SessionBusKeeper::~SessionBusKeeper() = default;

// A bus that answers the probe within its bound is connected to; one that
// is silent or missing is looked at again later.
void SessionBusKeeper::Look() {
    if (!lost_) {
        if (SessionBus().isConnected()) return;
        lost_ = true;
        emit WentAway();
    }
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || ProbeBus(address, LookLimit) != BusAnswer::Answers) return;
    const QString name = QStringLiteral("kalvero-session-%1").arg(++reconnections_);
    const QDBusConnection again = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (!again.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return;
    }
    if (!CurrentName().isEmpty()) QDBusConnection::disconnectFromBus(CurrentName());
    CurrentName() = name;
    lost_ = false;
    emit CameBack();
}

}  // namespace kalvero

/*
 * Keeps a table of name owners that Owns reads without a bus call. The watcher's changes, through
 * Set, and one GetNameOwner answer per name fill it, and a count per name tells whether the answer
 * is still current. Until either has come, Owns is false for that name.
 */
#include "platform/linux/screen_lock/name_owners.h"

#include <QDBusServiceWatcher>

#include "platform/linux/screen_lock/ask_later.h"

namespace kalvero {

NameOwners::NameOwners(const QDBusConnection& bus, const QStringList& names, QObject* parent) : QObject(parent) {
    if (!bus.isConnected()) return;
    auto* watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(bus);
    watcher->setWatchedServices(names);
    watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& name, const QString&, const QString& owner) { Set(name, owner); });
    for (const QString& name : names) {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
        ask << name;
        // A change that comes while the question is out moves the count, say from 0 to 1, and the
        // older answer is dropped.
        const unsigned asked = changes_.value(name);
        AskLater(bus, ask, this, [this, name, asked](const QDBusMessage& reply) {
            if (changes_.value(name) != asked || reply.arguments().isEmpty()) return;
            // Stored without emitting OwnerChanged: listeners hear of later changes, not of this
            // first answer.
            owners_[name] = reply.arguments().first().toString();
        });
    }
}

bool NameOwners::Owns(const QString& name, const QString& sender) const {
    const auto owner = owners_.constFind(name);
    return owner != owners_.constEnd() && !owner->isEmpty() && *owner == sender;
}

void NameOwners::Set(const QString& name, const QString& owner) {
    ++changes_[name];
    owners_[name] = owner;
    emit OwnerChanged(name, owner);
}

}  // namespace kalvero

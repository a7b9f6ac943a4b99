// Which connection owns each of a few well-known names on a bus, as the
// bus tells it: asked once without waiting, then followed through its
// NameOwnerChanged. Signals are listened to from any sender and taken only
// from a name's owner: Qt would otherwise ask the bus for the owner, and
// wait for the answer, at every signal connected by name, which a slow bus
// turns into seconds before the window comes.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kalvero {

class NameOwners : public QObject {
    Q_OBJECT

public:
    NameOwners(const QDBusConnection& bus, const QStringList& names, QObject* parent);

    // Whether `sender` (a connection's unique name) owns `name` now.
    bool Owns(const QString& name, const QString& sender) const;

signals:
    // `name` has a new owner, or none (`owner` empty).
    void OwnerChanged(const QString& name, const QString& owner);

private:
    void Set(const QString& name, const QString& owner);

    QHash<QString, QString> owners_;
    QHash<QString, unsigned> changes_;  // so an answer asked before a change does not undo it
};

}  // namespace kalvero

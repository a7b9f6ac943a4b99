// Whether GNOME Shell's overview is open, as the shell tells it (its
// OverviewActive property). While it is, the shell has the keyboard: keys
// go to its search, or to whichever window it brings back as it closes.
//
// Learnt from the property's changes and asked at start and at every
// arming without waiting for the answer, as the lock's services are: a
// shell that has not answered, or is not there, counts as closed.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <optional>

namespace kalvero {

class NameOwners;

class ShellOverview : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    ShellOverview();

    bool Open() const { return open_; }
    // Listens on the session bus as it stands now (again after it came back).
    void Watch();
    // Whether it closed less than `moment` ago: the shell hands the
    // keyboard back to a window only as the next key comes.
    bool ClosedWithin(std::chrono::milliseconds moment) const {
        return closed_ && std::chrono::steady_clock::now() - *closed_ < moment;
    }
    void AskForState();

signals:
    // The overview closed: a trigger that waited for it may type.
    void Closed();

private slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);


private:
    void Set(bool open);
    void OwnerChanged(const QString& owner);

    NameOwners* shell_ = nullptr;

    bool open_ = false;
    std::optional<std::chrono::steady_clock::time_point> closed_;
    unsigned changes_ = 0;  // so that an answer asked before a change does not undo it
};

}  // namespace kalvero

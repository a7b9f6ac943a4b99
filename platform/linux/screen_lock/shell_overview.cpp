/*
 * Keeps a flag for the overview, fed by PropertiesChanged signals and by the answers to
 * AskForState, both through Set. Set counts the changes, notes the time of a closing and emits
 * Closed. Watch starts all of it afresh on the current session bus.
 */
#include "platform/linux/screen_lock/shell_overview.h"

#include <QDBusConnection>

#include "platform/linux/screen_lock/ask_later.h"
#include "platform/linux/screen_lock/name_owners.h"
#include "platform/linux/dbus/session_bus.h"

namespace kalvero {

namespace {

const QString Shell = QStringLiteral("org.gnome.Shell");
const QString ShellPath = QStringLiteral("/org/gnome/Shell");
const QString OverviewActive = QStringLiteral("OverviewActive");

}  // namespace

ShellOverview::ShellOverview() { Watch(); }

// Anew on a session bus that came back; the overview counts as closed
// until the shell says otherwise.
void ShellOverview::Watch() {
    QDBusConnection session = SessionBus();
    if (!session.isConnected()) return;
    open_ = false;
    // An answer still due from the old connection no longer matches the count and is dropped.
    ++changes_;
    delete shell_;
    shell_ = new NameOwners(session, {Shell}, this);
    connect(shell_, &NameOwners::OwnerChanged, this, [this](const QString&, const QString& owner) { OwnerChanged(owner); });
    session.connect(QString(), ShellPath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    AskForState();
}

void ShellOverview::AskForState() {
    const QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) return;
    const unsigned asked = changes_;
    AskFlagLater(bus, Shell, ShellPath, Shell, OverviewActive, this, [this, asked](bool open) {
        // Of two questions asked at count 4, the first answer that changes the flag makes it 5,
        // and the second is ignored.
        if (changes_ == asked && open != open_) Set(open);
    });
}

void ShellOverview::Set(bool open) {
    ++changes_;
    const bool was = open_;
    open_ = open;
    if (was && !open) {
        closed_ = std::chrono::steady_clock::now();
        emit Closed();
    }
}

void ShellOverview::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    // message() is valid only while a D-Bus call is being handled, so calledFromDBus is tested
    // before it.
    if (interface != Shell || !calledFromDBus() || !shell_ || !shell_->Owns(Shell, message().service())) return;
    if (changed.contains(OverviewActive)) {
        Set(changed.value(OverviewActive).toBool());
    } else if (invalidated.contains(OverviewActive)) {
        // An invalidated property comes by name without its value, so the value has to be asked
        // for.
        AskForState();
    }
}

// A shell that left the bus shows no overview; one that came asks anew.
void ShellOverview::OwnerChanged(const QString& newOwner) {
    // With the session bus itself gone, the flag stays as it is until Watch runs on a new
    // connection.
    if (newOwner.isEmpty() && !SessionBus().isConnected()) return;
    if (newOwner.isEmpty()) {
        if (open_) Set(false);
    } else {
        AskForState();
    }
}

}  // namespace kalvero

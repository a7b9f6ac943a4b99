// Keeps a Linux desktop awake over D-Bus: through the desktop portal's
// Inhibit (flags log-out, suspend and idle) where the session has one,
// otherwise through logind's Inhibit("sleep:idle"), with a delay of
// shutdown, on the system bus. A desktop that holds off only idling (GNOME
// without its session manager) is asked for that, and logind for sleep
// beside it. Linux has no wake timers for an ordinary user, so WakeBefore
// does nothing here.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/dbus/portal_request.h"
#include "schedule/keep_awake.h"

namespace kalvero {

class DBusKeepAwake : public QObject, public KeepAwake {
    Q_OBJECT

public:
    DBusKeepAwake() = default;
    ~DBusKeepAwake() override;

    std::optional<AwakeProblems> Hold(std::string_view reason) override;
    void WakeBefore(std::int64_t) override {}
    void Release() override;

signals:
    // A refusal that arrived after Hold returned.
    void Refused(const kalvero::AwakeProblems& why);
    // What is held, where that is less or other than the desktop's whole
    // inhibition.
    void HeldAs(const kalvero::AwakeProblems& how);

private:
    void AskPortal(uint flags, const QString& reason);
    void PortalAnswered(const PortalRequest::Reply& reply, uint flags, const QString& reason);
    // Asks logind without waiting; `done` hears its refusal, or nothing
    // once it holds. An answer that comes after a release holds nothing.
    void HoldThroughLogind(const QString& what, const QString& reason,
                           std::function<void(std::optional<AwakeProblem>)> done);

    QPointer<PortalRequest> asking_;  // the portal has not answered yet
    QString granted_;                 // the portal request that holds the inhibition
    QDBusUnixFileDescriptor lock_;    // logind's lock: held while the descriptor is open
    QDBusUnixFileDescriptor shutdownDelay_;
    unsigned holds_ = 0;  // counts holds and releases, so a late answer knows it is late
};

}  // namespace kalvero

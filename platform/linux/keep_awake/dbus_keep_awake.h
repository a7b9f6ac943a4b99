// Keeps a Linux desktop awake over D-Bus: through the desktop portal's
// Inhibit (flags suspend and idle) where the session has one, otherwise
// through logind's Inhibit("sleep:idle") on the system bus. Linux has no
// wake timers for an ordinary user, so WakeBefore does nothing here.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <string>

#include "schedule/keep_awake.h"

class QDBusPendingCallWatcher;

namespace kalvero {

class DBusKeepAwake : public QObject, public KeepAwake {
    Q_OBJECT

public:
    // `refused` hears of a refusal that arrives after Hold returned.
    explicit DBusKeepAwake(std::function<void(const std::string&)> refused = {});
    ~DBusKeepAwake() override;

    std::optional<std::string> Hold(std::string_view reason) override;
    void WakeBefore(std::int64_t) override {}
    void Release() override;

private slots:
    void PortalResponse(uint response, const QVariantMap& results);

private:
    void PortalAnswered(QDBusPendingCallWatcher* call, const QString& reason, int request);
    std::optional<std::string> HoldThroughLogind(const QString& reason);
    void ClosePortalRequest();
    void StopListening();

    std::function<void(const std::string&)> refused_;
    int request_ = 0;               // counts Hold calls, so late answers to older ones are dropped
    QString portalHandle_;          // the portal request we hold, or listen on
    QDBusUnixFileDescriptor lock_;  // logind's lock: held while the descriptor is open
};

}  // namespace kalvero

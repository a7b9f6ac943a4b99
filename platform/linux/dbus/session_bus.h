// The desktop's session bus, kept: Qt's own connection to it is never made
// again once the bus goes away (a session bus restarted at the same
// address stays unheard). Every part of Kalvero that speaks to the session
// bus takes its connection from here. While it is gone, the keeper looks
// for the bus at its address every few seconds, each look bounded, and
// connects anew once it answers.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

namespace kalvero {

// The session bus as it stands: Qt's own until it is lost, then the
// keeper's latest.
QDBusConnection SessionBus();

class SessionBusKeeper : public QObject {
    Q_OBJECT

public:
    // Watches the session bus from now on (one keeper a program).
    SessionBusKeeper();
    ~SessionBusKeeper() override;

signals:
    // The bus went away: what it told (the screen lock's state) is no
    // longer known to be true.
    void WentAway();
    // A bus answers at the address again, and SessionBus() is connected
    // to it: what it tells must be asked anew.
    void CameBack();

private:
    void Look();

    QTimer timer_;
    bool lost_ = false;
    int reconnections_ = 0;
};

}  // namespace kalvero

// Desktop notifications (org.freedesktop.Notifications on the session
// bus), for what a user away from Kalvero's window must learn. Sent without
// waiting for an answer: a notification service that hangs cannot make a
// trigger late. Where the desktop has no such service nothing is shown.
#pragma once

#include <QObject>
#include <string>

namespace kalvero {

class DesktopNotifications {
public:
    // How long good news stays, and whether a notice is kept until seen.
    enum class Lasting { UntilSettled, Briefly, UntilSeen };

    // Closes the last notice if it told of a wait or of good news, which
    // are untrue once this instance is gone; one of a failure is left for
    // the user to see.
    ~DesktopNotifications();

    // Shows `body` under the summary "Kalvero"; a later notice replaces the
    // one before it where the service still shows that (a start that waited
    // and was then typed), so a user coming back finds the latest word, not
    // a pile. Good news goes by itself; a failure is urgent.
    void Notify(const std::string& body, Lasting lasting);

private:
    unsigned shown_ = 0;  // the service's id of the last notice, once answered
    Lasting lasting_ = Lasting::Briefly;
    // Owns the answers still awaited: one that comes after the notifier is
    // gone reaches nothing.
    QObject pending_;
};

}  // namespace kalvero

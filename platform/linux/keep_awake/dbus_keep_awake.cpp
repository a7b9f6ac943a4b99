#include "platform/linux/keep_awake/dbus_keep_awake.h"
#include "platform/linux/dbus/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

namespace kalvero {

namespace {

const QString InhibitInterface = QStringLiteral("org.freedesktop.portal.Inhibit");
// The Inhibit portal's flags. A log-out held back this way shows the
// reason in the desktop's log-out dialog, and the user may go on all the
// same.
constexpr uint InhibitLogout = 1;
constexpr uint InhibitSuspend = 4;
constexpr uint InhibitIdle = 8;

}  // namespace

// The program ends: what the desktop holds for us is given back before the
// connection goes, not left to a message that may never be sent.
DBusKeepAwake::~DBusKeepAwake() {
    if (asking_) asking_->Withdraw();
    if (!granted_.isEmpty()) PortalRequest::Close(granted_, PortalRequest::Wait);
    granted_.clear();
}

std::optional<AwakeProblems> DBusKeepAwake::Hold(std::string_view reasonText) {
    Release();
    const QString reason = QString::fromUtf8(reasonText.data(), static_cast<qsizetype>(reasonText.size()));
    if (!SessionBus().isConnected()) {
        HoldThroughLogind(QStringLiteral("sleep:idle"), reason, [this](std::optional<AwakeProblem> refusal) {
            if (refusal) emit Refused({{AwakeProblem::What::NoSessionBus}, *refusal});
        });
        return std::nullopt;
    }
    AskPortal(InhibitLogout | InhibitSuspend | InhibitIdle, reason);
    return std::nullopt;
}

// Asked without waiting: a desktop may take its time, and the window must
// not freeze meanwhile. The inhibition lasts as long as the request.
void DBusKeepAwake::AskPortal(uint flags, const QString& reason) {
    asking_ = PortalRequest::Ask(
        this, InhibitInterface, QStringLiteral("Inhibit"), {QString(), flags}, {{QStringLiteral("reason"), reason}},
        [this, flags, reason](const PortalRequest::Reply& reply) { PortalAnswered(reply, flags, reason); });
}

void DBusKeepAwake::PortalAnswered(const PortalRequest::Reply& reply, uint flags, const QString& reason) {
    asking_ = nullptr;
    if (!reply.callError.isEmpty()) {
        // No portal, or none that inhibits: logind then.
        const AwakeProblem noPortal{AwakeProblem::What::NoPortal, reply.callError.toStdString()};
        HoldThroughLogind(QStringLiteral("sleep:idle"), reason, [this, noPortal](std::optional<AwakeProblem> refusal) {
            if (refusal) emit Refused({noPortal, *refusal});
        });
        return;
    }
    if (reply.response == PortalRequest::Success) {
        granted_ = reply.handle;
        if (flags == InhibitIdle) {
            // Idling held off by the desktop; sleep by logind, where it
            // answers.
            HoldThroughLogind(QStringLiteral("sleep"), reason, [this](std::optional<AwakeProblem> refusal) {
                if (refusal) emit HeldAs({{AwakeProblem::What::IdleByDesktopSleepByNothing}, *refusal});
                else emit HeldAs({{AwakeProblem::What::IdleByDesktopSleepByLogind}});
            });
        }
        return;
    }
    // A desktop that cannot hold all of it (GNOME's portal without its
    // session manager grants idling alone) is asked for idling, which is
    // what its own idle suspend waits on. A user who declined is not asked
    // again. Declined, the portal keeps no inhibition: nothing to close.
    if (reply.response != PortalRequest::Cancelled && flags != InhibitIdle) return AskPortal(InhibitIdle, reason);
    emit Refused({{reply.response == PortalRequest::Cancelled ? AwakeProblem::What::Declined
                                                              : AwakeProblem::What::PortalCouldNot}});
}

// `what` is logind's list of what to hold off: "sleep:idle", or "sleep"
// where the desktop holds off idling.
// Asked without waiting, as the portal is: a system bus that answers late
// keeps neither the window nor a trigger waiting.
void DBusKeepAwake::HoldThroughLogind(const QString& what, const QString& reason,
                                      std::function<void(std::optional<AwakeProblem>)> done) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return done(AwakeProblem{AwakeProblem::What::NoSystemBus});
    const auto inhibit = [&reason](const QString& which, const QString& mode) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        call << which << QStringLiteral("Kalvero") << reason << mode;
        return call;
    };
    const QDBusMessage call = inhibit(what, QStringLiteral("block"));
    // A shutdown is only delayed, with the reason for whoever asks logind;
    // it is never blocked for good. Not having this costs the recording
    // nothing.
    const QDBusMessage delay = inhibit(QStringLiteral("shutdown"), QStringLiteral("delay"));
    const unsigned hold = holds_;
    auto* blocking = new QDBusPendingCallWatcher(bus.asyncCall(call, DBusCallTimeoutMilliseconds), this);
    connect(blocking, &QDBusPendingCallWatcher::finished, this, [this, blocking, hold, done = std::move(done)] {
        blocking->deleteLater();
        if (hold != holds_) return;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *blocking;
        if (reply.isError())
            return done(AwakeProblem{AwakeProblem::What::LogindDidNotAnswer, reply.error().message().toStdString()});
        lock_ = reply.value();
        done(std::nullopt);
    });
    auto* delaying =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(delay, DBusCallTimeoutMilliseconds), this);
    connect(delaying, &QDBusPendingCallWatcher::finished, this, [this, delaying, hold] {
        delaying->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> delayed = *delaying;
        if (hold == holds_ && delayed.isValid() && !delayed.isError()) shutdownDelay_ = delayed.value();
    });
}

void DBusKeepAwake::Release() {
    ++holds_;
    // A question still open is taken back (and what it may grant with it).
    if (asking_) asking_->Withdraw();
    asking_ = nullptr;
    if (!granted_.isEmpty()) PortalRequest::Close(granted_);
    granted_.clear();
    // Closing our end of logind's descriptors ends its locks.
    lock_ = QDBusUnixFileDescriptor();
    shutdownDelay_ = QDBusUnixFileDescriptor();
}

}  // namespace kalvero

#include "app/qt/session_end.h"

#include <QCoreApplication>
#include <QEvent>

// After Qt's headers: ICElib defines Status as a macro.
#include <X11/ICE/ICElib.h>

namespace kalvero {

namespace {

SessionEnd* current = nullptr;

}  // namespace

SessionEnd::SessionEnd(std::function<void(bool)> ending, std::function<bool()> ended)
    : ending_(std::move(ending)), ended_(std::move(ended)) {
    current = this;
    IceSetIOErrorHandler([](IceConn) {
        if (current) current->ConnectionLost();
    });
    QCoreApplication::instance()->installEventFilter(this);
}

// The handler stays: Qt says goodbye to the session manager as the
// application goes, after this, and one that ended first breaks the
// connection then; libICE's own handler would exit() with status 1.
SessionEnd::~SessionEnd() { current = nullptr; }

// A quit that the program did not begin itself is the session manager's.
bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && !told_ && !ended_()) {
        told_ = true;
        ending_(false);
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnd::ConnectionLost() {
    if (told_) return;
    told_ = true;
    if (!ended_()) ending_(true);
    QMetaObject::invokeMethod(this, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

}  // namespace kalvero

// A window that stands in for the TV application in the end-to-end tests:
// every key it gets is written to standard output as one line, the
// wall-clock time in milliseconds, a tab, and what the key gave. Given a
// key "c", it puts KEY_RECEIVER_CLIPBOARD on the clipboard, for a test to
// paste what its keyboard cannot type (a Wayland desktop lets a window set
// the clipboard only when it has just been given a key). With
// KEY_RECEIVER_FOCUS_LOG set, on X11, every focus change its window is told
// of, a grab's too (which Qt itself passes over), is written to that file:
// the time, a tab, "in" or "out", a tab and the X notify mode.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

class KeyReceiver : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        QString what;
        switch (event->key()) {
            case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
            case Qt::Key_CapsLock: case Qt::Key_AltGr:
                return;
            case Qt::Key_Return: case Qt::Key_Enter: what = QStringLiteral("{ENTER}"); break;
            case Qt::Key_Tab: what = QStringLiteral("{TAB}"); break;
            case Qt::Key_Left: what = QStringLiteral("{LEFT}"); break;
            case Qt::Key_F5: what = QStringLiteral("{F5}"); break;
            default: what = event->text();
        }
        if (what == QStringLiteral("c") && qEnvironmentVariableIsSet("KEY_RECEIVER_CLIPBOARD"))
            QGuiApplication::clipboard()->setText(qEnvironmentVariable("KEY_RECEIVER_CLIPBOARD"));
        if (event->modifiers() & Qt::ControlModifier) what.prepend(u'^');
        if (event->modifiers() & Qt::AltModifier) what.prepend(u'%');
        std::printf("%lld\t%s\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                    what.toUtf8().constData());
        std::fflush(stdout);
    }
};

class FocusLog : public QAbstractNativeEventFilter {
public:
    explicit FocusLog(std::FILE* file) : file_(file) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        std::fprintf(file_, "%lld\t%s\t%d\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                     kind == XCB_FOCUS_IN ? "in" : "out", focus->mode);
        std::fflush(file_);
        return false;
    }

private:
    std::FILE* file_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::FILE* focusFile = nullptr;
    if (const QByteArray path = qgetenv("KEY_RECEIVER_FOCUS_LOG"); !path.isEmpty())
        focusFile = std::fopen(path.constData(), "a");
    FocusLog focusLog(focusFile);
    if (focusFile) app.installNativeEventFilter(&focusLog);
    KeyReceiver receiver;
    receiver.setWindowTitle(QStringLiteral("Key receiver"));
    receiver.setGeometry(0, 300, 300, 100);
    receiver.show();
    return QApplication::exec();
}

// A window that stands in for the TV application in the end-to-end tests:
// every key it gets is written to standard output as one line, the
// wall-clock time in milliseconds, a tab, and what the key gave. Given a
// key "c", it puts KEY_RECEIVER_CLIPBOARD on the clipboard, for a test to
// paste what its keyboard cannot type (a Wayland desktop lets a window set
// the clipboard only when it has just been given a key).
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>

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

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    KeyReceiver receiver;
    receiver.setWindowTitle(QStringLiteral("Key receiver"));
    receiver.setGeometry(0, 300, 300, 100);
    receiver.show();
    return QApplication::exec();
}

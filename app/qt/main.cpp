// Kalvero on Linux: one window, keys typed the way the desktop offers
// (XTest on X11; on Wayland a virtual keyboard, the RemoteDesktop portal or
// XTest through XWayland), the computer kept awake over D-Bus while armed.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/qt/main_window.h"
#include "app/qt/termination_signals.h"
#include "app/qt/typing_choice.h"
#include "platform/linux/keep_awake/dbus_keep_awake.h"
#include "platform/linux/screen_lock/desktop_screen_lock.h"
#include "platform/linux/time_text/qt_time_text.h"
#include "platform/portable/time_text_platform.h"
#include "platform/linux/x11/x11_key_sender.h"

namespace {

// The window on its platform, until the program ends: closed, or ended
// from outside.
int Run(kalvero::KeySenderChoice& keys, kalvero::MainWindow*& shown) {
    kalvero::DBusKeepAwake awake(
        [&shown](const std::string& reason) {
            if (shown) shown->KeepAwakeRefused(reason);
        },
        [&shown](const std::string& how) {
            if (shown) shown->KeepAwakeHeld(how);
        });
    kalvero::DesktopScreenLock lock([&keys] { return keys.KeyboardHeld(); },
                                    [&shown] {
                                        if (shown) shown->TickIfWaiting();
                                    });
    kalvero::TimeTextPlatform<kalvero::QtTimeText> platform(kalvero::QtTimeText(), keys, awake, lock);
    kalvero::MainWindow window(platform, [&keys, &shown] { keys.Tick(shown->Armed()); });
    shown = &window;
    window.show();
    // The window shows before the way is chosen where that waits for the
    // desktop portal; the window tells it once it is.
    keys.WhenChosen([&window](kalvero::DesktopKeySender& way) {
        std::fprintf(stderr, "Kalvero: %s\n", way.Way().c_str());
        window.SetTypingWay(QString::fromStdString(way.Way()));
        if (const std::string& reason = way.Unavailable(); !reason.empty()) {
            std::fprintf(stderr, "Kalvero: keys cannot be typed: %s\n", reason.c_str());
            window.SetKeysUnavailable(QString::fromStdString(reason));
        }
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) way.SetOwnWindow(window.winId());
    });
    window.SetFocusProbe([&keys] { return keys.OwnWindowFocused(); });

    // Ended from outside, the program leaves its loop and gives back what it
    // holds as its parts go; an armed recording is said to be lost.
    const kalvero::TerminationSignals ending([&window](int signal) {
        if (const std::string armed = window.ArmedTimes(); !armed.empty()) {
            std::fprintf(stderr, "Kalvero: ended by %s with a recording armed (%s): nothing more will be typed.\n",
                         ("SIG" + std::string(sigabbrev_np(signal))).c_str(), armed.c_str());
        }
        QApplication::quit();
    });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any thread starts: the ending signals wait for the loop.
    kalvero::TerminationSignals::Block();
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "Kalvero: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
        return 1;
    }
    // On a Wayland desktop the window is a Wayland window; XWayland is the
    // second choice and need not exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", wayland ? "wayland;xcb" : "xcb");
    // The window is small and repaints one box a second. Through X's shared
    // memory each repaint also sends back a completion event, which wakes a
    // second thread and then the window's; sent over the connection, it
    // wakes nothing.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");

    // The keys have a display connection of their own. On X11 it is opened
    // before the window's, so a display that cannot be opened is reported
    // here rather than by Qt's abort.
    kalvero::MainWindow* shown = nullptr;
    const auto refused = [&shown](const std::string& why) {
        if (shown) shown->ReportFailure("Keys will not be typed: " + why);
    };
    std::unique_ptr<kalvero::KeySenderChoice> keys;
    const auto wayChanged = [&shown, &keys] {
        if (shown && keys && keys->Chosen()) shown->SetTypingWay(QString::fromStdString(keys->Chosen()->Way()));
    };
    if (!wayland) {
        auto xtest = std::make_unique<kalvero::X11KeySender>();
        if (!xtest->DisplayOpen() && qgetenv("QT_QPA_PLATFORM") == "xcb") {
            std::fprintf(stderr, "Kalvero: cannot open the X display %s.\n", qgetenv("DISPLAY").constData());
            return 1;
        }
        keys = std::make_unique<kalvero::KeySenderChoice>(std::move(xtest));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvero"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.kalvero.Kalvero"));
    // On Wayland, the portal among the ways of typing speaks D-Bus, which
    // needs the application first.
    if (!keys || qEnvironmentVariableIsSet("KALVERO_KEYS")) keys = kalvero::ChooseKeySender(refused, wayChanged);

    const int status = Run(*keys, shown);
    shown = nullptr;
    // What the way of typing holds (a portal session, lent keycodes) is
    // given back while the application and its D-Bus connection stand.
    keys.reset();
    return status;
}

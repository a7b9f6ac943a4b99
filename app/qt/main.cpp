// Kalvero on Linux: one window, keys typed through XTest, the computer kept
// awake over D-Bus while armed.
#include <QApplication>
#include <cstdio>

#include "app/qt/main_window.h"
#include "platform/dbus/dbus_keep_awake.h"
#include "platform/qt/qt_time_text.h"
#include "platform/time_text_platform.h"
#include "platform/x11/x11_key_sender.h"

int main(int argc, char* argv[]) {
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "Kalvero: no display to show the window on (DISPLAY is not set).\n");
        return 1;
    }
    // The keys go to X windows through XTest, so the window is an X client
    // too; on a Wayland desktop that is XWayland.
    if (x11 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

    // The keys have a display connection of their own, opened here.
    kalvero::X11KeySender keys;
    if (x11 && !keys.DisplayOpen() && qgetenv("QT_QPA_PLATFORM") == "xcb") {
        std::fprintf(stderr, "Kalvero: cannot open the X display %s.\n", qgetenv("DISPLAY").constData());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvero"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.kalvero.Kalvero"));

    kalvero::MainWindow* shown = nullptr;
    kalvero::DBusKeepAwake awake([&shown](const std::string& reason) {
        if (shown) shown->KeepAwakeRefused(reason);
    });
    kalvero::TimeTextPlatform<kalvero::QtTimeText> platform(kalvero::QtTimeText(), keys, awake);
    kalvero::MainWindow window(platform, [&keys, &shown] {
        keys.Poll();
        if (!shown->Armed()) keys.RestoreLentKeys();
    });
    shown = &window;
    if (const std::string& reason = keys.Unavailable(); !reason.empty()) {
        std::fprintf(stderr, "Kalvero: keys cannot be typed: %s\n", reason.c_str());
        window.SetKeysUnavailable(QString::fromStdString(reason));
    }
    window.show();
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) keys.SetOwnWindow(window.winId());
    return QApplication::exec();
}

// Kalvero on Linux: one window, keys typed through XTest.
#include <QApplication>
#include <cstdio>

#include "app/qt/main_window.h"
#include "app/qt/qt_platform.h"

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

    kalvero::QtPlatform platform;
    if (x11 && !platform.X11Keys().DisplayOpen() && qgetenv("QT_QPA_PLATFORM") == "xcb") {
        std::fprintf(stderr, "Kalvero: cannot open the X display %s.\n", qgetenv("DISPLAY").constData());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvero"));
    QApplication::setDesktopFileName(QStringLiteral("kalvero"));

    kalvero::MainWindow window(platform, [&platform] { platform.X11Keys().RestoreLentKeys(); });
    if (const std::string& reason = platform.X11Keys().Unavailable(); !reason.empty()) {
        std::fprintf(stderr, "Kalvero: keys cannot be typed: %s\n", reason.c_str());
        window.SetKeysUnavailable(QString::fromStdString(reason));
    }
    window.show();
    return QApplication::exec();
}

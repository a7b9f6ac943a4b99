// Kalvero on Linux: one window, keys typed through XTest.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/qt/main_window.h"
#include "app/qt/qt_platform.h"

int main(int argc, char* argv[]) {
    // The keys go to X windows through XTest, so the window is an X client
    // too: on a Wayland desktop it runs through XWayland.
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "Kalvero: no X display to show the window on (DISPLAY is not set).\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvero"));
    QApplication::setDesktopFileName(QStringLiteral("kalvero"));

    kalvero::QtPlatform platform;
    kalvero::MainWindow window(platform, [&platform] { platform.X11Keys().RestoreLentKeys(); });
    if (const std::string& reason = platform.X11Keys().Unavailable(); !reason.empty()) {
        std::fprintf(stderr, "Kalvero: keys cannot be typed: %s\n", reason.c_str());
        window.SetKeysUnavailable(QString::fromStdString(reason));
    }
    window.show();
    return QApplication::exec();
}

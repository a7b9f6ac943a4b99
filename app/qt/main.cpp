// Kalvero on Linux: one window, keys typed the way the desktop offers
// (XTest on X11; on Wayland a virtual keyboard, the RemoteDesktop portal or
// XTest through XWayland), the computer kept awake over D-Bus while armed.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/qt/application.h"
#include "app/qt/termination_signals.h"
#include "app/words.h"
#include "platform/linux/dbus/bus_probe.h"
#include "platform/linux/keys/kalvero_window_names.h"
#include "platform/linux/x11/key_release_guard.h"
#include "platform/linux/x11/x11_key_sender.h"

int main(int argc, char* argv[]) {
    // This program again, as the guard of the keys a run presses.
    if (const char* guard = std::getenv(kalvero::KeyGuardVariable)) return kalvero::RunKeyReleaseGuard(std::atoi(guard));
    // First thing: an ending signal waits for the loop, which hears it.
    kalvero::TerminationSignals::Catch();
    // A peer gone from a socket (a session manager that ended before our
    // goodbye) is a failed write, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Before anything is said: in the user's language.
    const std::string language =
        kalvero::ChooseLanguage(kalvero::PosixPreferredLanguages([](const char* name) { return std::getenv(name); }));
    // What needs no window is answered without a display.
    const kalvero::CommandLine line = kalvero::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const auto answered = kalvero::AnswerWithoutWindow(
        line, [](const std::string& text, bool error) { std::fputs(text.c_str(), error ? stderr : stdout); });
    if (answered) return *answered;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "%s\n",
                     kalvero::NoteLine(kalvero::Tr("no display to show the window on (neither DISPLAY nor "
                                                   "WAYLAND_DISPLAY is set)."))
                         .c_str());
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

    // On an X desktop the keys have a display connection of their own,
    // opened before the window's, so a display that cannot be opened is
    // reported here rather than by Qt's abort. The way of typing is chosen
    // once the application stands (the portal speaks D-Bus).
    std::unique_ptr<kalvero::X11KeySender> xtest;
    if (!wayland) {
        xtest = std::make_unique<kalvero::X11KeySender>();
        if (!xtest->DisplayOpen() && qgetenv("QT_QPA_PLATFORM") == "xcb") {
            std::fprintf(stderr, "%s\n",
                         kalvero::NoteLine(kalvero::Tr("cannot open the X display {display}.",
                                                       {{"display", qgetenv("DISPLAY").toStdString()}}))
                             .c_str());
            return 1;
        }
    }

    // A bus that never answers would hold the window back for good: Qt
    // (its accessibility and theme too) and our services find none
    // instead, and say what that costs.
    const kalvero::SilencedBuses silenced = kalvero::SilenceHungBuses(kalvero::BusProbeLimit);
    if (silenced.Any()) {
        const std::string seconds = std::to_string(kalvero::BusProbeLimit.count() / 1000);
        const std::string said =
            silenced.session && silenced.system
                ? kalvero::Tr("The session bus and the system bus did not answer within {seconds} s, so Kalvero goes "
                              "on without them: no screen lock state, notifications, desktop portal or keeping awake "
                              "through them.",
                              {{"seconds", seconds}})
            : silenced.session
                ? kalvero::Tr("The session bus did not answer within {seconds} s, so Kalvero goes on without it: no "
                              "screen lock state, notifications, desktop portal or keeping awake through it.",
                              {{"seconds", seconds}})
                : kalvero::Tr("The system bus did not answer within {seconds} s, so Kalvero goes on without it: it "
                              "cannot keep the computer awake through logind.",
                              {{"seconds", seconds}});
        std::fprintf(stderr, "%s\n", kalvero::NoteLine(said).c_str());
    }

    // Only Kalvero reads its command line: a channel "-platform" or
    // "-style" is the user's text, not an option of Qt's. Qt gets the
    // program's name, and the session client it was where a session
    // manager restarted it.
    std::string sessionFlag = "-session", session = line.session.value_or("");
    std::vector<char*> ours{argv[0]};
    if (line.session) ours.insert(ours.end(), {sessionFlag.data(), session.data()});
    ours.push_back(nullptr);
    int qtArgc = static_cast<int>(ours.size() - 1);
    QApplication app(qtArgc, ours.data());
    // Qt's own words (the questions' Yes, No and Cancel) in the language
    // Kalvero speaks, where the desktop has Qt's translations.
    QTranslator qtWords;
    if (!language.empty() && qtWords.load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtWords);
    // The names by which other instances know this one's windows.
    QApplication::setApplicationName(QString::fromLatin1(kalvero::KalveroWindowClass.data(),
                                                         kalvero::KalveroWindowClass.size()));
    QApplication::setDesktopFileName(QString::fromLatin1(kalvero::KalveroAppId.data(), kalvero::KalveroAppId.size()));
    kalvero::Application kalvero(std::move(xtest));
    return kalvero.Run(line);
}

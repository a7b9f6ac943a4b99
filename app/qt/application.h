// Kalvero on Linux as one object: the way of typing, keeping the computer
// awake and the screen lock, then the window that uses them. Members are
// made in the order they are declared and end in reverse: the window goes
// first, then what it used, which gives back what it holds (a portal
// session, lent keycodes, keep-awake requests) while the application and
// its D-Bus connection still stand. What the services tell the window
// reaches it only while it exists.
#pragma once

#include <QSocketNotifier>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/qt/desktop_obstacles.h"
#include "app/qt/held_modifiers.h"
#include "app/qt/key_sender_choice.h"
#include "app/qt/main_window.h"
#include "app/qt/session_end.h"
#include "app/qt/termination_signals.h"
#include "platform/linux/dbus/session_bus.h"
#include "platform/linux/keep_awake/dbus_keep_awake.h"
#include "platform/linux/keys/running_instances.h"
#include "platform/linux/keys/typing_lock.h"
#include "platform/portable/evening_board.h"
#include "platform/linux/notifications/desktop_notifications.h"
#include "platform/linux/screen_lock/desktop_screen_lock.h"
#include "platform/linux/screen_lock/shell_overview.h"
#include "platform/linux/time_text/qt_time_text.h"
#include "platform/linux/wayland/toplevel_activation.h"
#include "platform/linux/x11/x11_key_sender.h"

namespace kalvero {

class Application {
public:
    // `xtest`: XTest on the X desktop, opened before the application (so
    // that a display that cannot be opened is told before Qt's abort), or
    // null. Made within a QApplication.
    explicit Application(std::unique_ptr<X11KeySender> xtest);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Shows the window, follows the command line (a refusal of its Enable
    // ends the program with status 2) and runs until the window is closed
    // or the program is ended from outside; the exit status.
    int Run(const CommandLine& line = {});

private:
    void Chosen(DesktopKeySender& way);

    // The choice of the way of typing, which owns the way, and the queue
    // every key goes through, which types through it (and goes first).
    std::unique_ptr<KeySenderChoice> choice_;
    // The desktop's typing lock, shared by the queue and by what the
    // instances typing into the desktop tell each other.
    std::shared_ptr<TypingTurns> turns_ = std::make_shared<TypingTurns>(std::make_unique<FileTypingLock>());
    KeyQueue keys_{turns_};
    EveningBoard evening_{turns_, std::make_unique<RunningInstances>()};
    // Whether any window is active, where a wlroots compositor tells it;
    // read as it tells, so an unlock is heard at once.
    ToplevelActivation toplevels_;
    std::unique_ptr<QSocketNotifier> toplevelsNotifier_;
    // Kept first: every part that speaks to the session bus takes it here.
    SessionBusKeeper sessionBus_;
    DBusKeepAwake awake_;
    DesktopScreenLock lock_;
    // Whether another instance's window is in front, where only each
    // instance can tell of its own.
    FrontWindowNote front_;
    HeldModifiers modifiers_;
    ShellOverview overview_;
    DesktopObstacles obstacles_{lock_, overview_, toplevels_, front_};
    DesktopNotifications notifications_;
    QtTimeText time_;
    PlatformOperations platform_{time_, keys_, awake_, obstacles_, evening_};
    std::optional<MainWindow> window_;
    // Heard from Run on; asked again before each tick types.
    std::unique_ptr<TerminationSignals> signals_;
    // The session's end, and a lost session manager, heard from Run on.
    std::unique_ptr<SessionEnd> sessionEnd_;
    // The session manager was last handed a restart command, not "never".
    bool restartHanded_ = false;
};

}  // namespace kalvero

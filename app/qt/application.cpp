#include "app/qt/application.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/qt/qt_text.h"
#include "app/qt/termination_signals.h"
#include "app/qt/key_sender_choice.h"
#include "app/qt/typing_way_words.h"
#include "app/report_words.h"
#include "app/words.h"

namespace kalvero {

Application::Application(std::unique_ptr<X11KeySender> xtest)
    : choice_(ChooseKeySender(std::move(xtest))) {
    window_.emplace(platform_, [this] {
        if (signals_) signals_->HearPending();
        choice_->Tick(window_->Presenter().Armed());
    });
    obstacles_.SetOwnWindows(&MainWindow::OwnQuestionActive, [this] { return window_ && window_->isActiveWindow(); });
    obstacles_.SetAsking([this] { return choice_->Chosen() && choice_->Chosen()->Asking(); });
    obstacles_.SetNudge([this] {
        if (choice_->Chosen()) choice_->Chosen()->Nudge();
    });
    // The note follows every window of ours, the question and message
    // boxes too: the application is active while any of them is. A
    // modifier still down as they go is a window switcher's (Alt+Tab).
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, window_.operator->(),
                     [this](Qt::ApplicationState state) {
                         front_.SetOwnActive(state == Qt::ApplicationActive, modifiers_.Any());
                     });
    // A session manager (KDE Plasma on X11, Xfce, MATE) that restores
    // programs after a restart gets the armed recording's command line; a
    // Kalvero with nothing armed is not restored.
    QObject::connect(qApp, &QGuiApplication::saveStateRequest, window_.operator->(), [this](QSessionManager& session) {
        // Saved as the session ends, or at a checkpoint: with the time, so
        // that a restarted Kalvero says what it missed meanwhile.
        const std::vector<std::string> arguments = window_->Presenter().RestartArguments(true);
        restartHanded_ = !arguments.empty();
        if (arguments.empty()) {
            session.setRestartHint(QSessionManager::RestartNever);
            return;
        }
        // Qt's own -session first: restarted with it, Kalvero registers as
        // the client it was, which the session manager waits for (Xfce
        // holds its start-up for seconds for a client that comes back under
        // another name).
        QStringList command{QCoreApplication::applicationFilePath(), QStringLiteral("-session"),
                            session.sessionId() + QLatin1Char('_') + session.sessionKey()};
        for (const std::string& argument : arguments) command << ToQString(argument);
        session.setRestartCommand(command);
        session.setRestartHint(QSessionManager::RestartIfRunning);
    }, Qt::DirectConnection);
    window_->SetNoticeSink([this](const std::string& message, WindowControls::Notice kind) {
        using Lasting = DesktopNotifications::Lasting;
        notifications_.Notify(message, kind == WindowControls::Notice::Waiting   ? Lasting::UntilSettled
                                       : kind == WindowControls::Notice::Settled ? Lasting::Briefly
                                                                                 : Lasting::UntilSeen);
    });
    // What the services tell later reaches the window from the event loop,
    // and only while it stands: each connection goes with the window.
    MainWindow* window = &*window_;
    QObject::connect(choice_.get(), &KeySenderChoice::Refused, window, [window](const KeyProblems& why) {
        window->Presenter().ReportKeys({KeysReport::Kind::WillNotBeTyped, why});
    }, Qt::QueuedConnection);
    // Found when the way came, maybe inside a tick: said after it.
    keys_.WhenLateNote([window](const KeyProblems& why) {
        QTimer::singleShot(0, window, [window, why] {
            window->Presenter().ReportKeys({KeysReport::Kind::MayNotBeTyped, why});
        });
    });
    QObject::connect(choice_.get(), &KeySenderChoice::WayChanged, window, [this, window] {
        if (choice_->Chosen()) window->Presenter().SetTypingWay(TypingWayWords(*choice_->Chosen()));
        // The desktop answered its question: a trigger that waited for it
        // types now.
        window->Presenter().TickIfWaiting();
    }, Qt::QueuedConnection);
    QObject::connect(&awake_, &DBusKeepAwake::Refused, window,
                     [window](const AwakeProblems& why) { window->Presenter().KeepAwakeRefused(why); },
                     Qt::QueuedConnection);
    QObject::connect(&awake_, &DBusKeepAwake::HeldAs, window,
                     [window](const AwakeProblems& how) { window->Presenter().KeepAwakeHeld(how); }, Qt::QueuedConnection);
    QObject::connect(&lock_, &DesktopScreenLock::MayHaveUnlocked, window,
                     [window] { window->Presenter().TickIfWaiting(); }, Qt::QueuedConnection);
    QObject::connect(&overview_, &ShellOverview::Closed, window, [window] { window->Presenter().TickIfWaiting(); },
                     Qt::QueuedConnection);
    QObject::connect(&sessionBus_, &SessionBusKeeper::WentAway, window,
                     [window] { window->Presenter().TellSessionBus(false); });
    QObject::connect(&sessionBus_, &SessionBusKeeper::CameBack, window, [this, window] {
        window->Presenter().TellSessionBus(true);
        lock_.SessionBusCameBack();
        overview_.Watch();
    });
    if (const int descriptor = toplevels_.Descriptor(); descriptor >= 0) {
        toplevelsNotifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(toplevelsNotifier_.get(), &QSocketNotifier::activated, [this] {
            if (toplevels_.Read()) lock_.MayBeUnlocked();
        });
    }
}

// The window goes before the services it uses.
Application::~Application() {
    window_.reset();
    toplevelsNotifier_.reset();
}

int Application::Run(const CommandLine& line) {
    window_->show();
    // Once the window is up, as a user would fill it.
    QTimer::singleShot(0, window_.operator->(), [this, line] {
        if (!window_->Presenter().FollowCommandLine(line).empty()) QApplication::exit(2);
    });
    // The window shows before the way is chosen where that waits for the
    // desktop portal; the window tells it once it is.
    choice_->Serve(keys_, [this](DesktopKeySender& way) { Chosen(way); });

    // Ended from outside, the program leaves its loop and gives back what it
    // holds as its parts go; an armed recording is said to be lost.
    signals_ = std::make_unique<TerminationSignals>([this](int signal) {
        window_->TellEnding(Tr("ended by {signal}", {{"signal", "SIG" + std::string(sigabbrev_np(signal))}}));
        QApplication::quit();
    });
    // A signal that comes while a run waits for another instance's is
    // heard there, and nothing more is typed.
    turns_->SetInterrupt([this] {
        if (signals_) signals_->HearPending();
        return window_->Ending();
    });
    sessionEnd_ = std::make_unique<SessionEnd>(
        [this](bool lost) { window_->TellSessionEnding(lost, restartHanded_); }, [this] { return window_->Ending(); });
    const int status = QApplication::exec();
    sessionEnd_.reset();
    turns_->SetInterrupt({});
    signals_.reset();
    return status;
}

void Application::Chosen(DesktopKeySender& way) {
    const std::string words = TypingWayWords(way);
    std::fprintf(stderr, "%s\n", NoteLine(words).c_str());
    // Said before the channel is checked, which then says it no more.
    if (way.Unavailable()) {
        const std::string reason = KeyProblemsWords(*way.Unavailable());
        std::fprintf(stderr, "%s\n", NoteLine(Tr("keys cannot be typed: {reason}", {{"reason", reason}})).c_str());
        window_->Presenter().SetKeysUnavailable(reason);
    }
    window_->Presenter().SetTypingWay(words);
    // Where keys go to an X display, X tells where its keyboard is; and
    // where Kalvero is a client of it, whether the keys came back to us.
    const std::optional<TypingWayKind> kind = way.Way();
    if (kind == TypingWayKind::XTest || kind == TypingWayKind::XTestOnXWayland) {
        obstacles_.WatchX(std::make_unique<X11Focus>());
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            way.SetOwnWindow(window_->winId());
            obstacles_.X()->SetOwnWindow(window_->winId());
        }
    }
}

}  // namespace kalvero

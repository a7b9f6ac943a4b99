#include "app/qt/application.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/qt/termination_signals.h"
#include "app/qt/key_sender_choice.h"

namespace kalvero {

Application::Application(std::unique_ptr<X11KeySender> xtest)
    : keys_(ChooseKeySender(
          std::move(xtest),
          [this](const std::string& why) {
              if (window_) window_->ReportFailure("Keys will not be typed: " + why);
          },
          [this] {
              if (window_ && keys_->Chosen()) window_->SetTypingWay(keys_->Chosen()->Way());
          })),
      awake_(
          [this](const std::string& reason) {
              if (window_) window_->KeepAwakeRefused(reason);
          },
          [this](const std::string& how) {
              if (window_) window_->KeepAwakeHeld(how);
          }),
      lock_([this] { return keys_->KeyboardHeld(); },
            [this] {
                if (window_) window_->TickIfWaiting();
            },
            [this] { return keys_->NoWindowHasKeyboard() || toplevels_.NoneActive(); }),
      platform_(QtTimeText(), *keys_, awake_, lock_) {
    window_.emplace(platform_, [this] { keys_->Tick(window_->Armed()); });
    keys_->SetLateNote([this](const std::string& why) { window_->ReportFailure("Keys may not be typed: " + why); });
    window_->SetFocusProbe([this] { return keys_->OwnWindowFocused(); });
    window_->SetNoticeSink([this](const std::string& message) { notifications_.Notify(message); });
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
        if (!window_->FollowCommandLine(line).empty()) QApplication::exit(2);
    });
    // The window shows before the way is chosen where that waits for the
    // desktop portal; the window tells it once it is.
    keys_->WhenChosen([this](DesktopKeySender& way) { Chosen(way); });

    // Ended from outside, the program leaves its loop and gives back what it
    // holds as its parts go; an armed recording is said to be lost.
    const TerminationSignals ending([this](int signal) {
        window_->TellEnding("ended by SIG" + std::string(sigabbrev_np(signal)));
        QApplication::quit();
    });
    return QApplication::exec();
}

void Application::Chosen(DesktopKeySender& way) {
    std::fprintf(stderr, "Kalvero: %s\n", way.Way().c_str());
    window_->SetTypingWay(way.Way());
    if (const std::string& reason = way.Unavailable(); !reason.empty()) {
        std::fprintf(stderr, "Kalvero: keys cannot be typed: %s\n", reason.c_str());
        window_->SetKeysUnavailable(reason);
    }
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) way.SetOwnWindow(window_->winId());
}

}  // namespace kalvero

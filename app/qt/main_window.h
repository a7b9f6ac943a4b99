// The one window on Linux: its controls and its timer, in Qt. Its
// handlers hand every event to the presenter, which decides what shows.
#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/window_controls.h"
#include "app/window_presenter.h"
#include "schedule/platform_operations.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kalvero {

struct ControlLayout;

class MainWindow : public QWidget, private WindowControls {
public:
    // `beforeTick` runs at the start of every tick, before the schedule's.
    explicit MainWindow(PlatformOperations platform, std::function<void()> beforeTick = {});

    // What the window shows is the presenter's to decide: what the desktop
    // and the way of typing tell later goes to it.
    WindowPresenter& Presenter() { return presenter_; }
    const WindowPresenter& Presenter() const { return presenter_; }
    // The program is ending from outside (a signal): a recording still
    // armed is said to be lost, and the window closes without asking.
    void TellEnding(std::string_view how) {
        ending_ = true;
        presenter_.TellEnding(how);
    }
    // The session ends, or the connection to its manager was lost: the
    // window closes without asking, and says what the recording is left
    // as (`restored`: the session manager was handed its restart).
    void TellSessionEnding(bool connectionLost, bool restored) {
        ending_ = true;
        presenter_.TellSessionEnding(connectionLost, restored);
    }
    bool Ending() const { return ending_; }
    // Where a notice for a user away goes (a desktop notification).
    void SetNoticeSink(std::function<void(const std::string&, Notice)> sink) { noticeSink_ = std::move(sink); }
    // Whether this window's own question (close Kalvero?) is the active
    // window, so that keys typed now would answer it.
    static bool OwnQuestionActive();

private:
    std::string StartText() const override;
    void SetStartText(std::string_view text) override;
    std::string StopText() const override;
    void SetStopText(std::string_view text) override;
    void SetChannelText(std::string_view text) override;
    std::string ChannelText() const override;
    std::string ButtonCaption() const override;
    void SetButtonCaption(std::string_view caption) override;
    void SetTitle(std::string_view title) override;
    void SetClockText(std::string_view text) override;
    void SetToolTip(const ControlLayout& control, std::string_view tip) override;
    void ShowChannelInvalid(bool invalid) override;
    void SetPlaceholder(const ControlLayout& box, std::string_view text) override;
    DisableAnswer AskDisableWhileRecording(std::string_view question) override;
    void StateChanged() override;
    // Shows a question and waits for its answer, keeping it at hand for
    // StateChanged.
    int Ask(QMessageBox& box);
    void ShowBalloon(const ControlLayout& box, std::string_view text) override;
    void HideBalloon() override;
    void WriteNote(std::string_view line) override;
    void RaiseNotice(std::string_view message, Notice kind) override;
    int TextTwips(std::string_view text) const override;
    int BoxMarginTwips() const override;
    void WidenColumns(Widening widening) override;
    void StartTimer(int milliseconds) override { timer1_.start(milliseconds); }
    void StopTimer() override { timer1_.stop(); }

    QWidget* CreateControl(const ControlLayout& layout);
    QWidget* Control(const ControlLayout& layout) const;
    void ShownChanged();

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Closing while armed asks first; the default answer keeps the window.
    void closeEvent(QCloseEvent* event) override;

    QPlainTextEdit* text1_;
    QLineEdit* start_;
    QLineEdit* channel_;
    QLineEdit* stopp_;
    QLineEdit* clock_;
    QPushButton* command1_;
    QTimer timer1_{this};
    // Why Enable refused the times, shown at the box: a tooltip-like window
    // that a click does not hide (Qt's own tooltip goes at any click, the
    // one into the box to mend it too), and that hides after a while.
    QLabel* balloon_ = nullptr;
    // The question open now, if any, and whether it is the close question.
    QMessageBox* question_ = nullptr;
    bool closeAsked_ = false;
    QTimer balloonTimer_{this};
    bool ending_ = false;
    std::function<void(const std::string&, Notice)> noticeSink_;

    WindowPresenter presenter_;
};

}  // namespace kalvero

// The one window on Linux: its controls, the 500 ms timer, and the window
// operations the schedule works through.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/channel_problems.h"
#include "schedule/platform_operations.h"
#include "schedule/schedule.h"
#include "schedule/window_operations.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kalvero {

struct ControlLayout;

class MainWindow : public QWidget, public WindowOperations {
public:
    // `beforeTick` runs at the start of every tick, before the schedule's.
    explicit MainWindow(PlatformOperations& platform, std::function<void()> beforeTick = {});

    // Shown on the channel box for as long as the program runs.
    void SetKeysUnavailable(const QString& reason);
    // How keys are typed, in the channel box's tooltip.
    void SetTypingWay(const QString& way);
    bool Armed() const { return schedule_.State().Armed; }
    // The desktop refused to keep the computer awake, after being asked.
    void KeepAwakeRefused(const std::string& reason) { schedule_.KeepAwakeRefused(reason); }

    std::string StartText() const override;
    void SetStartText(std::string_view text) override;
    std::string StopText() const override;
    void SetStopText(std::string_view text) override;
    std::string ChannelText() const override;
    std::string ButtonCaption() const override;
    void SetButtonCaption(std::string_view caption) override;
    void SetTitle(std::string_view title) override;
    void SetClockText(std::string_view text) override;
    void ReportFailure(std::string_view message) override;
    void ClearFailure() override;
    void SetSleepNote(std::string_view note, bool refused) override;

private:
    QWidget* CreateControl(const ControlLayout& layout);
    QWidget* Control(const ControlLayout& layout) const;
    void Tick();
    void AimTimer();
    void ShowChannelProblems();

    QPlainTextEdit* text1_;
    QLineEdit* start_;
    QLineEdit* channel_;
    QLineEdit* stopp_;
    QLineEdit* clock_;
    QPushButton* command1_;
    QTimer timer1_;

    ChannelProblems channelProblems_;
    std::function<void()> beforeTick_;
    PlatformOperations& platform_;
    Schedule schedule_;
};

}  // namespace kalvero

#include "app/qt/main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <cstdio>

#include "app/help_text.h"
#include "app/icon/kalvero.xpm"
#include "app/window_layout.h"
#include "platform/key_notation.h"

namespace kalvero {

namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int Pixels(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }

template <typename Widget>
Widget* Place(QWidget* parent, const ControlLayout& layout) {
    auto* widget = new Widget(parent);
    widget->setObjectName(ToQString(layout.name));
    widget->setGeometry(Pixels(layout.left), Pixels(layout.top), Pixels(layout.width), Pixels(layout.height));
    QFont font(ToQString(ControlFontFamily));
    font.setPointSizeF(ControlFontPoints);
    widget->setFont(font);
    return widget;
}

QLineEdit* PlaceTextBox(QWidget* parent, const ControlLayout& layout) {
    auto* box = Place<QLineEdit>(parent, layout);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

void PlaceLabel(QWidget* parent, const ControlLayout& layout) {
    auto* label = Place<QLabel>(parent, layout);
    label->setText(ToQString(layout.caption));
    label->setAlignment(Qt::AlignCenter);
}

}  // namespace

MainWindow::MainWindow(PlatformOperations& platform, std::function<void()> beforeTick)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      beforeTick_(std::move(beforeTick)),
      schedule_(*this, platform) {
    setObjectName(ToQString(WindowTitle));
    setWindowTitle(ToQString(WindowTitle));
    setWindowIcon(QIcon(QPixmap(kalvero_xpm)));
    setFixedSize(Pixels(ClientWidthTwips), Pixels(ClientHeightTwips));

    text1_ = Place<QPlainTextEdit>(this, Text1);
    // The help is kept as the program has always had it, with CR LF line
    // ends; the box shows it as its lines.
    text1_->setPlainText(ToQString(HelpText).remove(u'\r'));
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setTabChangesFocus(true);
    PlaceLabel(this, Label1);
    start_ = PlaceTextBox(this, Start);
    PlaceLabel(this, Label4);
    channel_ = PlaceTextBox(this, Channel);
    PlaceLabel(this, Label3);
    stopp_ = PlaceTextBox(this, Stopp);
    PlaceLabel(this, Label2);
    clock_ = PlaceTextBox(this, Clock);
    command1_ = Place<QPushButton>(this, Command1);
    command1_->setText(ToQString(Command1.caption));

    QWidget* order[] = {start_, clock_, command1_, stopp_, text1_, channel_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    setTabOrder(channel_, start_);
    start_->setFocus();

    connect(command1_, &QPushButton::clicked, this, [this] { schedule_.Click(); });
    connect(channel_, &QLineEdit::textChanged, this, [this] { CheckChannel(); });

    schedule_.Load();

    timer1_.setSingleShot(true);
    timer1_.setTimerType(Qt::PreciseTimer);
    connect(&timer1_, &QTimer::timeout, this, [this] { Tick(); });
    AimTimer();
}

// Ticks fall just after each whole and half second of the wall clock, so the
// clock turns over right on the second and a trigger fires within a few
// milliseconds of its time. Re-aimed every tick, it never drifts.
void MainWindow::AimTimer() {
    const int intoHalfSecond = QTime::currentTime().msecsSinceStartOfDay() % TickMilliseconds;
    timer1_.start(TickMilliseconds - intoHalfSecond + 1);
}

void MainWindow::Tick() {
    if (beforeTick_) beforeTick_();
    schedule_.Timer();
    AimTimer();
}

void MainWindow::CheckChannel() {
    const ParsedKeys parsed = ParseTypableKeys(channel_->text().toStdString());
    notationProblem_ = parsed.ok() ? QString() : ToQString(parsed.error->Describe());
    ShowChannelProblems();
}

void MainWindow::ShowChannelProblems() {
    QStringList problems;
    for (const QString* problem : {&keysUnavailable_, &notationProblem_, &scheduleFailure_}) {
        if (!problem->isEmpty()) problems << *problem;
    }
    channel_->setToolTip(problems.join(u'\n'));
    channel_->setStyleSheet(problems.isEmpty() ? QString()
                                               : QStringLiteral("QLineEdit { background: #ffd0d0; }"));
    channel_->setProperty("problem", !problems.isEmpty());
}

void MainWindow::SetKeysUnavailable(const QString& reason) {
    keysUnavailable_ = reason.isEmpty() ? QString() : QStringLiteral("Keys cannot be typed: ") + reason;
    ShowChannelProblems();
}

std::string MainWindow::StartText() const { return start_->text().toStdString(); }
void MainWindow::SetStartText(std::string_view text) { start_->setText(ToQString(text)); }
std::string MainWindow::StopText() const { return stopp_->text().toStdString(); }
void MainWindow::SetStopText(std::string_view text) { stopp_->setText(ToQString(text)); }
std::string MainWindow::ChannelText() const { return channel_->text().toStdString(); }
std::string MainWindow::ButtonCaption() const { return command1_->text().toStdString(); }
void MainWindow::SetButtonCaption(std::string_view caption) { command1_->setText(ToQString(caption)); }
void MainWindow::SetTitle(std::string_view title) { setWindowTitle(ToQString(title)); }
void MainWindow::SetClockText(std::string_view text) {
    // Every other tick writes the same second again; skip the repaint.
    const QString clock = ToQString(text);
    if (clock_->text() != clock) clock_->setText(clock);
}

void MainWindow::ReportFailure(std::string_view message) {
    std::fprintf(stderr, "Kalvero: %.*s\n", static_cast<int>(message.size()), message.data());
    if (!scheduleFailure_.isEmpty()) scheduleFailure_ += u'\n';
    scheduleFailure_ += ToQString(message);
    ShowChannelProblems();
}

void MainWindow::ClearFailure() {
    scheduleFailure_.clear();
    ShowChannelProblems();
}

}  // namespace kalvero

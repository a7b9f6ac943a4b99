#include "app/qt/main_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdio>

#include "app/help_text.h"
#include "app/qt/qt_text.h"
#include "app/report_words.h"
#include "app/icon/kalvero.xpm"
#include "app/window_layout.h"
#include "app/words.h"

namespace kalvero {

namespace {

int Pixels(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }

void Place(QWidget* control, const ControlLayout& layout) {
    control->setGeometry(Pixels(layout.left), Pixels(layout.top), Pixels(layout.width), Pixels(layout.height));
}

}  // namespace

MainWindow::MainWindow(PlatformOperations platform, std::function<void()> beforeTick)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      presenter_(*this, platform, std::move(beforeTick)) {
    setObjectName(ToQString(WindowTitle));
    setWindowTitle(ToQString(WindowTitle));
    setWindowIcon(QIcon(QPixmap(kalvero_xpm)));
    setFixedSize(Pixels(ClientWidthTwips), Pixels(ClientHeightTwips));

    for (const ControlLayout* layout : Controls) CreateControl(*layout);
    text1_ = static_cast<QPlainTextEdit*>(Control(Text1));
    start_ = static_cast<QLineEdit*>(Control(Start));
    channel_ = static_cast<QLineEdit*>(Control(Channel));
    stopp_ = static_cast<QLineEdit*>(Control(Stopp));
    clock_ = static_cast<QLineEdit*>(Control(Clock));
    command1_ = static_cast<QPushButton*>(Control(Command1));

    // A screen reader names each box by its label.
    for (const NamedBy& named : BoxNames) static_cast<QLabel*>(Control(*named.label))->setBuddy(Control(*named.box));

    for (std::size_t i = 0; i < TabOrder.size(); ++i) {
        setTabOrder(Control(*TabOrder[i]), Control(*TabOrder[(i + 1) % TabOrder.size()]));
    }
    Control(*TabOrder.front())->setFocus();

    connect(command1_, &QPushButton::clicked, this, [this] { presenter_.Click(); });
    // The clock is read, never typed into; it shows no text cursor.
    clock_->setReadOnly(true);
    connect(channel_, &QLineEdit::textChanged, this, [this] { presenter_.ChannelEdited(); });
    connect(start_, &QLineEdit::textChanged, this, [this] { presenter_.TimeEdited(Start); });
    connect(stopp_, &QLineEdit::textChanged, this, [this] { presenter_.TimeEdited(Stopp); });
    balloonTimer_.setSingleShot(true);
    connect(&balloonTimer_, &QTimer::timeout, this, [this] { HideBalloon(); });

    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setSingleShot(true);
    timer1_.setTimerType(Qt::PreciseTimer);
    connect(&timer1_, &QTimer::timeout, this, [this] { presenter_.TimerFired(); });

    presenter_.Load();
}

QWidget* MainWindow::CreateControl(const ControlLayout& layout) {
    QWidget* control = nullptr;
    switch (layout.kind) {
        case ControlKind::HelpBox: {
            auto* box = new QPlainTextEdit(this);
            // The help text has CR LF line ends, as the Windows box needs;
            // this box shows it as its lines.
            box->setPlainText(ToQString(HelpText).remove(u'\r'));
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box->setTabChangesFocus(true);
            // Read, selected and copied with the mouse or the keyboard; what
            // is typed into it changes nothing.
            box->setReadOnly(true);
            box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            control = box;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(ToQString(layout.caption), this);
            label->setAlignment(Qt::AlignCenter);
            control = label;
            break;
        }
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(ToQString(layout.caption), this);
            box->setAlignment(Qt::AlignCenter);
            control = box;
            break;
        }
        case ControlKind::Button:
            control = new QPushButton(ToQString(layout.caption), this);
            break;
    }
    control->setObjectName(ToQString(layout.name));
    Place(control, layout);
    QFont font(ToQString(ControlFontFamily));
    font.setPointSizeF(ControlFontPoints);
    control->setFont(font);
    return control;
}

QWidget* MainWindow::Control(const ControlLayout& layout) const {
    return findChild<QWidget*>(ToQString(layout.name), Qt::FindDirectChildrenOnly);
}

void MainWindow::ShownChanged() { presenter_.ShownChanged(isVisible() && !isMinimized()); }

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) ShownChanged();
    // A trigger that waited for Kalvero to leave the front types as soon as
    // another window is active, once the event that told us has been handled.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && presenter_.TriggerWaits())
        QTimer::singleShot(0, this, [this] { presenter_.TickIfWaiting(); });
}

bool MainWindow::OwnQuestionActive() {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isActiveWindow();
}

// The question comes to the front; where the desktop keeps it from there,
// the window asks for the user's attention (a flashing taskbar entry).
int MainWindow::Ask(QMessageBox& box) {
    question_ = &box;
    box.show();
    box.raise();
    box.activateWindow();
    if (!box.isActiveWindow()) QApplication::alert(this);
    const int answer = box.exec();
    question_ = nullptr;
    return answer;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const std::string question = presenter_.CloseQuestion();
    if (!ending_ && !question.empty()) {
        QMessageBox ask(QMessageBox::Warning, ToQString(WindowTitle), ToQString(question),
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.setObjectName(QStringLiteral("CloseQuestion"));
        ask.setDefaultButton(QMessageBox::No);
        ask.setEscapeButton(QMessageBox::No);
        closeAsked_ = true;
        const int answer = Ask(ask);
        closeAsked_ = false;
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        presenter_.TellEnding(Tr("closed by the user"));
    }
    QWidget::closeEvent(event);
}

DisableAnswer MainWindow::AskDisableWhileRecording(std::string_view question) {
    QMessageBox ask(QMessageBox::Warning, ToQString(WindowTitle), ToQString(question), QMessageBox::NoButton, this);
    ask.setObjectName(QStringLiteral("DisableQuestion"));
    QPushButton* stop = ask.addButton(ToQString(StopRecordingCaption()), QMessageBox::AcceptRole);
    QPushButton* leave = ask.addButton(ToQString(LeaveRecordingCaption()), QMessageBox::DestructiveRole);
    QPushButton* keep = ask.addButton(QMessageBox::Cancel);
    ask.setDefaultButton(stop);
    ask.setEscapeButton(keep);
    Ask(ask);
    if (ask.clickedButton() == stop) return DisableAnswer::StopRecording;
    if (ask.clickedButton() == leave) return DisableAnswer::LeaveRecording;
    return DisableAnswer::KeepArmed;
}

// A question open while the recording it asks about ends goes: closing
// then asks nothing more, so the window closes; Disable has nothing left to
// stop. One whose words changed (the start was typed meanwhile) says the
// new ones.
void MainWindow::StateChanged() {
    if (!question_) return;
    const std::string now = closeAsked_ ? presenter_.CloseQuestion() : presenter_.DisableQuestion();
    if (now.empty()) {
        question_->done(closeAsked_ ? QMessageBox::Yes : QMessageBox::Cancel);
    } else {
        question_->setText(ToQString(now));
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShownChanged();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ShownChanged();
}

std::string MainWindow::StartText() const { return start_->text().toStdString(); }
void MainWindow::SetStartText(std::string_view text) { start_->setText(ToQString(text)); }
std::string MainWindow::StopText() const { return stopp_->text().toStdString(); }
void MainWindow::SetStopText(std::string_view text) { stopp_->setText(ToQString(text)); }
void MainWindow::SetChannelText(std::string_view text) { channel_->setText(ToQString(text)); }
std::string MainWindow::ChannelText() const { return channel_->text().toStdString(); }
std::string MainWindow::ButtonCaption() const { return command1_->text().toStdString(); }
void MainWindow::SetButtonCaption(std::string_view caption) { command1_->setText(ToQString(caption)); }
void MainWindow::SetTitle(std::string_view title) { setWindowTitle(ToQString(title)); }
void MainWindow::SetClockText(std::string_view text) {
    // Every other tick writes the same second again; skip the repaint.
    const QString clock = ToQString(text);
    if (clock_->text() != clock) clock_->setText(clock);
}

// Qt wraps a tooltip at a readable width only when it is rich text; the
// text's own line breaks stay.
// A screen reader hears the same text, without the markup, as the
// control's description.
void MainWindow::SetToolTip(const ControlLayout& control, std::string_view tip) {
    QWidget* widget = Control(control);
    widget->setToolTip(tip.empty() ? QString()
                                   : QStringLiteral("<p style=\"white-space:pre-wrap\">") +
                                         ToQString(tip).toHtmlEscaped() + QStringLiteral("</p>"));
    widget->setAccessibleDescription(ToQString(tip));
}

void MainWindow::SetPlaceholder(const ControlLayout& box, std::string_view text) {
    static_cast<QLineEdit*>(Control(box))->setPlaceholderText(ToQString(text));
}

// Below the box, as wide as the text needs up to the window's width, for
// ten seconds or until the box is typed into.
void MainWindow::ShowBalloon(const ControlLayout& box, std::string_view text) {
    if (!balloon_) {
        balloon_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        balloon_->setObjectName(QStringLiteral("Balloon"));
        balloon_->setForegroundRole(QPalette::ToolTipText);
        balloon_->setBackgroundRole(QPalette::ToolTipBase);
        balloon_->setAutoFillBackground(true);
        balloon_->setFrameShape(QFrame::Box);
        balloon_->setMargin(6);
        balloon_->setWordWrap(true);
        balloon_->setTextFormat(Qt::PlainText);
    }
    QWidget* control = Control(box);
    balloon_->setText(ToQString(text));
    balloon_->setAccessibleDescription(ToQString(text));
    balloon_->setFixedWidth(std::max(width(), control->width() * 3));
    balloon_->adjustSize();
    balloon_->move(control->mapToGlobal(QPoint(0, control->height() + 2)));
    balloon_->show();
    balloon_->raise();
    balloonTimer_.start(10000);
}

void MainWindow::HideBalloon() {
    balloonTimer_.stop();
    if (balloon_) balloon_->hide();
}

void MainWindow::ShowChannelInvalid(bool invalid) {
    channel_->setStyleSheet(invalid ? QStringLiteral("QLineEdit { background: #ffd0d0; }") : QString());
    channel_->setProperty("invalid", invalid);
}

int MainWindow::TextTwips(std::string_view text) const {
    return QFontMetrics(start_->font()).horizontalAdvance(ToQString(text)) * TwipsPerPixel;
}

// The frame and the style's margins, and what QLineEdit keeps beside its
// text: two pixels a side and one for the cursor.
int MainWindow::BoxMarginTwips() const {
    QStyleOptionFrame option;
    option.initFrom(start_);
    option.rect = start_->rect();
    option.lineWidth = start_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, start_);
    option.frameShape = QFrame::StyledPanel;
    const QRect contents = start_->style()->subElementRect(QStyle::SE_LineEditContents, &option, start_);
    const QMargins text = start_->textMargins();
    return (start_->width() - contents.width() + text.left() + text.right() + 2 * 2 + 1) * TwipsPerPixel;
}

void MainWindow::WidenColumns(Widening widening) {
    for (const ControlLayout* layout : Controls) Place(Control(*layout), Widened(*layout, widening));
    setFixedSize(Pixels(WidenedClientWidth(widening)), Pixels(ClientHeightTwips));
}

void MainWindow::RaiseNotice(std::string_view message, Notice kind) {
    if (noticeSink_) noticeSink_(std::string(message), kind);
}

void MainWindow::WriteNote(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace kalvero

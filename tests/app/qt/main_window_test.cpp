// The Linux window on Qt's offscreen platform: layout, texts, focus order
// and the wiring of its button and timer to the schedule.
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocumentFragment>
#include <QtTest>

#include "app/channel_problems.h"
#include "app/help_text.h"
#include "app/qt/main_window.h"
#include "app/window_layout.h"
#include "app/words.h"
#include "platform/linux/time_text/qt_time_text.h"
#include "tests/schedule/fakes.h"

namespace kalvero {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether a box shows the whole of `text`: its advance in the box's font
// against the room inside the box's frame and the two pixels QLineEdit
// keeps each side.
bool ShowsWhole(QLineEdit* box, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    return QFontMetrics(box->font()).horizontalAdvance(text) + 2 * 2 <= room.width();
}

// A tooltip as the user reads it: its text without the markup that lets
// it wrap.
QString Tip(const QWidget* control) {
    const QString tip = control->toolTip();
    if (tip.isEmpty()) return tip;
    if (!Qt::mightBeRichText(tip)) qFatal("a tooltip that will not wrap: %s", qPrintable(tip));
    return QTextDocumentFragment::fromHtml(tip).toPlainText();
}

// A start and a stop an hour and a half apart, each "HH:mm" and as Enable
// writes it, many hours from the real clock's time of day, so that the
// start never falls due while a test runs.
struct FarTimes {
    QString start, stop, startLong, stopLong;
};
FarTimes Far() {
    const int hour = QTime::currentTime().hour();
    if (hour >= 4 && hour < 16) return {"22:15", "23:45", "22:15:00", "23:45:00"};
    return {"10:15", "11:45", "10:15:00", "11:45:00"};
}

class MainWindowTest : public QObject {
    Q_OBJECT

    // Real German time text and the real clock; keys are only recorded.
    testing::FakeTyping typing;
    testing::FakeKeys& keys = typing.keys;
    testing::FakeKeepAwake awake;
    NoObstacles lock;
    QtTimeText german{QLocale(QStringLiteral("de_DE"))};
    PlatformOperations platform{german, typing.queue, awake, lock};
    std::unique_ptr<MainWindow> window;
    QTimer watchdog;

    template <typename T = QWidget>
    T* Control(const ControlLayout& layout) {
        auto* control = window->findChild<T*>(Latin1(layout.name));
        if (!control) qFatal("no control %s", layout.name.data());
        return control;
    }

    void ClickButton() { QTest::mouseClick(Control<QPushButton>(Command1), Qt::LeftButton); }

private slots:
    // A question nobody answers (an answer that failed to find it) is
    // closed after 15 s, so a test fails rather than hang.
    void initTestCase() {
        watchdog.setInterval(15000);
        watchdog.callOnTimeout([] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                qWarning("a question stayed open for 15 s: closed unanswered");
                modal->reject();
            }
        });
    }

    void init() {
        watchdog.start();
        window = std::make_unique<MainWindow>(platform);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() {
        watchdog.stop();
        window.reset();
        ChooseLanguage({});
    }

    void controlsStandWhereTheLayoutPutsThem() {
        QCOMPARE(window->windowTitle(), QStringLiteral("Kalvero"));
        QCOMPARE(window->size(), QSize(472, 150));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!window->windowIcon().isNull());
        for (const ControlLayout* layout : {&Text1, &Label1, &Start, &Label4, &Channel, &Label3, &Stopp, &Label2,
                                            &Clock, &Command1}) {
            QWidget* control = Control(*layout);
            QCOMPARE(control->geometry(), QRect(layout->left / 15, layout->top / 15, (layout->width + 7) / 15,
                                                (layout->height + 7) / 15));
            QCOMPARE(control->font().family(), QStringLiteral("Arial"));
            QCOMPARE(control->font().pointSizeF(), 10.2);
            QVERIFY(!control->font().bold());
            if (auto* label = qobject_cast<QLabel*>(control)) {
                QCOMPARE(label->text(), Latin1(layout->caption));
                QCOMPARE(label->alignment(), Qt::AlignCenter);
            }
            if (auto* box = qobject_cast<QLineEdit*>(control)) {
                QCOMPARE(box->alignment(), Qt::AlignCenter);
                QCOMPARE(box->text(), QString());
            }
        }
        QCOMPARE(Control<QPushButton>(Command1)->text(), QStringLiteral("Enable"));
    }

    void helpTextIsShownLineForLine() {
        const QString shown = Control<QPlainTextEdit>(Text1)->toPlainText();
        const QString original = Latin1(HelpText);
        QCOMPARE(shown.split(u'\n'), original.split(QStringLiteral("\r\n")));
        QCOMPARE(shown.split(u'\n').at(14), QStringLiteral("and then \"R\". "));
    }

    // The help text is read, selected and copied, never changed.
    void helpTextIsReadOnlyButSelectable() {
        auto* help = Control<QPlainTextEdit>(Text1);
        help->setFocus();
        QTest::keyClicks(help, QStringLiteral("zzz"));
        QTest::keyClick(help, Qt::Key_Backspace);
        QCOMPARE(help->toPlainText().split(u'\n'), Latin1(HelpText).split(QStringLiteral("\r\n")));
        QTest::keyClick(help, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(help->textCursor().hasSelection());
        QTest::keyClick(help, Qt::Key_Tab);
        QVERIFY2(!help->hasFocus(), "Tab still moves on");
    }

    void focusStartsInStartAndTabFollowsTheOrder() {
        QCOMPARE(QApplication::focusWidget(), Control(Start));
        const ControlLayout* expected[] = {&Clock, &Command1, &Stopp, &Text1, &Channel, &Start};
        for (const ControlLayout* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(),
                     Latin1(next->name));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Control(Channel));
    }

    // What a screen reader hears: each box by its label's name, the button
    // by its caption.
    void boxesAreNamedByTheirLabels() {
        const std::pair<const ControlLayout*, const char*> names[] = {
            {&Start, "start"}, {&Channel, "channel"}, {&Stopp, "stop"}, {&Clock, "clock"}, {&Command1, "Enable"}};
        for (const auto& [control, name] : names) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control(*control));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), QString::fromLatin1(name));
        }
    }

    // Every box shows its whole text in the locales whose time text is long,
    // at every hour, and with a date written into the start box; run again
    // with the font at 144 and 192 dots per inch.
    void textsFitInEveryLocale() {
        for (const char* name : {"en_US", "fr_CA", "ja_JP", "ko_KR", "fi_FI", "de_DE"}) {
            testing::FakeTyping localKeys;
            QtTimeText localText{QLocale(QString::fromLatin1(name))};
            PlatformOperations local{localText, localKeys.queue, awake, lock};
            MainWindow shown(local);
            shown.show();
            const auto box = [&shown](const ControlLayout& layout) {
                return shown.findChild<QLineEdit*>(Latin1(layout.name));
            };
            for (int hour = 0; hour < 24; ++hour) {
                const QString text = QString::fromStdString(localText.TimeToText(FromSeconds(hour * 3600 + 58 * 60 + 58)));
                for (const ControlLayout* layout : {&Start, &Stopp, &Clock})
                    QVERIFY2(ShowsWhole(box(*layout), text), qPrintable(QStringLiteral("%1 in %2: %3")
                                                                         .arg(Latin1(layout->name), Latin1(name), text)));
            }
            if (std::string_view(name) == "de_DE") {
                const QDate day = QDate::currentDate().addDays(300);
                box(Start)->setText(day.toString(QStringLiteral("dd.MM.yyyy 22:15")));
                box(Stopp)->setText(QStringLiteral("23:40"));
                QTest::mouseClick(shown.findChild<QPushButton*>(Latin1(Command1.name)), Qt::LeftButton);
                QCOMPARE(box(Start)->text(), day.toString(QStringLiteral("dd.MM.yy 22:15:00")));
                QVERIFY2(ShowsWhole(box(Start), box(Start)->text()), "the dated start");
            }
        }
    }

    // Each locale's everyday forms arm, and what Enable wrote arms again:
    // direction marks and spaces are not what decides, nor are digits of
    // the locale's own script. A Buddhist-era year is refused with a reason,
    // and the countdown reads as hours, minutes and seconds.
    void everydayFormsArmAndArmAgain() {
        const QDate day = QDate::currentDate().addDays(2);
        const auto arabicDigits = [](QString text) {
            for (QChar& c : text) {
                if (c.isDigit()) c = QChar(0x0660 + c.digitValue());
            }
            return text;
        };
        const QString dayMonthYear = day.toString(QStringLiteral("dd/MM/yyyy 22:15"));
        const std::pair<const char*, QString> rows[] = {
            {"ar_EG", dayMonthYear},
            {"ar_EG", arabicDigits(dayMonthYear)},
            {"cs_CZ", day.toString(QStringLiteral("d. M. yyyy 22:15"))},
            {"zh_TW", QStringLiteral("下午10:15")},
            {"zh_TW", day.toString(QStringLiteral("yyyy/M/d 22:15"))},
            {"fr_CA", QStringLiteral("22 h 15")},
            {"fr_CA", QStringLiteral("22h15")},
            {"hu_HU", day.toString(QStringLiteral("yyyy. MM. dd. 22:15"))},
            {"ko_KR", QStringLiteral("오후 10:15")},
            {"th_TH", day.toString(QStringLiteral("d/M/yyyy 22:15"))},
        };
        for (const auto& [name, typed] : rows) {
            const QString row = QStringLiteral("%1 \"%2\"").arg(Latin1(name), typed);
            testing::FakeTyping localKeys;
            QtTimeText localText{QLocale(Latin1(name))};
            PlatformOperations local{localText, localKeys.queue, awake, lock};
            MainWindow shown(local);
            auto* start = shown.findChild<QLineEdit*>(Latin1(Start.name));
            auto* button = shown.findChild<QPushButton*>(Latin1(Command1.name));
            start->setText(typed);
            shown.findChild<QLineEdit*>(Latin1(Stopp.name))->setText(QStringLiteral("23:40"));
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(button->text() == QStringLiteral("Disable"), qPrintable(row + u' ' + Tip(start)));
            const QString written = start->text();
            QVERIFY2(!written.contains(u'B'), qPrintable(row + u' ' + written));
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(button->text() == QStringLiteral("Disable"), qPrintable(row + u' ' + written));
            QCOMPARE(start->text(), written);
            QTest::mouseClick(button, Qt::LeftButton);
        }

        testing::FakeTyping thaiKeys;
        QtTimeText thaiText{QLocale(QStringLiteral("th_TH"))};
        PlatformOperations thai{thaiText, thaiKeys.queue, awake, lock};
        MainWindow thaiWindow(thai);
        auto* start = thaiWindow.findChild<QLineEdit*>(Latin1(Start.name));
        start->setText(day.addYears(543).toString(QStringLiteral("d/M/yyyy 22:15")));
        thaiWindow.findChild<QLineEdit*>(Latin1(Stopp.name))->setText(QStringLiteral("23:40"));
        QTest::mouseClick(thaiWindow.findChild<QPushButton*>(Latin1(Command1.name)), Qt::LeftButton);
        QCOMPARE(start->text(), QString());
        QVERIFY2(Tip(start).contains(QStringLiteral(" lies 543 years ahead: ")), qPrintable(Tip(start)));

        testing::FakeTyping canadianKeys;
        QtTimeText canadianText{QLocale(QStringLiteral("fr_CA"))};
        PlatformOperations canadian{canadianText, canadianKeys.queue, awake, lock};
        MainWindow canadianWindow(canadian);
        const FarTimes far = Far();
        canadianWindow.findChild<QLineEdit*>(Latin1(Start.name))->setText(QString(far.start).replace(':', " h "));
        canadianWindow.findChild<QLineEdit*>(Latin1(Stopp.name))->setText(QString(far.stop).replace(':', " h "));
        QTest::mouseClick(canadianWindow.findChild<QPushButton*>(Latin1(Command1.name)), Qt::LeftButton);
        const QRegularExpression countdown(QStringLiteral("^Start in \\d\\d:\\d\\d:\\d\\d$"));
        QTRY_VERIFY2_WITH_TIMEOUT(countdown.match(canadianWindow.windowTitle()).hasMatch(),
                                  qPrintable(canadianWindow.windowTitle()), 2000);
    }

    void clockFillsAtTheFirstTickAndTakesNoTyping() {
        auto* clock = Control<QLineEdit>(Clock);
        QCOMPARE(clock->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!clock->text().isEmpty(), 700);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(clock->text()).hasMatch());
        // Read, never typed into.
        QVERIFY(clock->isReadOnly());
        clock->setFocus();
        QTest::keyClicks(clock, QStringLiteral("typed"));
        QVERIFY(!clock->text().contains(QStringLiteral("typed")));
    }

    // Minimized and disarmed, nothing the window shows can change, and the
    // timer stops; restored, the clock is right at once. Armed, the title
    // counts down in the taskbar, and the timer runs on.
    void timerStopsWhileMinimizedAndDisarmed() {
        auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        auto* clock = Control<QLineEdit>(Clock);
        QTRY_VERIFY(!clock->text().isEmpty());
        window->showMinimized();
        QTRY_VERIFY(!timer->isActive());
        clock->setText(QString());
        window->showNormal();
        QVERIFY(timer->isActive());
        QVERIFY(!clock->text().isEmpty());

        Control<QLineEdit>(Start)->setText(QStringLiteral("23:59:58"));
        Control<QLineEdit>(Stopp)->setText(QStringLiteral("23:59:59"));
        ClickButton();
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        QVERIFY(timer->isActive());
    }

    void buttonArmsAndDisarms() {
        const FarTimes far = Far();
        Control<QLineEdit>(Start)->setText(far.start);
        Control<QLineEdit>(Stopp)->setText(far.stop);
        ClickButton();
        QCOMPARE(Control<QLineEdit>(Start)->text(), far.startLong);
        QCOMPARE(Control<QLineEdit>(Stopp)->text(), far.stopLong);
        QCOMPARE(Control<QPushButton>(Command1)->text(), QStringLiteral("Disable"));
        QCOMPARE(Tip(Control<QPushButton>(Command1)),
                 QStringLiteral("Armed: start %1, stop %2; records 1 h 30 min\nKeeps the computer awake until the stop")
                     .arg(far.startLong, far.stopLong));
        QCOMPARE(window->windowTitle(), QStringLiteral("Kalvero"));
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith(QStringLiteral("Start in ")), 700);

        window->Presenter().KeepAwakeRefused({{AwakeProblem::What::Declined}});
        QVERIFY(Tip(Control<QPushButton>(Command1)).endsWith(QStringLiteral("\nSleep is not prevented: the desktop declined")));

        ClickButton();
        QCOMPARE(Control<QPushButton>(Command1)->text(), QStringLiteral("Enable"));
        QCOMPARE(Tip(Control<QPushButton>(Command1)), QString());
        QCOMPARE(window->windowTitle(), QStringLiteral("Ostrami"));

        Control<QLineEdit>(Start)->setText(QStringLiteral("2215"));
        ClickButton();
        QCOMPARE(Control<QLineEdit>(Start)->text(), QString());
        QCOMPARE(Control<QLineEdit>(Stopp)->text(), QString());
        QCOMPARE(Control<QPushButton>(Command1)->text(), QStringLiteral("Enable"));
    }

    // Closing while armed asks; No (the default, and Esc) keeps the window,
    // Yes closes it. Ended from outside, it closes unasked.
    void closingWhileArmedAsksFirst() {
        const auto answer = [](QMessageBox::StandardButton button, QString* asked) {
            QTimer::singleShot(0, [button, asked] {
                QTRY_VERIFY(QApplication::activeModalWidget());
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                *asked = box->text();
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
                if (button == QMessageBox::Escape) {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else {
                    box->button(button)->click();
                }
            });
        };
        QVERIFY2(window->close(), "disarmed: closes unasked");
        window->show();
        const FarTimes far = Far();
        Control<QLineEdit>(Start)->setText(far.start);
        Control<QLineEdit>(Stopp)->setText(far.stop);
        ClickButton();
        QString asked;
        for (const auto button : {QMessageBox::No, QMessageBox::Escape}) {
            answer(button, &asked);
            QVERIFY(!window->close());
            QVERIFY(window->isVisible());
            QVERIFY(asked.startsWith(
                QStringLiteral("A recording is armed (start %1, stop %2).").arg(far.startLong, far.stopLong)));
        }
        answer(QMessageBox::Yes, &asked);
        QVERIFY(window->close());
        window->show();
        window->TellEnding("ended by SIGTERM");
        QVERIFY2(window->close(), "ended from outside: nothing asked");
    }

    // In the user's language: the close question, the refusal at the box,
    // and the answers to Disable. The Parts' own words stay as they are:
    // the button still reads "Disable".
    void theWindowSpeaksTheUsersLanguage() {
        ChooseLanguage({"fr_FR.UTF-8"});
        Control<QLineEdit>(Start)->setText(QStringLiteral("25:99"));
        Control<QLineEdit>(Stopp)->setText(QStringLiteral("23:00"));
        ClickButton();
        // (The tooltip's plain text has the no-break spaces as spaces.)
        QVERIFY2(Tip(Control<QLineEdit>(Start)).replace(QChar(0xA0), u' ').startsWith(
                     QStringLiteral("« 25:99 » n'est pas une heure.")),
                 qPrintable(Tip(Control<QLineEdit>(Start))));

        const FarTimes far = Far();
        Control<QLineEdit>(Start)->setText(far.start);
        Control<QLineEdit>(Stopp)->setText(far.stop);
        ClickButton();
        QCOMPARE(Control<QPushButton>(Command1)->text(), QStringLiteral("Disable"));
        QString asked;
        QTimer::singleShot(0, [&asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            asked = box->text();
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!window->close());
        QVERIFY2(asked.startsWith(QStringLiteral("Un enregistrement est programmé (démarrage %1, arrêt %2).")
                                      .arg(far.startLong, far.stopLong)),
                 qPrintable(asked));
        QVERIFY2(asked.endsWith(QStringLiteral("Fermer Kalvero\u00A0?")), qPrintable(asked));
    }

    // The close question follows the recording: in its words once the start
    // was typed, and gone once the stop was typed, when the window closes as
    // the user asked. Bounded: the stop is seconds away.
    void theCloseQuestionFollowsTheRecording() {
        const QTime now = QTime::currentTime();
        if (now.secsTo(QTime(23, 59, 50)) < 0) QSKIP("too near midnight for times of day seconds ahead");
        keys.typed.clear();
        Control<QLineEdit>(Start)->setText(now.addSecs(2).toString(QStringLiteral("HH:mm:ss")));
        Control<QLineEdit>(Stopp)->setText(now.addSecs(4).toString(QStringLiteral("HH:mm:ss")));
        ClickButton();
        QStringList seen;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = window->findChild<QMessageBox*>(QStringLiteral("CloseQuestion"))) {
                if (seen.isEmpty() || seen.last() != box->text()) seen << box->text();
            }
        });
        watch.start(20);
        QTimer::singleShot(15000, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
        });
        QVERIFY2(window->close(), "closed as asked, once nothing was left to ask");
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[0].startsWith(QStringLiteral("A recording is armed")), qPrintable(seen[0]));
        QVERIFY2(seen[1].startsWith(QStringLiteral("The TV application is recording")), qPrintable(seen[1]));
        QCOMPARE(keys.typed, (std::vector<std::string>{"{R}", "|", "{S}", "|"}));
    }

    // Disable during a recording asks; stopping it types S and disarms.
    void disableDuringARecordingOffersToStopIt() {
        const QTime now = QTime::currentTime();
        if (now.secsTo(QTime(23, 0)) < 0) QSKIP("too near midnight for times of day seconds ahead");
        keys.typed.clear();
        Control<QLineEdit>(Start)->setText(now.addSecs(1).toString(QStringLiteral("HH:mm:ss")));
        Control<QLineEdit>(Stopp)->setText(now.addSecs(3600).toString(QStringLiteral("HH:mm:ss")));
        ClickButton();
        QTRY_COMPARE_WITH_TIMEOUT(keys.typed.size(), std::size_t{2}, 5000);
        QString asked;
        QTimer::singleShot(0, [&] {
            auto* box = window->findChild<QMessageBox*>(QStringLiteral("DisableQuestion"));
            if (!box) return;
            asked = box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QStringLiteral("Stop recording")) button->click();
            }
        });
        QTimer::singleShot(10000, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
        });
        ClickButton();
        QVERIFY2(asked.startsWith(QStringLiteral("The TV application is recording")), qPrintable(asked));
        QTRY_COMPARE_WITH_TIMEOUT(Control<QPushButton>(Command1)->text(), QStringLiteral("Enable"), 5000);
        QCOMPARE(keys.typed, (std::vector<std::string>{"{R}", "|", "{S}", "|"}));
    }

    // What the channel box tells is the presenter's to decide (and tested
    // there); the box shows it as the user types: red, with why in the
    // tooltip, for a text that cannot be typed; the notation's summary and
    // how keys are typed for one that can; a reported failure with its time.
    void channelBoxShowsWhatThePresenterSays() {
        auto* channel = Control<QLineEdit>(Channel);
        window->Presenter().SetTypingWay("Keys are typed through a test.");
        QTest::keyClicks(channel, QStringLiteral("C++"));
        QVERIFY(channel->property("invalid").toBool());
        QVERIFY(Tip(channel).startsWith(QStringLiteral("position 3: + holds Shift for the next key")));
        channel->setText(QStringLiteral("7"));
        QVERIFY(!channel->property("invalid").toBool());
        QCOMPARE(Tip(channel), QString::fromStdString(NotationSummary()) +
                                   QStringLiteral("\nKeys are typed through a test."));
        window->Presenter().ReportKeys({KeysReport::Kind::RunNotTyped, {{KeyProblem::What::CompositorClosed}}});
        QVERIFY(!channel->property("invalid").toBool());
        QVERIFY(Tip(channel).startsWith(QStringLiteral("At ")));
        QVERIFY(Tip(channel).contains(QStringLiteral(": Keys not typed: the compositor closed the connection\n")));
    }

    // Both boxes are emptied; the refused one shows in grey what was
    // refused where its text was, and says why in its tooltip, with the
    // locale's own forms as examples, and a screen reader hears it, until
    // an arming succeeds. An empty box shows the locale's short form.
    void aRefusedTimeSaysWhyInItsTooltip() {
        QCOMPARE(Control<QLineEdit>(Stopp)->placeholderText(), QStringLiteral("22:15"));
        Control<QLineEdit>(Start)->setText(QStringLiteral("22:15"));
        Control<QLineEdit>(Stopp)->setText(QStringLiteral("25:00"));
        ClickButton();
        QCOMPARE(Control<QLineEdit>(Stopp)->text(), QString());
        const QString tomorrow = QLocale(QStringLiteral("de_DE")).toString(QDate::currentDate().addDays(1), QLocale::ShortFormat);
        const QString why = QStringLiteral("“25:00” is not a time of day. Type 22:15, 22:15:30 or %1 22:15.").arg(tomorrow);
        QCOMPARE(Tip(Control<QLineEdit>(Stopp)), why);
        QCOMPARE(Control<QLineEdit>(Stopp)->placeholderText(), QStringLiteral("25:00"));
        QCOMPARE(Control<QLineEdit>(Stopp)->accessibleDescription(), why);
        QCOMPARE(Tip(Control<QLineEdit>(Start)), QString());
        QCOMPARE(Control<QLineEdit>(Start)->placeholderText(), QStringLiteral("22:15"));

        Control<QLineEdit>(Start)->setText(QStringLiteral("22:15"));
        Control<QLineEdit>(Stopp)->setText(QStringLiteral("23:45"));
        ClickButton();
        QCOMPARE(Tip(Control<QLineEdit>(Stopp)), QString());
        QCOMPARE(Control<QLineEdit>(Stopp)->placeholderText(), QStringLiteral("22:15"));
        ClickButton();
    }

    // Right after Enable the reasons show at the box without hovering, in
    // a balloon a click does not take away; typing into the box does.
    void aRefusalShowsAtTheBoxUntilItIsTypedInto() {
        Control<QLineEdit>(Start)->setText(QStringLiteral("25:99"));
        Control<QLineEdit>(Stopp)->setText(QStringLiteral("abc"));
        ClickButton();
        auto* balloon = window->findChild<QLabel*>(QStringLiteral("Balloon"));
        QVERIFY(balloon);
        QVERIFY(balloon->isVisible());
        QVERIFY2(balloon->text().contains(QStringLiteral("“25:99” is not a time of day.")), qPrintable(balloon->text()));
        QVERIFY(balloon->text().contains(QStringLiteral("“abc” is not a time of day.")));
        QTest::mouseClick(Control<QLineEdit>(Start), Qt::LeftButton);
        QVERIFY2(balloon->isVisible(), "a click into the box to mend it keeps the reason in sight");
        QTest::keyClicks(Control<QLineEdit>(Start), QStringLiteral("2"));
        QVERIFY(!balloon->isVisible());
        QCOMPARE(Tip(Control<QLineEdit>(Start)), QString());
        QVERIFY(!Tip(Control<QLineEdit>(Stopp)).isEmpty());
    }
};

}  // namespace kalvero

QTEST_MAIN(kalvero::MainWindowTest)
#include "main_window_test.moc"

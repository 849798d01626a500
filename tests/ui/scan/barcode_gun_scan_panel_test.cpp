#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/scan/barcode_gun_scan_panel.h"
#include "ui/scan/qr_scan_content_kind_metatype.h"
#include "ui/scan/scan_test_environment.h"
#include "ui/scan/scan_test_window.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// A precise timer of the panel's period. Of two due timers the event loop fires the one that ran
// out first, however late it comes round (a stopped process included): started just after the
// panel's own, the panel must have acted when this one fires; started just before it, the panel
// must not have yet. `acted` is read then.
struct ReferenceTimer {
    std::function<bool()> acted;
    std::optional<bool> actedWhenFired;
    QTimer timer;

    ReferenceTimer(int periodMs, std::function<bool()> hasActed)
        : acted(std::move(hasActed))
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { actedWhenFired = acted(); });
        timer.start(periodMs);
    }
};

const QString kGunBadge = QStringLiteral("TOVRAQR1:") + QString(43, u'k');
// Comfortably past the idle submit; timers fire late under load, never early.
constexpr int kPastIdleMs = BarcodeGunScanPanel::kIdleSubmitMs + 250;

// A panel alone in a window, with a line edit beside it that can take the focus away.
struct GunScene {
    ScanTestWindow window;
    QPointer<BarcodeGunScanPanel> panel;
    QLineEdit* otherField = nullptr;
    QStringList codes;
    QElapsedTimer clock;

    explicit GunScene(QrScanContentKind kind)
    {
        otherField = new QLineEdit(&window);
        window.column()->addWidget(otherField);
        panel = new BarcodeGunScanPanel(kind, &window);
        window.column()->addWidget(panel);
        QObject::connect(panel, &BarcodeGunScanPanel::codeScanned, panel,
                         [this](const QString& code) { codes << code; });
        clock.start();
    }

    // Shows the window and waits until the panel has the focus.
    [[nodiscard]] bool start()
    {
        return window.showActive() && QTest::qWaitFor([this] { return panel->hasFocus(); });
    }

    QString shownError() const
    {
        const auto* label = panel->findChild<QLabel*>(QStringLiteral("scanErrorText"));
        return label->isVisible() ? label->text() : QString();
    }
};

} // namespace

class BarcodeGunScanPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyTovraTheme(*qApp); }

    void init() { _env.emplace(); }
    void cleanup() { _env.reset(); }

    void timerPeriods()
    {
        QCOMPARE(BarcodeGunScanPanel::kIdleSubmitMs, 320);
        QCOMPARE(BarcodeGunScanPanel::kRefocusMs, 80);
    }

    void takesTheFocusWhenShown()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        // A gun types ASCII: no input method may sit between its keys and the panel.
        QVERIFY(!scene.panel->inputMethodQuery(Qt::ImEnabled).toBool());
    }

    void keys_data()
    {
        QTest::addColumn<QrScanContentKind>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expectedCodes");
        QTest::addColumn<QString>("expectedError");
        using K = QrScanContentKind;
        // The refusal shows the text of "invalid_qr_login", built in.
        const QString invalid = QStringLiteral("無效的登入 QR");
        QTest::newRow("control no: 3 characters, idle") << K::jobControlNo << "ABC" << QStringList{"ABC"} << "";
        QTest::newRow("control no: 2 characters, idle") << K::jobControlNo << "AB" << QStringList{} << "";
        QTest::newRow("control no: 2 characters, Enter") << K::jobControlNo << "AB<Enter>" << QStringList{"AB"} << "";
        QTest::newRow("control no: 2 characters, Tab") << K::jobControlNo << "AB<Tab>" << QStringList{"AB"} << "";
        QTest::newRow("control no: numpad Enter") << K::jobControlNo << "AB<KpEnter>" << QStringList{"AB"} << "";
        QTest::newRow("control no: line feed character") << K::jobControlNo << "AB<LF>" << QStringList{"AB"} << "";
        QTest::newRow("control no: blanks trimmed") << K::jobControlNo << " AB <Enter>" << QStringList{"AB"} << "";
        QTest::newRow("control no: two codes")
            << K::jobControlNo << "AB<Enter>CD<Enter>" << QStringList{"AB", "CD"} << "";
        QTest::newRow("control no: Enter on nothing") << K::jobControlNo << "<Enter>" << QStringList{} << "";
        QTest::newRow("control no: control keys ignored")
            << K::jobControlNo << "A<Backspace>B<Esc><Enter>" << QStringList{"AB"} << "";
        QTest::newRow("control no: badge prefix waits for a terminator")
            << K::jobControlNo << "TOVRAQR1:ab" << QStringList{} << "";
        QTest::newRow("control no: badge prefix and Enter handed on for the owner to check")
            << K::jobControlNo << "TOVRAQR1:ab<Enter>" << QStringList{"TOVRAQR1:ab"} << "";
        QTest::newRow("login: whole badge, idle") << K::employeeLogin << kGunBadge << QStringList{kGunBadge} << "";
        QTest::newRow("login: whole badge, Enter")
            << K::employeeLogin << kGunBadge + "<Enter>" << QStringList{kGunBadge} << "";
        QTest::newRow("login: 30 characters, Enter")
            << K::employeeLogin << kGunBadge.left(30) + "<Enter>" << QStringList{} << invalid;
        QTest::newRow("login: 30 characters, idle") << K::employeeLogin << kGunBadge.left(30) << QStringList{} << "";
        QTest::newRow("login: Enter on nothing") << K::employeeLogin << "<Enter>" << QStringList{} << "";
        QTest::newRow("login: rejected, then a whole badge")
            << K::employeeLogin << kGunBadge.left(30) + "<Enter>" + kGunBadge << QStringList{kGunBadge} << "";
        QTest::newRow("machine: one code character, idle")
            << K::machine << "TOVRAMACHINE1:L" << QStringList{"TOVRAMACHINE1:L"} << "";
        QTest::newRow("machine: prefix only, idle") << K::machine << "TOVRAMACHINE1:" << QStringList{} << "";
        QTest::newRow("machine: anything with Enter") << K::machine << "XY<Enter>" << QStringList{"XY"} << "";
    }

    void keys()
    {
        QFETCH(QrScanContentKind, kind);
        QFETCH(QString, script);
        QFETCH(QStringList, expectedCodes);
        QFETCH(QString, expectedError);
        GunScene scene(kind);
        QVERIFY(scene.start());
        scene.window.type(script);
        // Past the idle submit, then until its code has come on a loaded machine; a code too
        // many never goes away.
        QTest::qWait(kPastIdleMs);
        QTRY_COMPARE(scene.codes, expectedCodes);
        QCOMPARE(scene.shownError(), expectedError);
        QVERIFY(scene.panel->hasFocus());
        // What was typed (a badge is a credential) is never shown.
        for (const QLabel* label : scene.window.findChildren<QLabel*>()) {
            QVERIFY(!label->text().contains(QStringLiteral("TOVRA")));
        }
    }

    // Not before its period from the last key: each key starts it again, a key that follows the
    // others at once included.
    void idleSubmitComesItsPeriodAfterTheLastKey_data()
    {
        QTest::addColumn<QrScanContentKind>("kind");
        QTest::addColumn<QString>("typedFirst");
        QTest::addColumn<QString>("lastKey");
        using K = QrScanContentKind;
        QTest::newRow("control number") << K::jobControlNo << "AB"
                                        << "C";
        QTest::newRow("machine code after its prefix") << K::machine << "TOVRAMACHINE1:L"
                                                       << "X";
    }

    void idleSubmitComesItsPeriodAfterTheLastKey()
    {
        QFETCH(QrScanContentKind, kind);
        QFETCH(QString, typedFirst);
        QFETCH(QString, lastKey);
        GunScene scene(kind);
        QVERIFY(scene.start());
        scene.window.type(typedFirst);
        ReferenceTimer reference(BarcodeGunScanPanel::kIdleSubmitMs, [&scene] { return !scene.codes.isEmpty(); });
        scene.window.type(lastKey);
        QTRY_VERIFY(reference.actedWhenFired.has_value());
        QVERIFY2(!*reference.actedWhenFired, "the code was taken before its period from the last key");
        QTRY_COMPARE(scene.codes, QStringList{typedFirst + lastKey});
    }

    // Not later than its period either: a code taken at 470 ms would keep a slow gun's user
    // waiting and let the next code's first characters join it.
    void idleSubmitComesNoLaterThanItsPeriod()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        scene.window.type(QStringLiteral("ABC"));
        ReferenceTimer reference(BarcodeGunScanPanel::kIdleSubmitMs, [&scene] { return !scene.codes.isEmpty(); });
        QTRY_VERIFY(reference.actedWhenFired.has_value());
        QVERIFY2(*reference.actedWhenFired, "the period ran out before the code was taken");
        QCOMPARE(scene.codes, QStringList{QStringLiteral("ABC")});
    }

    void nextCharacterRemovesTheLocalError()
    {
        GunScene scene(QrScanContentKind::employeeLogin);
        QVERIFY(scene.start());
        scene.window.type(kGunBadge.left(30) + QStringLiteral("<Enter>"));
        QCOMPARE(scene.shownError(), QStringLiteral("無效的登入 QR"));
        scene.window.type(QStringLiteral("T"));
        QCOMPARE(scene.shownError(), QString());
    }

    void ownerErrorShownUnlessThePanelHasItsOwn()
    {
        GunScene scene(QrScanContentKind::employeeLogin);
        scene.panel->setErrorText(QStringLiteral("帳號已停用"));
        QVERIFY(scene.start());
        QCOMPARE(scene.shownError(), QStringLiteral("帳號已停用"));
        scene.window.type(QStringLiteral("TOVRAQR1:short<Enter>"));
        QCOMPARE(scene.shownError(), QStringLiteral("無效的登入 QR"));
        saveScreenshot(scene.window, QStringLiteral("scan_gun_panel_local_error.png"));
        scene.panel->clearBuffer();
        QCOMPARE(scene.shownError(), QStringLiteral("帳號已停用"));
    }

    void keyRepeatsAreIgnored()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        scene.window.type(QStringLiteral("AB"));
        scene.window.pressRepeat('b');
        scene.window.pressRepeat('b');
        scene.window.type(QStringLiteral("<Enter>"));
        QCOMPARE(scene.codes, QStringList{QStringLiteral("AB")});
    }

    void keysWhileBusyAreIgnoredAndTheBufferIsClearedWhenBusyEnds()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        scene.window.type(QStringLiteral("AB"));
        scene.panel->setBusy(true);
        QVERIFY(!scene.panel->findChild<QPushButton*>(QStringLiteral("scanBackToMethodButton"))->isEnabled());
        saveScreenshot(scene.window, QStringLiteral("scan_gun_panel_busy.png"));
        scene.window.type(QStringLiteral("XYZ<Enter>"));
        QTest::qWait(kPastIdleMs); // no code is handed on while busy
        QVERIFY(scene.codes.isEmpty());
        scene.panel->setBusy(false);
        QTRY_VERIFY(scene.panel->hasFocus());
        scene.window.type(QStringLiteral("<Enter>"));
        QVERIFY(scene.codes.isEmpty()); // "AB" was dropped with the busy state
        scene.window.type(QStringLiteral("Q<Enter>"));
        QCOMPARE(scene.codes, QStringList{QStringLiteral("Q")});
    }

    void takesTheFocusBack80MsAfterLosingIt()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        scene.otherField->setFocus();
        QVERIFY(!scene.panel->hasFocus());
        QTRY_VERIFY_WITH_TIMEOUT(scene.panel->hasFocus(), 1000);
        scene.window.type(QStringLiteral("ZZ<Tab>"));
        QCOMPARE(scene.codes, QStringList{QStringLiteral("ZZ")});
        QVERIFY(scene.panel->hasFocus()); // Tab ended the code instead of moving the focus
        QVERIFY(scene.otherField->text().isEmpty());
    }

    void focusComesBackWithinItsPeriod()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        qint64 focusBackAtMs = -1;
        QObject::connect(qApp, &QApplication::focusChanged, scene.panel, [&](QWidget*, QWidget* now) {
            if (now == scene.panel && focusBackAtMs < 0) {
                focusBackAtMs = scene.clock.elapsed();
            }
        });
        const qint64 lostAtMs = scene.clock.elapsed();
        scene.otherField->setFocus();
        ReferenceTimer reference(BarcodeGunScanPanel::kRefocusMs, [&scene] { return scene.panel->hasFocus(); });
        QTRY_VERIFY(reference.actedWhenFired.has_value() && focusBackAtMs >= 0);
        QVERIFY2(*reference.actedWhenFired, "the period ran out before the focus came back");
        QVERIFY2(focusBackAtMs - lostAtMs >= BarcodeGunScanPanel::kRefocusMs,
                 qPrintable(QStringLiteral("lost at %1 ms, back at %2 ms").arg(lostAtMs).arg(focusBackAtMs)));
    }

    // The panel switches the input method off while it has the focus, and a text field that
    // takes the focus gets it back: a gun's keys never reach an input method that would
    // compose or convert them.
    void inputMethodIsOffOnlyWhileThePanelHasTheFocus()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        const auto inputMethodOn = [] { return QInputMethod::queryFocusObject(Qt::ImEnabled, QVariant()).toBool(); };
        QVERIFY(!inputMethodOn());
        scene.panel->setBusy(true);
        scene.otherField->setFocus();
        QVERIFY(inputMethodOn());
        scene.panel->setBusy(false);
        QTRY_VERIFY(scene.panel->hasFocus());
        QVERIFY(!inputMethodOn());

        // Text that an input method commits anyway is no part of a code.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("工單"));
        QApplication::sendEvent(scene.panel, &commit);
        scene.window.type(QStringLiteral("<Enter>"));
        scene.window.type(QStringLiteral("C1<Enter>"));
        QCOMPARE(scene.codes, QStringList{QStringLiteral("C1")});
    }

    void whileBusyTheFocusIsNotTakenBack()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        scene.panel->setBusy(true);
        scene.otherField->setFocus();
        QTest::qWait(BarcodeGunScanPanel::kRefocusMs * 3); // the focus is not taken back
        QVERIFY(scene.otherField->hasFocus());
        scene.panel->setBusy(false);
        QTRY_VERIFY(scene.panel->hasFocus());
    }

    void windowLosesAndRegainsFocus()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        scene.window.type(QStringLiteral("AB"));

        ScanTestWindow elsewhere(300, 200);
        auto* field = new QLineEdit(&elsewhere);
        elsewhere.column()->addWidget(field);
        QVERIFY(elsewhere.showActive());
        AppLifecycle::instance().setState(AppLifecycleState::Inactive);
        QTest::qWait(BarcodeGunScanPanel::kRefocusMs * 3); // the focus stays where it went
        QVERIFY(!scene.panel->hasFocus());
        QVERIFY(field->hasFocus()); // the refocus never pulls the focus out of another window

        scene.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        QTRY_VERIFY(scene.panel->hasFocus());
        scene.window.type(QStringLiteral("<Enter>"));
        QVERIFY(scene.codes.isEmpty()); // the buffer was emptied on the way back
        scene.window.type(QStringLiteral("C<Enter>"));
        QCOMPARE(scene.codes, QStringList{QStringLiteral("C")});
    }

    void refocusButtonEmptiesTheBuffer()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.start());
        scene.window.type(QStringLiteral("AB"));
        QTest::mouseClick(scene.panel->findChild<QPushButton*>(QStringLiteral("scanRefocusButton")), Qt::LeftButton);
        QVERIFY(scene.panel->hasFocus());
        scene.window.type(QStringLiteral("C<Enter>"));
        QCOMPARE(scene.codes, QStringList{QStringLiteral("C")});
        saveScreenshot(scene.window, QStringLiteral("scan_gun_panel.png"));
    }

    void backButtonEmptiesTheBufferAndRunsTheBackAction()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        int backs = 0;
        QObject::connect(scene.panel, &BarcodeGunScanPanel::backToChooserRequested, scene.panel, [&backs] { ++backs; });
        QVERIFY(scene.start());
        scene.window.type(QStringLiteral("AB"));
        QTest::mouseClick(scene.panel->findChild<QPushButton*>(QStringLiteral("scanBackToMethodButton")),
                          Qt::LeftButton);
        QCOMPARE(backs, 1);
        scene.window.type(QStringLiteral("<Enter>"));
        QVERIFY(scene.codes.isEmpty());
    }

    void ownerMayDeleteThePanelFromItsCodeHandler()
    {
        GunScene scene(QrScanContentKind::jobControlNo);
        // This handler replaces the scene's own.
        QObject::disconnect(scene.panel, &BarcodeGunScanPanel::codeScanned, nullptr, nullptr);
        QObject::connect(scene.panel, &BarcodeGunScanPanel::codeScanned, scene.panel, [&scene](const QString& code) {
            scene.codes << code;
            scene.panel->retire();
            scene.panel->deleteLater();
        });
        QVERIFY(scene.start());
        scene.window.type(QStringLiteral("AB<Enter>"));
        QTRY_VERIFY(scene.panel.isNull());
        QCOMPARE(scene.codes, QStringList{QStringLiteral("AB")});
    }

private:
    std::optional<ScanTestEnvironment> _env;
};

TOVRA_TEST(BarcodeGunScanPanelTest)
#include "barcode_gun_scan_panel_test.moc"

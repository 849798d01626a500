/*
 * Works QrScanMethodHost as its user and its owner would, by picking gun or camera, scanning, and
 * setting busy, error, kind and reset nonce, and then checks the mode, the codes and the messages.
 * HostScene holds the host in a window and can run a reaction inside codeScanned, which is how
 * owners that reset or delete the host in the middle of the signal are played. Typing needs a
 * focused panel and frames need a live session, so startGun() and startCamera() wait for these.
 * The fake camera's log tells how many sessions were opened and released.
 */
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/shown_snacks.h"
#include "ui/scan/barcode_gun_scan_panel.h"
#include "ui/scan/control_no_camera_box.h"
#include "ui/scan/qr_scan_content_kind_metatype.h"
#include "ui/scan/qr_scan_method_chooser.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/scan/scan_test_environment.h"
#include "ui/scan/scan_test_window.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Written out rather than looked up by key, so a change to the host's messages has to be made here
// too.
const QString kNoCodeText = QStringLiteral("尚未辨識到 QR，請重新對準後再試");
const QString kCameraDeniedText = QStringLiteral("相機權限被拒絕");

struct HostScene {
    ScanTestWindow window;
    // Declared after the window, whose address it takes and which must therefore be built first.
    ShownSnacks snacks{&window};
    QPointer<QrScanMethodHost> host;
    QStringList codes;
    // What the owner does on a code, run inside the signal; empty unless a test sets it.
    std::function<void(const QString&)> reaction;

    // The default width of 900 lies above the 700 at which the chooser's buttons stand side by
    // side.
    explicit HostScene(QrScanContentKind kind, int windowWidth = 900)
        : window(windowWidth, 640)
    {
        host = new QrScanMethodHost(kind, &window);
        host->setCameraHeight(240);
        window.column()->addWidget(host);
        window.column()->addStretch(1);
        QObject::connect(host, &QrScanMethodHost::codeScanned, host, [this](const QString& code) {
            // Recorded before the reaction runs, as that may reset the host or schedule its
            // deletion.
            codes << code;
            if (reaction) {
                reaction(code);
            }
        });
    }

    // Searched afresh on each call, so no pointer is kept across a change of mode.
    QPushButton* button(const char* name) const { return host->findChild<QPushButton*>(QString::fromLatin1(name)); }
    BarcodeGunScanPanel* panel() const { return host->findChild<BarcodeGunScanPanel*>(); }
    // Several labels may carry this name, so hidden ones are skipped; with none visible the result
    // is empty.
    QString visibleError() const
    {
        for (auto* label : host->findChildren<QLabel*>(QStringLiteral("scanErrorText"))) {
            if (label->isVisible()) {
                return label->text();
            }
        }
        return {};
    }
    void chooseGun() { QTest::mouseClick(button("scanUseGunButton"), Qt::LeftButton); }
    void chooseCamera() { QTest::mouseClick(button("scanUseCameraButton"), Qt::LeftButton); }
    // Shows the window and opens the camera until the fake camera runs.
    [[nodiscard]] bool startCamera(const FakeCameraScanner& camera)
    {
        if (!window.showActive()) {
            return false;
        }
        chooseCamera();
        return QTest::qWaitFor([&camera] { return camera.current() != nullptr; });
    }
    // Shows the window and picks the gun until the panel has the focus.
    [[nodiscard]] bool startGun()
    {
        if (!window.showActive()) {
            return false;
        }
        chooseGun();
        // The panel may not exist yet, so it is tested before its focus; keys typed without the
        // focus would miss it.
        return QTest::qWaitFor([this] { return panel() && panel()->hasFocus(); });
    }
};

} // namespace

class QrScanMethodHostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyTovraTheme(*qApp); }

    void init() { _env.emplace(); }
    void cleanup() { _env.reset(); }

    void chooserArrangementFollowsTheWindowWidth_data()
    {
        // A host width of 0 leaves the host to the layout, while 320 fixes it. The rows with 320
        // show that the window's width decides and not the host's: the same narrow host is side by
        // side at 1000 and stacked at 699.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("hostWidth");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("wide window, wide host") << 1000 << 0 << true;
        QTest::newRow("wide window, narrow host") << 1000 << 320 << true;
        // The limit itself still counts as wide; one pixel less, in the next row, stacks the
        // buttons.
        QTest::newRow("window exactly 700") << 700 << 0 << true;
        QTest::newRow("narrow window, narrow host") << 699 << 320 << false;
        QTest::newRow("narrow window, host as wide as it") << 600 << 0 << false;
    }

    void chooserArrangementFollowsTheWindowWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, hostWidth);
        QFETCH(bool, sideBySide);
        HostScene scene(QrScanContentKind::jobControlNo, windowWidth);
        if (hostWidth > 0) {
            scene.host->setFixedWidth(hostWidth);
        }
        QVERIFY(scene.window.showActive());
        // The arrangement is judged only at the width asked for, since a single pixel separates
        // the 700 and 699 rows.
        QTRY_COMPARE(scene.window.width(), windowWidth);
        QPushButton* gun = scene.button("scanUseGunButton");
        QPushButton* camera = scene.button("scanUseCameraButton");
        QTRY_COMPARE(gun->geometry().top() == camera->geometry().top(), sideBySide);
        if (sideBySide) {
            // QRect::right() is left + width - 1, hence the extra 1: a button at 0 with width 100
            // has right() 99, and a neighbour at 100 + kGap gives exactly kGap. bottom() works the
            // same way below.
            QCOMPARE(camera->geometry().left() - gun->geometry().right() - 1, QrScanMethodChooser::kGap);
            QCOMPARE(gun->width(), camera->width());
        } else {
            QCOMPARE(camera->geometry().top() - gun->geometry().bottom() - 1, QrScanMethodChooser::kGap);
            QCOMPARE(gun->width(), scene.host->width());
        }
        QCOMPARE(gun->height(), QrScanMethodChooser::kButtonHeight);
        QCOMPARE(gun->text(), QStringLiteral("使用條碼槍掃描"));
        QCOMPARE(camera->text(), QStringLiteral("開啟相機掃描"));
    }

    void chooserFollowsAWindowResize()
    {
        HostScene scene(QrScanContentKind::jobControlNo, 1000);
        QVERIFY(scene.window.showActive());
        saveScreenshot(scene.window, QStringLiteral("scan_chooser_side_by_side.png"));
        auto* chooser = scene.host->findChild<QrScanMethodChooser*>();
        QVERIFY(chooser->isSideBySide());
        // From 1000 to 560 crosses the 700 limit while the chooser is showing, so it must
        // rearrange itself without being rebuilt by a mode change.
        scene.window.resize(560, 640);
        QTRY_VERIFY(!chooser->isSideBySide());
        // Gives the new arrangement time to be laid out and painted before the screenshot.
        QTest::qWait(50);
        saveScreenshot(scene.window, QStringLiteral("scan_chooser_stacked.png"));
        scene.host->setBusy(true);
        saveScreenshot(scene.window, QStringLiteral("scan_chooser_busy.png"));
    }

    void gunModeAndBack()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.window.showActive());
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        scene.chooseGun();
        QCOMPARE(scene.host->mode(), QrScanUiMode::gun);
        QTRY_VERIFY(scene.panel() && scene.panel()->hasFocus());
        scene.window.type(QStringLiteral("J24-001<Enter>"));
        // Compared without waiting: a terminator submits the code at once, unlike the idle submit.
        QCOMPARE(scene.codes, QStringList{QStringLiteral("J24-001")});
        QCOMPARE(scene.host->mode(), QrScanUiMode::gun); // stays for the next code
        scene.window.type(QStringLiteral("J24-002<Enter>"));
        QCOMPARE(scene.codes.size(), 2);
        saveScreenshot(scene.window, QStringLiteral("scan_host_gun.png"));
        QTest::mouseClick(scene.button("scanBackToMethodButton"), Qt::LeftButton);
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        // The mode changes at once, but the panel may be deleted only when the event loop turns.
        QTRY_VERIFY(!scene.panel());
    }

    void busyBlocksTheChooser()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.window.showActive());
        scene.host->setBusy(true);
        QVERIFY(!scene.button("scanUseGunButton")->isEnabled());
        QVERIFY(!scene.button("scanUseCameraButton")->isEnabled());
        // The click lands on a disabled button and so must not change the mode.
        scene.chooseGun();
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        scene.host->setBusy(false);
        QVERIFY(scene.button("scanUseGunButton")->isEnabled());
    }

    void busyOwnerInGunMode()
    {
        HostScene scene(QrScanContentKind::employeeLogin);
        // Nine characters of prefix and 43 of filling, 52 in all.
        const QString badge = QStringLiteral("TOVRAQR1:") + QString(43, u'Q');
        // As the QR sign-in does: busy while checking, then an error and a fresh scan.
        scene.reaction = [&scene](const QString&) { scene.host->setBusy(true); };
        QVERIFY(scene.startGun());
        // Typed without a terminator, so the panel has to submit it by itself; hence the wait for
        // the code.
        scene.window.type(badge);
        QTRY_COMPARE(scene.codes, QStringList{badge});
        QVERIFY(scene.host->findChild<ProgressCircle*>()->isVisible());
        QVERIFY(!scene.button("scanBackToMethodButton")->isEnabled());
        // Even with a terminator, a scan made while the owner is busy is dropped, not kept for
        // later.
        scene.window.type(badge + QStringLiteral("<Enter>"));
        QCOMPARE(scene.codes.size(), 1);

        scene.host->setBusy(false);
        scene.host->setErrorText(QStringLiteral("QR 已失效"));
        // A changed nonce sends the host back to the chooser. The error set just before must
        // survive that, so the order of these calls matters to the checks below.
        scene.host->setResetNonce(scene.host->resetNonce() + 1);
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        QTRY_VERIFY(!scene.panel());
        // The refusal shows at once, under the two method buttons.
        QCOMPARE(scene.visibleError(), QStringLiteral("QR 已失效"));
        saveScreenshot(scene.window, QStringLiteral("scan_host_chooser_error.png"));
        scene.chooseGun();
        QTRY_VERIFY(scene.panel() && scene.panel()->hasFocus());
        // Picking a method again does not clear the error either; it moves along to the gun view.
        QCOMPARE(scene.visibleError(), QStringLiteral("QR 已失效"));
        saveScreenshot(scene.window, QStringLiteral("scan_host_gun_error.png"));
    }

    void kindChangeReturnsToTheChooser()
    {
        HostScene scene(QrScanContentKind::machine);
        QVERIFY(scene.window.showActive());
        scene.chooseGun();
        // Setting the kind it already has is no change and must not throw the user out of gun
        // mode.
        scene.host->setKind(QrScanContentKind::machine);
        QCOMPARE(scene.host->mode(), QrScanUiMode::gun);
        scene.host->setKind(QrScanContentKind::jobControlNo);
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
    }

    void ownerResettingInsideOnCode_data()
    {
        // The two rows reach the owner by different ways: the terminator submits during the key
        // event, the other once no more keys follow. Resetting from inside the signal has to work
        // in both.
        QTest::addColumn<QString>("script");
        QTest::newRow("terminator") << QStringLiteral("J77<Enter>");
        QTest::newRow("idle submit") << QStringLiteral("J77");
    }

    void ownerResettingInsideOnCode()
    {
        QFETCH(QString, script);
        HostScene scene(QrScanContentKind::jobControlNo);
        // The reset closes gun mode while the panel that delivered the code is still handling it,
        // so the panel has to outlive the signal and is deleted later.
        scene.reaction = [&scene](const QString&) { scene.host->setResetNonce(scene.host->resetNonce() + 1); };
        QVERIFY(scene.startGun());
        // Follows this very panel; a new lookup through the scene could not tell its deletion from
        // a replacement.
        QPointer<BarcodeGunScanPanel> panel = scene.panel();
        scene.window.type(script);
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("J77")});
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        QTRY_VERIFY(panel.isNull());
        // With the panel gone, further keys must not produce a code.
        scene.window.type(QStringLiteral("X<Enter>"));
        QCOMPARE(scene.codes.size(), 1);
    }

    void ownerRemovingTheWholeControlInsideOnCode()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        // Deferred deletion keeps the host alive until the signal has been handled; after that the
        // scene's lookups must not be used, as they go through the host pointer.
        scene.reaction = [&scene](const QString&) { scene.host->deleteLater(); };
        QVERIFY(scene.startGun());
        scene.window.type(QStringLiteral("J77<Enter>"));
        QTRY_VERIFY(scene.host.isNull());
        QCOMPARE(scene.codes, QStringList{QStringLiteral("J77")});
    }

    void cameraSymbologiesAndHintByKind_data()
    {
        QTest::addColumn<QrScanContentKind>("kind");
        // The number of symbologies the camera is opened with: one for the login badge, nine for
        // the kinds that also read linear codes.
        QTest::addColumn<int>("symbologies");
        QTest::addColumn<QString>("hint");
        QTest::newRow("login badge") << QrScanContentKind::employeeLogin << 1
                                     << QStringLiteral("請將 QR Code 對準紅線");
        QTest::newRow("machine") << QrScanContentKind::machine << 9 << QStringLiteral("請將橫向條碼對準紅線");
        QTest::newRow("control no") << QrScanContentKind::jobControlNo << 9 << QStringLiteral("請將橫向條碼對準紅線");
    }

    void cameraSymbologiesAndHintByKind()
    {
        QFETCH(QrScanContentKind, kind);
        QFETCH(int, symbologies);
        QFETCH(QString, hint);
        HostScene scene(kind);
        QVERIFY(scene.window.showActive());
        scene.chooseCamera();
        QCOMPARE(scene.host->mode(), QrScanUiMode::camera);
        QTRY_VERIFY(_env->camera.current());
        const QList<BarcodeSymbology> used = _env->camera.log().symbologies.first();
        QCOMPARE(used.size(), symbologies);
        QCOMPARE(used.first(), BarcodeSymbology::qrCode);
        // The count picks the expectation: with 1 code128 must be absent, with 9 it must be
        // present.
        QCOMPARE(used.contains(BarcodeSymbology::code128), symbologies > 1);
        QCOMPARE(scene.host->findChild<QLabel*>(QStringLiteral("cameraHintText"))->text(), hint);
    }

    void cameraCodeReturnsToTheChooserAndHandsTheCodeOn()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.startCamera(_env->camera));
        QTest::qWait(30);
        saveScreenshot(scene.window, QStringLiteral("scan_host_camera.png"));
        _env->camera.current()->showCodes({QString(), QStringLiteral("X1")});
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("X1")});
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        // A successful scan is silent; only a time-out or a camera error brings up a message.
        QCOMPARE(scene.snacks.all(), QStringList());
        QCOMPARE(_env->camera.log().disposed, 1);
    }

    void cameraOwnerResettingInsideOnCode()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        // A camera code already returns the host to the chooser, so this reset comes on top of
        // that and must lead to the same mode, with the box removed.
        scene.reaction = [&scene](const QString&) {
            scene.host->setErrorText(QStringLiteral("查無製令"));
            scene.host->setResetNonce(scene.host->resetNonce() + 1);
        };
        QVERIFY(scene.startCamera(_env->camera));
        _env->camera.current()->showCodes({QStringLiteral("J404")});
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("J404")});
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        QTRY_VERIFY(!scene.host->findChild<ControlNoCameraBox*>());
    }

    void cameraTimeoutEndsOnceWithItsMessage()
    {
        // Set before the camera opens, so that the wait of this session already uses it.
        ControlNoCameraBox::setFirstCodeTimeoutMsForTests(250);
        HostScene scene(QrScanContentKind::employeeLogin);
        QVERIFY(scene.startCamera(_env->camera));
        _env->camera.current()->showCodes({});
        QTRY_COMPARE(scene.host->mode(), QrScanUiMode::choose);
        QCOMPARE(scene.snacks.last(), kNoCodeText);
        saveScreenshot(scene.window, QStringLiteral("scan_host_camera_timeout.png"));
        // More than two waits of 250 ms, enough for a camera opened again by mistake to show up in
        // the log.
        QTest::qWait(600); // no second camera opens and no code follows
        QCOMPARE(_env->camera.log().created, 1);
        QVERIFY(scene.codes.isEmpty());
    }

    void cameraErrorShowsPermissionMessage()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.startCamera(_env->camera));
        _env->camera.current()->reportError();
        QTRY_COMPARE(scene.host->mode(), QrScanUiMode::choose);
        QCOMPARE(scene.snacks.last(), kCameraDeniedText);
    }

    void withoutACameraScannerTheCameraEndsWithTheErrorMessage()
    {
        CameraScanner::install(nullptr);
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.window.showActive());
        scene.chooseCamera();
        QTRY_COMPARE(scene.host->mode(), QrScanUiMode::choose);
        // The same text as for an error reported by a running camera; the user is not told the two
        // causes apart.
        QCOMPARE(scene.snacks.last(), kCameraDeniedText);
    }

    void minimisingInterruptsWithoutAMessage()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.window.showActive());
        // The native window handle exists only once the window has been shown, so this has to
        // follow showActive().
        AppLifecycle::instance().watchWindow(scene.window.windowHandle());
        scene.chooseCamera();
        QTRY_VERIFY(_env->camera.current());
        scene.window.showMinimized();
        QTRY_COMPARE(scene.host->mode(), QrScanUiMode::choose);
        QCOMPARE(AppLifecycle::instance().state(), AppLifecycleState::Hidden);
        // Unlike a time-out or an error, an interruption goes back to the chooser without a word.
        QCOMPARE(scene.snacks.all(), QStringList());
        QCOMPARE(_env->camera.log().disposed, 1);
        // AppLifecycle is a shared instance that watches this window, so the window is brought
        // back before the scene ends.
        scene.window.showNormal();
    }

    void resetNonceWhileScanningEndsTheScan()
    {
        ControlNoCameraBox::setFirstCodeTimeoutMsForTests(250);
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.startCamera(_env->camera));
        // The number itself means nothing; only its difference from the previous nonce ends the
        // scan.
        scene.host->setResetNonce(7);
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        QTRY_COMPARE(_env->camera.log().disposed, 1);
        // Twice the 250 ms wait, so a time-out left running by the reset box would have shown its
        // message.
        QTest::qWait(500); // past the time-out: the reset camera says nothing
        QCOMPARE(scene.snacks.all(), QStringList());
        QVERIFY(scene.codes.isEmpty());
    }

    void busyInCameraModeReplacesTheBoxWithTheSpinner()
    {
        HostScene scene(QrScanContentKind::jobControlNo);
        QVERIFY(scene.startCamera(_env->camera));
        scene.host->setErrorText(QStringLiteral("掃描內容格式不符"));
        QCOMPARE(_env->camera.log().created, 1); // an error under the box does not restart the scan
        QCOMPARE(scene.visibleError(), QStringLiteral("掃描內容格式不符"));
        scene.host->setBusy(true);
        // Going busy releases the camera rather than pausing it, though the mode itself is kept.
        QTRY_COMPARE(_env->camera.log().disposed, 1);
        QTRY_VERIFY(!scene.host->findChild<ControlNoCameraBox*>());
        QVERIFY(scene.host->findChild<ProgressCircle*>()->isVisible());
        QVERIFY(!scene.button("scanBackToMethodButton")->isEnabled());
        saveScreenshot(scene.window, QStringLiteral("scan_host_camera_busy.png"));
        scene.host->setBusy(false);
        // The host was still in camera mode, so the end of busy opens a second session without
        // another click.
        QTRY_COMPARE(_env->camera.log().created, 2);
        QTest::mouseClick(scene.button("scanBackToMethodButton"), Qt::LeftButton);
        QCOMPARE(scene.host->mode(), QrScanUiMode::choose);
        // One disposal came from going busy and one from the back button, so both sessions are
        // accounted for.
        QTRY_COMPARE(_env->camera.log().disposed, 2);
    }

private:
    // Built by init() and destroyed by cleanup(), so the camera counts start at zero for each test
    // and each data row.
    std::optional<ScanTestEnvironment> _env;
};

TOVRA_TEST(QrScanMethodHostTest)
#include "qr_scan_method_host_test.moc"

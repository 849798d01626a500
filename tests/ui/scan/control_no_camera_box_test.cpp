/*
 * Drives a ControlNoCameraBox against a fake camera and checks that a session ends in at most one
 * outcome: a code, a time-out, an interruption or a camera error. CameraScene shows the box in a
 * window and tallies its signals, while the test pushes frames, errors and life-cycle states in.
 * Most tests first wait until the fake reports a current session. What the box did to the camera
 * is read from the fake's log, and what was analysed from the global ScanDecodeDiag. Settings on
 * the fake have to be made before the scene opens the camera.
 */
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/scan/control_no_camera_box.h"
#include "ui/scan/scan_decode_diag.h"
#include "ui/scan/scan_test_environment.h"
#include "ui/scan/scan_test_window.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

// Lets lifecycle_data() and lifecycle() pass the state through QTest's data table, which stores
// its cells by meta type.
Q_DECLARE_METATYPE(AppLifecycleState)

namespace {

// Short enough to be waited out in a test; the checks that nothing more follows wait twice as
// long, 600 ms.
constexpr int kShortTimeoutMs = 300;

// A box alone in a window, recording its outcomes.
struct CameraScene {
    // Parent of the box, so the box goes with the scene; the QPointer turns null if it is deleted
    // earlier.
    ScanTestWindow window;
    QPointer<ControlNoCameraBox> box;
    QStringList codes;
    int timeouts = 0;
    int interrupts = 0;
    int errors = 0;
    // How far the release had got when the code was handed on.
    int stoppedAtCode = -1;
    // Both stay at -1 unless a code arrives and a fake was given. A code handed on before the
    // release began would record 0 instead.
    int disposedAtCode = -1;

    // The fake is passed only by tests that check how far the release had got. The box is the
    // context of every connection, so none outlives it.
    explicit CameraScene(const FakeCameraScanner* fake = nullptr)
    {
        box = new ControlNoCameraBox(240, QStringLiteral("align_barcode_red_line"),
                                     {BarcodeSymbology::qrCode, BarcodeSymbology::code128}, &window);
        window.column()->addWidget(box);
        // The log is read inside the slot because a later look could not tell whether the release
        // came before or after the code.
        QObject::connect(box, &ControlNoCameraBox::codeScanned, box, [this, fake](const QString& code) {
            codes << code;
            if (fake) {
                stoppedAtCode = fake->log().stopped;
                disposedAtCode = fake->log().disposed;
            }
        });
        QObject::connect(box, &ControlNoCameraBox::timedOut, box, [this] { ++timeouts; });
        QObject::connect(box, &ControlNoCameraBox::interrupted, box, [this] { ++interrupts; });
        QObject::connect(box, &ControlNoCameraBox::cameraFailed, box, [this] { ++errors; });
        window.show();
    }

    // Sums all four kinds, so comparing it with 1 also shows that no outcome of another kind
    // slipped in.
    int outcomes() const { return int(codes.size()) + timeouts + interrupts + errors; }
};

} // namespace

class ControlNoCameraBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyTovraTheme(*qApp); }

    // Tests compare absolute counts, such as created == 1, and so rely on an environment of their
    // own.
    void init() { _env.emplace(); }
    void cleanup() { _env.reset(); }

    void waitsTwelveSecondsForAFirstCode() { QCOMPARE(ControlNoCameraBox::firstCodeTimeoutMs(), 12000); }

    void opensTheCameraForTheGivenSymbologies()
    {
        CameraScene scene;
        QTRY_VERIFY(_env->camera.current());
        QCOMPARE(_env->camera.log().created, 1);
        QCOMPARE(_env->camera.log().started, 1);
        // The comparison is ordered: the scanner must be given the symbologies in the order the
        // box got them.
        QCOMPARE(_env->camera.log().symbologies.first(),
                 (QList<BarcodeSymbology>{BarcodeSymbology::qrCode, BarcodeSymbology::code128}));
        QTRY_VERIFY(scene.box->height() > 240);
        QCOMPARE(scene.box->findChild<QLabel*>(QStringLiteral("cameraHintText"))->text(),
                 QStringLiteral("請將橫向條碼對準紅線"));
        saveScreenshot(scene.window, QStringLiteral("scan_camera_box.png"));
    }

    void firstNonEmptyBarcodeOfAFrameIsTheCode()
    {
        // Makes stop() take 50 ms, so that the Y2 frame arrives during the release, and a code
        // handed on too early would find a disposed count of 0.
        _env->camera.stopDelayMs = 50;
        CameraScene scene(&_env->camera);
        QTRY_VERIFY(_env->camera.current());
        // The session is deleted on release, so this raw pointer is used only until the event loop
        // turns again.
        FakeCameraController* camera = _env->camera.current();
        camera->showCodes({});
        camera->showCodes({QString(), QStringLiteral("   ")});
        QCOMPARE(scene.outcomes(), 0);
        // The empty text is passed over and the spaces are trimmed: " X1 " is reported as "X1".
        camera->showCodes({QString(), QStringLiteral(" X1 ")});
        camera->showCodes({QStringLiteral("Y2")});
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("X1")});
        // The camera is released before the code is handed on.
        QCOMPARE(scene.stoppedAtCode, 1);
        QCOMPARE(scene.disposedAtCode, 1);
        QTest::qWait(100); // no second outcome follows
        QCOMPARE(scene.outcomes(), 1);
        QVERIFY(ScanDecodeDiag::decoded());
    }

    void displayValueServesWhenThereIsNoRawValue()
    {
        CameraScene scene;
        QTRY_VERIFY(_env->camera.current());
        // showCodes() fills both values with the same text, so a barcode without a raw value has
        // to go through showFrame().
        _env->camera.current()->showFrame({DetectedBarcode{std::nullopt, QStringLiteral("D-77")}});
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("D-77")});
    }

    void noCodeInTimeEndsOnceWhileEmptyFramesKeepComing()
    {
        ControlNoCameraBox::setFirstCodeTimeoutMsForTests(kShortTimeoutMs);
        // Analysed as the wait begins, before the UI thread turns: the wait cannot have run out.
        _env->camera.emptyFramesAtStart = 2;
        CameraScene scene;
        QTRY_VERIFY(_env->camera.log().started == 1);
        // Exact because the timer that sends further frames has not been started yet.
        QCOMPARE(ScanDecodeDiag::frames(), 2);
        // Guards the timer's lambda, which keeps firing after the time-out has released and
        // deleted the session.
        QPointer<FakeCameraController> camera = _env->camera.current();
        QTimer frames;
        QObject::connect(&frames, &QTimer::timeout, [camera] {
            if (camera) {
                camera->showCodes({});
            }
        });
        // About ten frames fall into one 300 ms wait; if each restarted the wait, it would never
        // run out.
        frames.start(30);
        QTRY_COMPARE(scene.timeouts, 1);
        QTest::qWait(kShortTimeoutMs * 2); // no second outcome follows
        QCOMPARE(scene.outcomes(), 1);
        QCOMPARE(_env->camera.log().disposed, 1);
        QVERIFY(!ScanDecodeDiag::decoded());
    }

    void scannerErrorShowsTheFailureThenEndsWithCameraError()
    {
        CameraScene scene;
        QTRY_VERIFY(_env->camera.current());
        // The fake emits the error within this call, so the failure text can be checked without
        // waiting.
        _env->camera.current()->reportError();
        auto* failure = scene.box->findChild<QLabel*>(QStringLiteral("cameraFailureText"));
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->text(), QStringLiteral("無法啟動相機"));
        saveScreenshot(scene.window, QStringLiteral("scan_camera_box_failed.png"));
        QCOMPARE(scene.errors, 0); // delivered after the failure was drawn
        QTRY_COMPARE(scene.errors, 1);
        QTest::qWait(50); // no second outcome follows
        QCOMPARE(scene.outcomes(), 1);
        QCOMPARE(_env->camera.log().disposed, 1);
    }

    void controllerThatCannotBeCreatedEndsWithCameraError()
    {
        // The fake throws before it counts a session, so the box has to turn the exception into an
        // outcome.
        _env->camera.failCreate = true;
        CameraScene scene;
        QTRY_COMPARE(scene.errors, 1);
        QCOMPARE(scene.outcomes(), 1);
        // The same value as after reset(): no session got as far as naming a decoder.
        QCOMPARE(ScanDecodeDiag::decoder(), QStringLiteral("-"));
        QCOMPARE(scene.box->sizeHint().height(), 0);
    }

    void thisSystemsScannerReportsNoCamera()
    {
        // The fake was handed over to CameraScanner, so once it is replaced here the test no
        // longer reads _env->camera.
        CameraScanner::install(nullptr);
        CameraScene scene;
        QTRY_COMPARE(scene.errors, 1);
        QTest::qWait(50); // no second outcome follows
        QCOMPARE(scene.outcomes(), 1);
    }

    void failedStopIsIgnored()
    {
        // stop() then throws after counting itself; the session must still be disposed and the
        // code delivered.
        _env->camera.failStop = true;
        CameraScene scene(&_env->camera);
        QTRY_VERIFY(_env->camera.current());
        _env->camera.current()->showCodes({QStringLiteral("J1")});
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("J1")});
        QCOMPARE(scene.disposedAtCode, 1);
    }

    void lifecycle_data()
    {
        // The second column is the number of interruptions expected: 1 where the state ends the
        // scan, 0 for inactive, which leaves it running.
        QTest::addColumn<AppLifecycleState>("state");
        QTest::addColumn<int>("interrupts");
        QTest::newRow("hidden") << AppLifecycleState::Hidden << 1;
        QTest::newRow("paused") << AppLifecycleState::Paused << 1;
        QTest::newRow("detached") << AppLifecycleState::Detached << 1;
        QTest::newRow("inactive") << AppLifecycleState::Inactive << 0;
    }

    void lifecycle()
    {
        QFETCH(AppLifecycleState, state);
        QFETCH(int, interrupts);
        CameraScene scene;
        QTRY_VERIFY(_env->camera.current());
        AppLifecycle::instance().setState(state);
        // Checked without waiting, so the interruption has to be reported within setState(); the
        // disposal may follow later.
        QCOMPARE(scene.interrupts, interrupts);
        QCOMPARE(scene.outcomes(), interrupts);
        QTRY_COMPARE(_env->camera.log().disposed, interrupts);
    }

    void takenCodeSilencesTheOtherOutcomes()
    {
        // Long enough that the code comes first though the process is stopped for a while
        // between the camera's start and the code.
        constexpr int kTimeoutMs = 1500;
        ControlNoCameraBox::setFirstCodeTimeoutMsForTests(kTimeoutMs);
        _env->camera.stopDelayMs = 100;
        CameraScene scene;
        QTRY_VERIFY(_env->camera.current());
        _env->camera.current()->showCodes({QStringLiteral("J1")});
        // Arrives during the 100 ms stop, when the code is taken but not yet handed on; the code
        // must still win.
        AppLifecycle::instance().setState(AppLifecycleState::Hidden);
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("J1")});
        QTest::qWait(kTimeoutMs + 300); // past the time-out: neither it nor the hiding adds an outcome
        QCOMPARE(scene.codes, QStringList{QStringLiteral("J1")});
        QCOMPARE(scene.outcomes(), 1);
    }

    void retiredBoxReleasesTheCameraAndDeliversNothing()
    {
        ControlNoCameraBox::setFirstCodeTimeoutMsForTests(kShortTimeoutMs);
        CameraScene scene;
        QTRY_VERIFY(_env->camera.current());
        QPointer<FakeCameraController> camera = _env->camera.current();
        // deleteLater() removes the box only when the event loop turns, so retire() is what must
        // silence it for the code shown in between.
        scene.box->retire();
        scene.box->deleteLater();
        camera->showCodes({QStringLiteral("J1")});
        QTRY_COMPARE(_env->camera.log().disposed, 1);
        QTest::qWait(kShortTimeoutMs * 2); // no second outcome follows
        QCOMPARE(scene.outcomes(), 0);
        QVERIFY(scene.box.isNull());
        QVERIFY(camera.isNull());
    }

    void decodeDiagnostics()
    {
        CameraScene scene;
        QTRY_VERIFY(_env->camera.current());
        QCOMPARE(ScanDecodeDiag::decoder(), QStringLiteral("windows"));
        QCOMPARE(ScanDecodeDiag::frames(), 0);
        QSignalSpy versions(&ScanDecodeDiag::instance(), &ScanDecodeDiag::versionChanged);
        // Sixteen frames go one past the 15th: a version raised at every frame would count 16
        // signals, not 2.
        for (int i = 0; i < 16; ++i) {
            _env->camera.current()->showCodes({});
        }
        QCOMPARE(ScanDecodeDiag::frames(), 16);
        QCOMPARE(versions.count(), 2); // at the first frame and at the 15th
        const int before = ScanDecodeDiag::version();
        // A frame with a code has to raise the version at once, without waiting for a further
        // frame count.
        _env->camera.current()->showCodes({QStringLiteral("J1")});
        QVERIFY(ScanDecodeDiag::decoded());
        QVERIFY(ScanDecodeDiag::version() > before);
        ScanDecodeDiag::reset();
        QCOMPARE(ScanDecodeDiag::decoder(), QStringLiteral("-"));
        QCOMPARE(ScanDecodeDiag::frames(), 0);
        QVERIFY(!ScanDecodeDiag::decoded());
    }

private:
    std::optional<ScanTestEnvironment> _env;
};

TOVRA_TEST(ControlNoCameraBoxTest)
#include "control_no_camera_box_test.moc"

#include "support/camera_frames.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/scan/control_no_camera_box.h"
#include "ui/scan/frame_fed_camera_scanner.h"
#include "ui/scan/scan_decode_diag.h"
#include "ui/scan/scan_test_environment.h"
#include "ui/scan/scan_test_window.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

const QString kCameraBadge = QString::fromStdString(kBadgePayload);

QImage labelFrame(ZXing::BarcodeFormat format, const QString& text)
{
    return renderCameraFrame(QSize(1280, 720), {{format, text.toStdString(), QPointF(640, 360), 4, 2}});
}

// A box on the frame-fed camera, fed one frame after another at a camera's pace.
struct DecodingScene {
    ScanTestWindow window;
    QPointer<ControlNoCameraBox> box;
    FrameFedCameraScanner& camera;
    QPointer<FrameFedCameraController> session;
    QStringList codes;
    int timeouts = 0;
    int errors = 0;
    QImage frame;
    QTimer pace;

    DecodingScene(FrameFedCameraScanner& scanner, const QList<BarcodeSymbology>& symbologies)
        : camera(scanner)
    {
        box = new ControlNoCameraBox(240, QStringLiteral("align_barcode_red_line"), symbologies, &window);
        window.column()->addWidget(box);
        QObject::connect(box, &ControlNoCameraBox::codeScanned, box, [this](const QString& code) { codes << code; });
        QObject::connect(box, &ControlNoCameraBox::timedOut, box, [this] { ++timeouts; });
        QObject::connect(box, &ControlNoCameraBox::cameraFailed, box, [this] { ++errors; });
        QObject::connect(&pace, &QTimer::timeout, &pace, [this] {
            if (session) {
                session->feed(frame);
            }
        });
        window.show();
    }

    [[nodiscard]] bool startFeeding(const QImage& first)
    {
        if (!QTest::qWaitFor([this] { return camera.current() != nullptr; })) {
            return false;
        }
        session = camera.current();
        frame = first;
        pace.start(33);
        return true;
    }

    int outcomes() const { return int(codes.size()) + timeouts + errors; }

    // The colour of the picture area just inside its top-left corner.
    QColor pictureColour()
    {
        const QWidget* area = box->findChild<QWidget*>(QStringLiteral("cameraPicture"));
        const QImage shot = box->grab().toImage();
        return shot.pixelColor(area->geometry().topLeft() + QPoint(30, 12));
    }
};

} // namespace

class CameraBoxDecodingTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        _env.emplace();
        _camera = &FrameFedCameraScanner::install();
    }
    void cleanup() { _env.reset(); }

    void pictureShownThenTheFirstCodeTakenAndLaterFramesIgnored()
    {
        DecodingScene scene(*_camera, kLabelSymbologies);
        QVERIFY(scene.startFeeding(renderCameraFrame(QSize(1280, 720))));
        QTRY_VERIFY(ScanDecodeDiag::frames() >= 2);
        QCOMPARE(scene.outcomes(), 0);
        // The frame's grey background, not the black of an empty picture area.
        QTRY_VERIFY(scene.pictureColour().lightness() > 40);
        saveScreenshot(scene.window, QStringLiteral("scan_camera_box_live_frame.png"));

        scene.frame = labelFrame(ZXing::BarcodeFormat::Code128, QStringLiteral("JC20261020-001"));
        QTRY_COMPARE(scene.codes, QStringList{QStringLiteral("JC20261020-001")});
        QVERIFY(ScanDecodeDiag::decoded());
        scene.frame = labelFrame(ZXing::BarcodeFormat::Code128, QStringLiteral("JC20261020-002"));
        QTest::qWait(400); // no second code follows
        QCOMPARE(scene.codes, QStringList{QStringLiteral("JC20261020-001")});
        QCOMPARE(scene.outcomes(), 1);
        // The session was released before the code was handed on.
        QVERIFY(!scene.session || scene.session->disposed());
    }

    void badgeOnlyBoxPassesOverALabelAndReadsTheBadge()
    {
        DecodingScene scene(*_camera, kBadgeSymbologies);
        QVERIFY(scene.startFeeding(labelFrame(ZXing::BarcodeFormat::Code128, QStringLiteral("JC20261020-001"))));
        QTRY_VERIFY(ScanDecodeDiag::frames() >= 3);
        QCOMPARE(scene.outcomes(), 0);
        scene.frame = labelFrame(ZXing::BarcodeFormat::QRCode, kCameraBadge);
        QTRY_COMPARE(scene.codes, QStringList{kCameraBadge});
    }

    // The wait for a first code is not restarted by the frames that keep coming and analysed
    // without a code: it ends once. The wait is doubled until frames were analysed during it,
    // as a decode takes what the machine gives it (its figure is in scripts/bench).
    void noCodeInTimeEndsWithTheTimeoutWhileFramesKeepComing()
    {
        int analysed = 0;
        for (int timeoutMs = 600; analysed < 2 && timeoutMs <= 600 * 64; timeoutMs *= 2) {
            ControlNoCameraBox::setFirstCodeTimeoutMsForTests(timeoutMs);
            ScanDecodeDiag::reset();
            {
                DecodingScene scene(*_camera, kLabelSymbologies);
                QVERIFY(scene.startFeeding(renderCameraFrame(QSize(1280, 720))));
                QTRY_VERIFY_WITH_TIMEOUT(scene.timeouts == 1, timeoutMs * 4);
                analysed = ScanDecodeDiag::frames();
                QTest::qWait(300); // no second outcome follows
                QCOMPARE(scene.outcomes(), 1);
                QVERIFY(!ScanDecodeDiag::decoded());
                // The released session analyses nothing more.
                QCOMPARE(ScanDecodeDiag::frames(), analysed);
            }
            // The next round's session is not mistaken for this one.
            QTRY_VERIFY(!_camera->current());
        }
        QVERIFY2(analysed >= 2, "no wait long enough for two frames to be analysed");
    }

private:
    std::optional<ScanTestEnvironment> _env;
    FrameFedCameraScanner* _camera = nullptr;
};

TOVRA_TEST(CameraBoxDecodingTest)
#include "camera_box_decoding_test.moc"

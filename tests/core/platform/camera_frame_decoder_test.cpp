#include "core/platform/camera_frame_decoder.h"
#include "support/camera_frames.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(ZXing::BarcodeFormat)

namespace {

const QSize k720p(1280, 720);

QStringList texts(const QList<DetectedBarcode>& barcodes)
{
    QStringList result;
    for (const DetectedBarcode& barcode : barcodes) {
        result << barcode.rawValue.value_or(QStringLiteral("<none>"));
    }
    return result;
}

QStringList decoded(const QImage& frame, const QList<BarcodeSymbology>& symbologies)
{
    return texts(decodeCameraFrame(frame, symbologies));
}

} // namespace

class CameraFrameDecoderTest : public QObject {
    Q_OBJECT
private slots:
    void badgeQrReadsInABadgeOnlySession()
    {
        QCOMPARE(kBadgePayload.size(), std::size_t(52));
        const QImage frame =
            renderCameraFrame(k720p, {{ZXing::BarcodeFormat::QRCode, kBadgePayload, QPointF(600, 380), 5}});
        QCOMPARE(decoded(frame, kBadgeSymbologies), QStringList{QString::fromStdString(kBadgePayload)});
    }

    // Each label kind a control-number session reads, and the badge-only session that ignores it.
    void everySymbologyOfAControlNumberSession_data()
    {
        QTest::addColumn<ZXing::BarcodeFormat>("format");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("read");
        QTest::newRow("Code 128") << ZXing::BarcodeFormat::Code128 << "JC20261020-001"
                                  << "JC20261020-001";
        QTest::newRow("Code 39") << ZXing::BarcodeFormat::Code39 << "JC2026-001"
                                 << "JC2026-001";
        QTest::newRow("Code 93") << ZXing::BarcodeFormat::Code93 << "JC2026-001"
                                 << "JC2026-001";
        QTest::newRow("Codabar") << ZXing::BarcodeFormat::Codabar << "A20261020B"
                                 << "20261020";
        QTest::newRow("EAN-13") << ZXing::BarcodeFormat::EAN13 << "4711234567899"
                                << "4711234567899";
        QTest::newRow("EAN-8") << ZXing::BarcodeFormat::EAN8 << "96385074"
                               << "96385074";
        QTest::newRow("UPC-A") << ZXing::BarcodeFormat::UPCA << "036000291452"
                               << "036000291452";
        QTest::newRow("UPC-E") << ZXing::BarcodeFormat::UPCE << "01234565"
                               << "01234565";
        QTest::newRow("QR") << ZXing::BarcodeFormat::QRCode << "TOVRAMACHINE1:CNC-07"
                            << "TOVRAMACHINE1:CNC-07";
    }
    void everySymbologyOfAControlNumberSession()
    {
        QFETCH(ZXing::BarcodeFormat, format);
        QFETCH(QString, printed);
        QFETCH(QString, read);
        const QImage frame = renderCameraFrame(k720p, {{format, printed.toStdString(), QPointF(640, 360), 4, 2}});
        QCOMPARE(decoded(frame, kLabelSymbologies), QStringList{read});
        const bool qr = format == ZXing::BarcodeFormat::QRCode;
        QCOMPARE(decoded(frame, kBadgeSymbologies), qr ? QStringList{read} : QStringList());
    }

    // Far symbols are read from the frame itself, near ones also from its half-size copy. (The
    // reader's own downscaling would abort the process on the near Code 128.)
    void nearAndFarSymbols_data()
    {
        QTest::addColumn<ZXing::BarcodeFormat>("format");
        QTest::addColumn<double>("modulePx");
        QTest::newRow("far Code 128") << ZXing::BarcodeFormat::Code128 << 3.0;
        QTest::newRow("near Code 128") << ZXing::BarcodeFormat::Code128 << 6.0;
        QTest::newRow("far QR") << ZXing::BarcodeFormat::QRCode << 3.0;
        QTest::newRow("near QR") << ZXing::BarcodeFormat::QRCode << 22.0;
    }
    void nearAndFarSymbols()
    {
        QFETCH(ZXing::BarcodeFormat, format);
        QFETCH(double, modulePx);
        const QImage frame = renderCameraFrame(k720p, {{format, "JC20261020-001", QPointF(640, 360), modulePx, 1}});
        QCOMPARE(decoded(frame, kLabelSymbologies), QStringList{QStringLiteral("JC20261020-001")});
    }

    void twoSymbolsInOneFrameAreBothReported()
    {
        const QImage frame =
            renderCameraFrame(k720p,
                              {{ZXing::BarcodeFormat::QRCode, "TOVRAMACHINE1:LATHE-2", QPointF(280, 360), 5},
                               {ZXing::BarcodeFormat::Code128, "JC20261020-001", QPointF(880, 360), 4, 1}});
        QStringList found = decoded(frame, kLabelSymbologies);
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (QStringList{QStringLiteral("JC20261020-001"), QStringLiteral("TOVRAMACHINE1:LATHE-2")}));
    }

    void frameWithoutSymbolsReportsNothing()
    {
        QVERIFY(decodeCameraFrame(renderCameraFrame(k720p), kLabelSymbologies).isEmpty());
        QVERIFY(decodeCameraFrame(QImage(), kLabelSymbologies).isEmpty());
        // No symbology asked for means none read, not every one.
        const QImage frame =
            renderCameraFrame(k720p, {{ZXing::BarcodeFormat::Code128, "JC20261020-001", QPointF(640, 360), 3}});
        QVERIFY(decodeCameraFrame(frame, {}).isEmpty());
    }

    // A full-HD frame is decoded from its grey copy at 1280 × 720.
    void bigFramesAreDecodedFromASmallerGreyCopy()
    {
        const QImage frame = renderCameraFrame(
            QSize(1920, 1080), {{ZXing::BarcodeFormat::Code128, "JC20261020-001", QPointF(960, 540), 6, 1}});
        const QImage analysed = cameraAnalysisImage(frame);
        QCOMPARE(analysed.format(), QImage::Format_Grayscale8);
        QCOMPARE(analysed.size(), QSize(1280, 720));
        QCOMPARE(cameraAnalysisImage(QImage(720, 1600, QImage::Format_RGB32)).size(), QSize(576, 1280));
        QCOMPARE(cameraAnalysisImage(QImage(640, 480, QImage::Format_RGB32)).size(), QSize(640, 480));
        QCOMPARE(decoded(frame, kLabelSymbologies), QStringList{QStringLiteral("JC20261020-001")});
    }
};

TOVRA_TEST(CameraFrameDecoderTest)
#include "camera_frame_decoder_test.moc"

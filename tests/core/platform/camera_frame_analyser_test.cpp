#include "core/platform/camera_frame_analyser.h"
#include "support/camera_frames.h"
#include "support/test_registry.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Counts the decodes a decoder runs and how many ran at once; each takes `durationMs`, or with
// -1 until the test opens the gate.
struct DecodeCounter {
    std::atomic<int> started = 0;
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::atomic<bool> offTheCallersThread = true;

    CameraFrameAnalyser::Decoder decoder(int durationMs, QThread* callersThread)
    {
        return [this, durationMs, callersThread](const QImage& frame) {
            if (QThread::currentThread() == callersThread) {
                offTheCallersThread = false;
            }
            ++started;
            const int now = ++running;
            int most = mostAtOnce;
            while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
            }
            if (durationMs < 0) {
                gate.acquire();
            } else {
                QThread::msleep(durationMs);
            }
            --running;
            return QList<DetectedBarcode>{DetectedBarcode{QString::number(frame.width()), std::nullopt}};
        };
    }

    // Lets one decode of a decoder of duration -1 end.
    QSemaphore gate;
};

QImage plainFrame(int width = 320)
{
    QImage frame(width, 240, QImage::Format_RGB32);
    frame.fill(Qt::gray);
    return frame;
}

} // namespace

class CameraFrameAnalyserTest : public QObject {
    Q_OBJECT
private slots:
    void thirtyFramesAtOnceStartOneDecode()
    {
        auto counter = std::make_shared<DecodeCounter>();
        CameraFrameAnalyser analyser(counter->decoder(50, QThread::currentThread()));
        QSignalSpy analysed(&analyser, &CameraFrameAnalyser::analysed);
        int taken = 0;
        for (int i = 0; i < 30; ++i) {
            taken += analyser.offer(plainFrame(100 + i)) ? 1 : 0;
        }
        QCOMPARE(taken, 1);
        QVERIFY(analysed.wait(scaledWaitMs(2000)));
        QTest::qWait(150); // no second decode follows
        QCOMPARE(counter->started.load(), 1);
        QCOMPARE(analysed.size(), 1);
        // The first frame offered is the one analysed, and the result comes back here.
        QCOMPARE(texts(analysed.first().first().value<QList<DetectedBarcode>>()), QStringList{QStringLiteral("100")});
        QVERIFY(counter->offTheCallersThread);
    }

    // Frames arriving at a camera's pace while a long decode runs are dropped rather than queued,
    // and never two decodes at once. The test drives the clock.
    void framesDuringADecodeAreDropped()
    {
        auto counter = std::make_shared<DecodeCounter>();
        qint64 nowMs = 0;
        CameraFrameAnalyser analyser(counter->decoder(-1, QThread::currentThread()), [&nowMs] { return nowMs; });
        QSignalSpy analysed(&analyser, &CameraFrameAnalyser::analysed);
        QVERIFY(analyser.offer(plainFrame()));
        QTRY_COMPARE(counter->running.load(), 1);
        for (int frame = 0; frame < 30; ++frame) {
            nowMs += 33;
            QVERIFY(!analyser.offer(plainFrame()));
            QCoreApplication::processEvents();
        }
        counter->gate.release();
        QTRY_COMPARE(analysed.size(), 1);
        nowMs += 33;
        QVERIFY(analyser.offer(plainFrame()));
        counter->gate.release();
        QTRY_COMPARE(analysed.size(), 2);
        QCOMPARE(counter->started.load(), 2);
        QCOMPARE(counter->mostAtOnce.load(), 1);
    }

    // Fast decodes still run ten a second, not at the camera's thirty frames a second.
    void fastDecodesAreLimitedToTenASecond()
    {
        auto counter = std::make_shared<DecodeCounter>();
        qint64 nowMs = 0;
        CameraFrameAnalyser analyser(counter->decoder(0, QThread::currentThread()), [&nowMs] { return nowMs; });
        QSignalSpy analysed(&analyser, &CameraFrameAnalyser::analysed);
        int taken = 0;
        for (int frame = 0; frame < 30; ++frame) {
            nowMs = frame * 1000 / 30;
            if (analyser.offer(plainFrame())) {
                ++taken;
                // Done before the next frame, as a fast decode is.
                QTRY_COMPARE(analysed.size(), taken);
            }
        }
        QCOMPARE(taken, 10);
        QCOMPARE(counter->started.load(), 10);
        // Not one millisecond early: the last began at 900 ms.
        nowMs = 900 + CameraFrameAnalyser::kMinIntervalMs - 1;
        QVERIFY(!analyser.offer(plainFrame()));
        ++nowMs;
        QVERIFY(analyser.offer(plainFrame()));
        QTRY_COMPARE(analysed.size(), taken + 1);
    }

    void nothingIsReportedAfterDispose()
    {
        auto counter = std::make_shared<DecodeCounter>();
        CameraFrameAnalyser analyser(counter->decoder(100, QThread::currentThread()));
        QSignalSpy analysed(&analyser, &CameraFrameAnalyser::analysed);
        QVERIFY(analyser.offer(plainFrame()));
        analyser.dispose();
        QTRY_COMPARE(counter->started.load(), 1);
        QTRY_COMPARE(counter->running.load(), 0);
        QTest::qWait(150); // the ended decode reports nothing
        QVERIFY(!analyser.offer(plainFrame()));
        QTest::qWait(150); // nor does the refused frame start one
        QCOMPARE(analysed.size(), 0);
        QCOMPARE(counter->started.load(), 1);
    }

    // Deleting the analyser while a decode runs: the decode ends unseen, nothing crashes.
    void deletedWhileDecoding()
    {
        auto counter = std::make_shared<DecodeCounter>();
        auto analyser = std::make_unique<CameraFrameAnalyser>(counter->decoder(100, QThread::currentThread()));
        QVERIFY(analyser->offer(plainFrame()));
        QTRY_COMPARE(counter->running.load(), 1);
        analyser.reset();
        QTRY_COMPARE(counter->running.load(), 0);
        QTest::qWait(50); // nothing is delivered to the gone analyser
    }

    void theRealDecoderReadsTheSessionsSymbologies()
    {
        CameraFrameAnalyser analyser(QList<BarcodeSymbology>{BarcodeSymbology::code128});
        QSignalSpy analysed(&analyser, &CameraFrameAnalyser::analysed);
        const QImage frame = renderCameraFrame(
            QSize(1280, 720), {{ZXing::BarcodeFormat::Code128, "JC20261020-001", QPointF(640, 360), 4, 2}});
        QVERIFY(analyser.offer(frame));
        QVERIFY(analysed.wait(scaledWaitMs(5000)));
        QCOMPARE(texts(analysed.first().first().value<QList<DetectedBarcode>>()),
                 QStringList{QStringLiteral("JC20261020-001")});
    }

private:
    static QStringList texts(const QList<DetectedBarcode>& barcodes)
    {
        QStringList result;
        for (const DetectedBarcode& barcode : barcodes) {
            result << barcode.rawValue.value_or(QString());
        }
        return result;
    }
};

TOVRA_TEST(CameraFrameAnalyserTest)
#include "camera_frame_analyser_test.moc"

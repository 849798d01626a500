#include "core/platform/camera_frame_converter.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A frame whose conversion waits until it is let go, and says on which thread it ran.
struct HeldFrame {
    std::atomic<bool> released = false;
    std::atomic<bool> ran = false;
    std::atomic<QThread*> thread = nullptr;

    CameraFrame frame(int width)
    {
        return [this, width] {
            thread = QThread::currentThread();
            ran = true;
            // Bounded, so that a conversion run on the caller's thread fails the test instead of
            // hanging it.
            for (int waited = 0; !released && waited < 3000; ++waited) {
                QThread::msleep(1);
            }
            QImage picture(width, 10, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            return picture;
        };
    }
};

} // namespace

class CameraFrameConverterTest : public QObject {
    Q_OBJECT
private slots:
    // Frames that come while one is converted are dropped; the converted one comes back here,
    // converted on a worker; the next frame is taken again.
    void oneFrameAtATimeOffTheUiThread()
    {
        auto held = std::make_shared<HeldFrame>();
        auto later = std::make_shared<HeldFrame>();
        later->released = true;
        CameraFrameConverter converter;
        QSignalSpy converted(&converter, &CameraFrameConverter::converted);
        QVERIFY(converter.offer(held->frame(100)));
        QVERIFY(!converter.offer(later->frame(200)));
        QVERIFY(!converter.offer(later->frame(300)));
        QTRY_VERIFY(held->ran);
        QTest::qWait(20); // nothing is reported while it is held
        QVERIFY(converted.isEmpty());

        held->released = true;
        QVERIFY(converted.wait(scaledWaitMs(2000)));
        QCOMPARE(converted.size(), 1);
        QCOMPARE(converted.first().first().value<QImage>().width(), 100);
        QVERIFY(held->thread != QThread::currentThread());
        QVERIFY(!later->ran);

        // A quick conversion may be back before offer() returns.
        QVERIFY(converter.offer(later->frame(400)));
        QTRY_COMPARE(converted.size(), 2);
        QCOMPARE(converted.last().first().value<QImage>().width(), 400);
    }

    // After disposal nothing is taken, and a conversion in flight is not reported.
    void nothingAfterDisposal()
    {
        auto held = std::make_shared<HeldFrame>();
        CameraFrameConverter converter;
        QSignalSpy converted(&converter, &CameraFrameConverter::converted);
        QVERIFY(converter.offer(held->frame(100)));
        QTRY_VERIFY(held->ran);
        converter.dispose();
        held->released = true;
        QTest::qWait(100); // the ended conversion reports nothing
        QVERIFY(converted.isEmpty());
        auto next = std::make_shared<HeldFrame>();
        next->released = true;
        QVERIFY(!converter.offer(next->frame(200)));
    }

    // A frame that cannot be converted is skipped, and the converter takes the next one.
    void aFailedConversionIsSkipped()
    {
        CameraFrameConverter converter;
        QSignalSpy converted(&converter, &CameraFrameConverter::converted);
        // Offered until taken: each of these must free the converter again.
        const auto offerUntilTaken = [&converter](const CameraFrame& frame) {
            return QTest::qWaitFor([&] { return converter.offer(frame); }, 2000);
        };
        QVERIFY(offerUntilTaken([] { return QImage(); }));
        QVERIFY(offerUntilTaken([]() -> QImage { throw std::runtime_error("unreadable frame"); }));
        QImage good(50, 10, QImage::Format_RGB32);
        good.fill(Qt::gray);
        QVERIFY(offerUntilTaken([good] { return good; }));
        QTRY_COMPARE(converted.size(), 1);
        QCOMPARE(converted.first().first().value<QImage>().width(), 50);
    }
};

TOVRA_TEST(CameraFrameConverterTest)
#include "camera_frame_converter_test.moc"

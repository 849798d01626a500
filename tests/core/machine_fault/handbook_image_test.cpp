/*
 * Feeds encoded photos to prepareHandbookImage and looks at what comes back: a PNG shrunk to fit,
 * or nothing. The helpers build the inputs in memory, so no image files are needed; two of them
 * patch bytes into a valid encoding to get an EXIF turn or an enormous declared size. Each test
 * waits for the task through awaitTask, and the last one also holds the workers to make the time
 * limit run out.
 */
#include "core/machine_fault/handbook_image.h"
#include "support/await.h"
#include "support/held_workers.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// If Qt has no writer for the format, the save fails and the result stays empty, which the caller
// has to check.
QByteArray encoded(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose EXIF says: turn a quarter clockwise to show it.
QByteArray turnedJpeg(int width, int height)
{
    const QByteArray plain = encoded(width, height, "JPEG");
    // Lengths are passed explicitly because the data contains zero bytes that would end a C
    // string. It is a big-endian TIFF header, then one directory entry: tag 0x0112 (orientation),
    // type 3 (short), count 1, value 6.
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08", 8) + QByteArray("\0\x01", 2)
        + QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker: 6 + 26 bytes of payload
    // give 34, stored high byte first.
    const int length = static_cast<int>(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>(length >> 8));
    segment.append(static_cast<char>(length & 0xFF));
    segment.append(payload);
    // The segment goes right after the two-byte start-of-image marker.
    return plain.left(2) + segment + plain.mid(2);
}

// A PNG header that declares far more pixels than any photo, with no pixels behind it.
QByteArray hugeDeclaredPng()
{
    QByteArray png = encoded(1, 1, "PNG");
    // IHDR's width and height follow the signature, the chunk length and the type.
    const char huge[8] = {0, 1, static_cast<char>(0x86), static_cast<char>(0xA0),
                          0, 1, static_cast<char>(0x86), static_cast<char>(0xA0)};
    // The offset is 8 + 4 + 4 bytes. Each side becomes 0x000186A0, or 100000 pixels, so the header
    // announces 10^10 pixels.
    png.replace(16, 8, QByteArray(huge, 8));
    return png;
}

// Data that can't be decoded gives 0 x 0, so a comparison with a real size fails.
QSize sizeOfPng(const QByteArray& png)
{
    QImage image;
    image.loadFromData(png, "PNG");
    return image.size();
}

} // namespace

class HandbookImageTest : public QObject {
    Q_OBJECT

private slots:
    void photosShrinkIntoTheBox_data()
    {
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<int>("width");
        // A list, because 900 * 550 / 1200 is 412.5 and either rounding is accepted.
        QTest::addColumn<QList<int>>("heights");
        QTest::newRow("tall") << encoded(400, 2000, "PNG") << 100 << QList<int>{500};
        QTest::newRow("wide") << encoded(1200, 900, "JPEG") << 550 << QList<int>{412, 413};
        QTest::newRow("small kept") << encoded(300, 200, "JPEG") << 300 << QList<int>{200};
        QTest::newRow("WebP") << encoded(1100, 200, "WEBP") << 550 << QList<int>{100};
        // Turned, the photo is 200 x 1000 and shrinks to 100 x 500; if the turn were ignored it
        // would come out 550 wide.
        QTest::newRow("EXIF turned") << turnedJpeg(1000, 200) << 100 << QList<int>{500};
    }
    void photosShrinkIntoTheBox()
    {
        QFETCH(QByteArray, photo);
        QFETCH(int, width);
        QFETCH(QList<int>, heights);
        // Stops here when a photo could not be encoded, for example without a WebP plugin, rather
        // than blaming the code under test.
        QVERIFY(!photo.isEmpty());
        const std::optional<HandbookImage> prepared = awaitTask(prepareHandbookImage(photo));
        QVERIFY(prepared);
        QVERIFY(prepared->bytes.startsWith("\x89PNG"));
        QCOMPARE(prepared->width, width);
        QVERIFY2(heights.contains(prepared->height), qPrintable(QString::number(prepared->height)));
        QCOMPARE(sizeOfPng(prepared->bytes), QSize(prepared->width, prepared->height));
    }

    void unusablePhotosGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("photo");
        QByteArray noise(4096, '\0');
        // The fixed seed gives the same bytes on every run.
        QRandomGenerator generator(7);
        for (char& byte : noise) {
            byte = static_cast<char>(generator.bounded(256));
        }
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("random") << noise;
        QTest::newRow("huge declared size") << hugeDeclaredPng();
        // 60 bytes still hold the signature and the whole IHDR chunk, so the size is readable
        // while the pixel data is incomplete.
        QTest::newRow("cut off") << encoded(300, 200, "PNG").left(60);
    }
    void unusablePhotosGiveNothing()
    {
        QFETCH(QByteArray, photo);
        QVERIFY(!awaitTask(prepareHandbookImage(photo)));
    }

    // The limit ends the wait, not the decode: with every worker held the decode has not even
    // begun when nothing comes back.
    void aSlowDecodeIsDroppedAtTheLimit()
    {
        const QByteArray large = encoded(3000, 3000, "PNG");
        {
            // Scoped to this block, since the call after it needs a free worker to decode.
            HeldWorkers workers;
            QVERIFY(!awaitTask(prepareHandbookImage(large, 1ms)));
        }
        // The same photo with time enough comes out.
        QVERIFY(awaitTask(prepareHandbookImage(large)));
    }
};

TOVRA_TEST(HandbookImageTest)
#include "handbook_image_test.moc"

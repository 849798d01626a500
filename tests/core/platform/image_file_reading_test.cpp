/*
 * Checks two steps of loading an image file: reading its bytes under a size limit, then decoding
 * them scaled to fit a box. The reading tests use files in a temporary folder, while the decoding
 * tests encode a generated picture in memory, so no sample images are needed. Three outcomes are
 * kept apart: an oversized file gives an empty optional, a missing one throws, and undecodable
 * bytes give a null image.
 */
#include "core/platform/bounded_file_read.h"
#include "core/platform/fitted_image_decode.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The result of save() is dropped, so a format Qt cannot write shows up only as unusable bytes;
// callers check the format first.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage twoColours(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            image.setPixel(x, y, qRgb(0x21, 0x96, 0xF3));
        }
    }
    return image;
}

} // namespace

class ImageFileReadingTest : public QObject {
    Q_OBJECT
private slots:
    void fileIsMeasuredBeforeItIsRead_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << qint64(15728640) << true;
        QTest::newRow("one byte more") << qint64(15728641) << false;
        QTest::newRow("empty") << qint64(0) << true;
    }
    void fileIsMeasuredBeforeItIsRead()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("單據 1.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the length without writing content; only the size matters here.
        QVERIFY(file.resize(size));
        file.close();
        const std::optional<QByteArray> bytes = readFileUpTo(path, 15728640);
        // An empty file still yields an engaged optional holding zero bytes.
        QCOMPARE(bool(bytes), read);
        if (read) {
            QCOMPARE(bytes->size(), size);
        }
    }

    void missingFileFails()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readFileUpTo(dir.filePath(QStringLiteral("gone.png")), 100));
    }

    void picturesDecodeFittedIntoTheBounds_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("png");
        QTest::newRow("jpeg") << QByteArray("jpeg");
        QTest::newRow("webp") << QByteArray("webp");
    }
    void picturesDecodeFittedIntoTheBounds()
    {
        QFETCH(QByteArray, format);
        QVERIFY2(QImageWriter::supportedImageFormats().contains(format),
                 "Qt's image format plugins are missing (scripts/setup installs them)");
        const QByteArray bytes = encoded(twoColours(QSize(800, 400)), format.constData());
        const QImage fitted = decodeImageFitted(bytes, QSize(300, 300));
        // The width decides: 300 / 800 = 0.375, and 400 × 0.375 = 150.
        QCOMPARE(fitted.size(), QSize(300, 150));
        const QColor left(fitted.pixel(40, 75));
        // The tolerances allow for lossy formats. White would pass the blue check (255 − 243 =
        // 12), so the red limit is what rules it out.
        QVERIFY2(qAbs(left.blue() - 0xF3) < 24 && left.red() < 60, qPrintable(left.name()));

        // A smaller picture keeps its size.
        QCOMPARE(decodeImageFitted(bytes, QSize(1600, 800)).size(), QSize(800, 400));
    }

    void bytesThatAreNoPictureGiveANullImage()
    {
        // Starts like a JPEG, so a matching signature alone must not count as a picture.
        QVERIFY(decodeImageFitted(QByteArray("\xFF\xD8\xFF not really"), QSize(100, 100)).isNull());
    }
};

TOVRA_TEST(ImageFileReadingTest)
#include "image_file_reading_test.moc"

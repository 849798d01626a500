/*
 * Checks how a picked photo is accepted or refused, both as bytes in memory and as a file on disk,
 * and how its names and size text are made. Small builders produce byte arrays with a real image
 * signature and zero filling, enough for a type check that looks at the first bytes. Refusals are
 * compared as text keys, an empty key in the tables meaning that the photo passes. The type found
 * in the bytes then decides the MIME type and the extension of the upload name.
 */
#include "core/machine_fault/machine_fault_photo_check.h"
#include "core/machine_fault/machine_fault_photo_file.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Three bytes replace three, so from size 3 upwards the array keeps exactly the requested length.
// The tests at the size limit depend on that.
QByteArray jpegOf(qsizetype size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, 3, QByteArray("\xFF\xD8\xFF", 3));
    return bytes;
}

// Carries the eight-byte PNG signature; the rest is zero and would not decode as a picture.
QByteArray pngOf(qsizetype size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, 8, QByteArray("\x89PNG\r\n\x1A\n", 8));
    return bytes;
}

// Builds a RIFF container whose bytes 8 to 11 hold the format, the part that tells WebP from WAVE.
QByteArray riffOf(const char* format)
{
    // The explicit length 8 is needed because the size field contains zero bytes. Without it the
    // array would end after \x10 and the format would sit at the wrong offset.
    QByteArray bytes = QByteArray("RIFF\x10\0\0\0", 8) + QByteArray(format) + QByteArray(8, '\0');
    return bytes;
}

} // namespace

class MachineFaultPhotoCheckTest : public QObject {
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // "" when it passes
        QTest::addColumn<QString>("mime");
        QTest::newRow("empty") << QByteArray() << "a.jpg"
                               << "machine_fault_photo_empty"
                               << "";
        // The byte matches the start of a JPEG signature, but one byte is too short to prove the
        // type.
        QTest::newRow("one byte") << QByteArray("\xFF") << "a.jpg"
                                  << "machine_fault_photo_invalid"
                                  << "";
        // The limit is inclusive: 8 × 1024 × 1024 = 8388608 bytes still pass.
        QTest::newRow("8 MiB passes") << jpegOf(8388608) << "a.jpg"
                                      << ""
                                      << "image/jpeg";
        // The name .bmp would be refused as well, so this row also fixes the order: size is tested
        // before the extension.
        QTest::newRow("one byte more") << jpegOf(8388609) << "a.bmp"
                                       << "machine_fault_photo_too_large"
                                       << "";
        QTest::newRow("RIFF but WAVE") << riffOf("WAVE") << "a.webp"
                                       << "machine_fault_photo_invalid"
                                       << "";
        QTest::newRow("WebP") << riffOf("WEBP") << "a.WEBP"
                              << ""
                              << "image/webp";
        // The bytes are a PNG, so it is the foreign extension alone that causes the refusal.
        QTest::newRow("PNG named .bmp") << pngOf(64) << "a.bmp"
                                        << "machine_fault_photo_invalid"
                                        << "";
        // A missing extension is no foreign extension; the type comes from the bytes.
        QTest::newRow("PNG without extension") << pngOf(64) << "scan"
                                               << ""
                                               << "image/png";
        QTest::newRow("name ending in a dot") << pngOf(64) << "scan."
                                              << ""
                                              << "image/png";
        // The extension has to be an accepted one but need not match the content. The MIME type
        // follows the bytes.
        QTest::newRow("JPEG named .png") << jpegOf(64) << "a.png"
                                         << ""
                                         << "image/jpeg";
        QTest::newRow("text") << QByteArray("hello, world!") << "a.jpg"
                              << "machine_fault_photo_invalid"
                              << "";
    }
    void validation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(QString, mime);
        QStringList reported;
        // The callback gathers the refusal keys, so the test proves exactly one report for a
        // refusal and none for a photo that passes.
        const std::optional<MachineFaultPickedPhoto> photo = machineFaultValidatePickedPhoto(
            bytes, [&reported](const QString& key) { reported.append(key); }, name);
        QCOMPARE(photo.has_value(), refusal.isEmpty());
        QCOMPARE(reported, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (photo) {
            QCOMPARE(photo->mime, mime);
            QCOMPARE(photo->bytes, bytes);
        }
    }

    void emptyNameGetsTheTypesName()
    {
        // A name of blanks is replaced by "photo" plus the extension of the detected type.
        const auto photo = machineFaultValidatePickedPhoto(
            pngOf(20), [](const QString&) {}, QStringLiteral("  "));
        QVERIFY(photo);
        QCOMPARE(photo->displayName, QStringLiteral("photo.png"));
        QCOMPARE(photo->safeUploadName, QStringLiteral("photo.png"));
        QCOMPARE(photo->ext(), QStringLiteral("png"));
    }

    void extension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("upper case") << "A.JPG"
                                    << "jpg";
        // The dot in v1.2 belongs to a folder. Only the part after the last slash or backslash
        // counts, and "scan" has no extension.
        QTest::newRow("windows folder with a dot") << "C:\\v1.2\\scan"
                                                   << "";
        QTest::newRow("unix folder with a dot") << "/tmp/v1.2/scan"
                                                << "";
        QTest::newRow("trailing dot") << "scan."
                                      << "";
        // The name is trimmed, the text after the last dot is taken and then put in lower case: "
        // a.b.WebP " gives "webp".
        QTest::newRow("two dots") << " a.b.WebP "
                                  << "webp";
    }
    void extension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(machineFaultPhotoExt(name), extension);
    }

    void safeUploadName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("safe");
        // The folder goes first, leaving "故障 1.PNG". The run of two Chinese characters and a blank
        // becomes a single underscore, and the extension is written from the MIME type, giving
        // "_1.png".
        QTest::newRow("windows path, Chinese") << "C:\\照片\\故障 1.PNG"
                                               << "image/png"
                                               << "_1.png";
        // Nothing stands before the dot, so the stem falls back to "photo".
        QTest::newRow("extension only") << ".jpg"
                                        << "image/jpeg"
                                        << "photo.jpg";
        QTest::newRow("dots kept") << "a.b.c.png"
                                   << "image/png"
                                   << "a.b.c.png";
        QTest::newRow("empty") << ""
                               << "image/png"
                               << "photo.png";
        QTest::newRow("type decides the extension") << "shot.png"
                                                    << "image/jpeg"
                                                    << "shot.jpg";
        // A type without a known extension gets "bin" rather than no extension.
        QTest::newRow("unknown type") << "shot"
                                      << "image/gif"
                                      << "shot.bin";
        // What remains after the folder is "..", which must not survive as a name, so the fallback
        // is used.
        QTest::newRow("dot dot") << "x/.."
                                 << "image/png"
                                 << "photo.png";
        QTest::newRow("no folder reaches the server") << "../../etc/passwd"
                                                      << "image/png"
                                                      << "passwd.png";
    }
    void safeUploadName()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(QString, safe);
        QCOMPARE(machineFaultSafeUploadFilename(name, mime), safe);
    }

    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("512") << qint64(512) << "512 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        // The unit is chosen before rounding. 1048575 is below 1048576 and stays in KB, where
        // 1023.999 rounds to 1024.0.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.00 MB";
        QTest::newRow("8 MiB") << qint64(8388608) << "8.00 MB";
    }
    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(machineFaultFormatFileSize(bytes), text);
    }

    void fileIsCheckedBeforeItIsRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty file") << QByteArray() << "a.png"
                                    << "machine_fault_photo_empty";
        QTest::newRow("too large") << jpegOf(8388609) << "a.jpg"
                                   << "machine_fault_photo_too_large";
        QTest::newRow("not an image") << QByteArray(64, 'x') << "a.jpg"
                                      << "machine_fault_photo_invalid";
        QTest::newRow("foreign extension") << pngOf(64) << "a.gif"
                                           << "machine_fault_photo_invalid";
        QTest::newRow("a photo") << pngOf(1536) << "故障 a.png"
                                 << "";
    }
    // Writes each content to a temporary file and reads it back through the file reader. A result
    // carries either a refusal key or a photo, not both.
    void fileIsCheckedBeforeItIsRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes; otherwise the reader could see a shorter file than
        // the row describes.
        file.close();
        const MachineFaultPhotoFileRead read = readMachineFaultPhotoFile(path, name);
        QCOMPARE(read.refusalKey, refusal);
        QCOMPARE(read.photo.has_value(), refusal.isEmpty());
        if (read.photo) {
            QCOMPARE(read.photo->bytes, content);
            QCOMPARE(read.photo->displayName, name);
            // Just one row gets this far, so the name is fixed: "故障 a" turns into "_a".
            QCOMPARE(read.photo->safeUploadName, QStringLiteral("_a.png"));
        }
    }

    // The file is never created, so opening it fails. That has its own key, apart from those for
    // empty, large or foreign files.
    void unreadableFileFailsThePick()
    {
        QTemporaryDir dir;
        QCOMPARE(
            readMachineFaultPhotoFile(dir.filePath(QStringLiteral("gone.png")), QStringLiteral("gone.png")).refusalKey,
            QStringLiteral("machine_fault_photo_pick_failed"));
    }
};

TOVRA_TEST(MachineFaultPhotoCheckTest)
#include "machine_fault_photo_check_test.moc"

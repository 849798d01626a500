/*
 * Checks how a picked photo gets its name and whether its file is accepted. The name tests work on
 * path strings alone, while the file tests write real files into a temporary directory that is
 * removed when the test ends. Reading a file gives either a photo with its bytes, type and names,
 * or a refusal key for the user.
 */
#include "core/packaging/packaging_photo_file.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kPngHead("\x89PNG\r\n\x1A\n", 8);

// A PNG-headed file of `size` bytes; sparse, so that 8 MiB cost nothing to write.
bool writePhoto(const QString& path, qint64 size, const QByteArray& head = kPngHead)
{
    QFile file(path);
    // The head is written first and resize then extends the file with zeros to the wanted size.
    // The QFile closes when the function returns, so the content is on disk before the caller
    // reads it.
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
}

} // namespace

class PackagingPhotoFileTest : public QObject {
    Q_OBJECT

private slots:
    void pickedNameIsTheLastPathPart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("Windows path") << "C:\\Users\\x\\Desktop\\a.jpg"
                                      << "a.jpg";
        QTest::newRow("Linux path") << "/home/x/a.jpg"
                                    << "a.jpg";
        // Both kinds of separator count on every platform. The last one here is the backslash, and
        // the blanks left around the name after it are trimmed.
        QTest::newRow("mixed separators") << "C:\\Users\\x/Bilder\\ 包裝 1.png "
                                          << "包裝 1.png";
        QTest::newRow("no separator, used whole and trimmed") << "  a.webp "
                                                              << "a.webp";
        // After the last separator only a blank remains, which trims to nothing, so the name is
        // made up from the number passed in: 2 gives packaging-2.jpg.
        QTest::newRow("nothing after the last separator") << "C:\\Users\\x\\ "
                                                          << "packaging-2.jpg";
        QTest::newRow("empty") << ""
                               << "packaging-2.jpg";
    }
    void pickedNameIsTheLastPathPart()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(packagingPickedName(path, 2), name);
    }

    void fileChecksGiveThePackagingKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("refusal"); // "" when it passes
        // 8 × 1024 × 1024 = 8388608 bytes is the largest size accepted; the next row goes one byte
        // beyond it.
        QTest::newRow("8 MiB passes") << "a.png" << qint64(8388608) << kPngHead << "";
        QTest::newRow("one byte more") << "a.png" << qint64(8388609) << kPngHead << "packaging_photo_too_large";
        // Name and content are judged separately: this row has a valid PNG head under a refused
        // extension, and the next has an accepted extension over GIF content.
        QTest::newRow("GIF name") << "a.gif" << qint64(64) << kPngHead << "packaging_photo_invalid";
        QTest::newRow("not a picture") << "a.jpg" << qint64(64) << QByteArray("GIF89a") << "packaging_photo_invalid";
        QTest::newRow("empty file") << "a.png" << qint64(0) << QByteArray() << "packaging_photo_invalid";
    }
    void fileChecksGiveThePackagingKeys()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QByteArray, head);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(writePhoto(path, size, head));
        const PackagingPhotoRead read = readPackagingPhotoFile(path, 1);
        QCOMPARE(read.refusalKey, refusal);
        // A photo is present exactly when there is no refusal key, so a caller can test either
        // one.
        QCOMPARE(read.photo.has_value(), refusal.isEmpty());
        if (read.photo) {
            QCOMPARE(read.photo->bytes.size(), size);
            QCOMPARE(read.photo->displayName, name);
            QCOMPARE(read.photo->mime, QStringLiteral("image/png"));
        }
    }

    void theNameSentIsTheFilesOwnNotItsFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("箱 1.png"));
        QVERIFY(writePhoto(path, 64));
        const PackagingPhotoRead read = readPackagingPhotoFile(path, 1);
        QVERIFY(read.photo);
        QCOMPARE(read.photo->displayName, QStringLiteral("箱 1.png"));
        // The character 箱 and the blank after it come out as a single underscore, while
        // displayName above keeps the name unchanged.
        QCOMPARE(read.photo->safeUploadName, QStringLiteral("_1.png"));
    }

    void anUnreadableFileIsInvalid()
    {
        QTemporaryDir dir;
        // The path is never created, so opening fails. That gives the same key as a file with the
        // wrong content.
        QCOMPARE(readPackagingPhotoFile(dir.filePath(QStringLiteral("gone.png")), 1).refusalKey,
                 QStringLiteral("packaging_photo_invalid"));
    }
};

TOVRA_TEST(PackagingPhotoFileTest)
#include "packaging_photo_file_test.moc"

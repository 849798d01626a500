/*
 * Writes entries to a zip archive in memory and reads them back, comparing names, data and order.
 * Both directions return an optional, so a refusal differs from an archive that is valid but has
 * no entries.
 */
#include "core/platform/zip_archive.h"
#include "support/test_registry.h"

#include <QTest>

class ZipArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void entriesComeBackInOrderDeflated()
    {
        // The size 6 is given for the image bytes because they contain a zero, where a plain C
        // string would end.
        const std::vector<ZipEntry> written{
            {QStringLiteral("[Content_Types].xml"), QByteArray(5000, 'a')},
            {QStringLiteral("xl/media/image1.png"), QByteArray("\x89PNG\0\x01", 6)},
            {QStringLiteral("empty.txt"), QByteArray()},
            {QStringLiteral("說明.txt"), QStringLiteral("故障").toUtf8()},
        };
        const std::optional<QByteArray> archive = writeZipArchive(written);
        QVERIFY(archive);
        QVERIFY(archive->startsWith("PK\x03\x04"));
        QVERIFY(archive->size() < 1000); // the repeated text was compressed
        const std::optional<std::vector<ZipEntry>> read = readZipArchive(*archive);
        QVERIFY(read);
        QCOMPARE(read->size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            QCOMPARE(read->at(i).name, written[i].name);
            QCOMPARE(read->at(i).data, written[i].data);
        }
        QVERIFY(read->at(0).deflated);
        // Even six bytes are stored deflated; the method does not depend on whether it saves
        // space.
        QVERIFY(read->at(1).deflated);
    }

    void nothingForWhatCannotBeMadeOrRead()
    {
        // Two entries of the same name are refused, not merged or overwritten.
        QVERIFY(!writeZipArchive({{QStringLiteral("a"), "1"}, {QStringLiteral("a"), "2"}}));
        QVERIFY(!readZipArchive(QByteArray("not a zip archive at all")));
        QVERIFY(!readZipArchive(QByteArray()));
        const QByteArray archive = writeZipArchive({{QStringLiteral("a.xml"), QByteArray(3000, 'x')}}).value();
        // A zip's directory stands at its end, so the first half has lost it and cannot be read.
        QVERIFY(!readZipArchive(archive.left(archive.size() / 2)));
    }

    void noEntriesMakeAnEmptyArchive()
    {
        const std::optional<QByteArray> archive = writeZipArchive({});
        QVERIFY(archive);
        const std::optional<std::vector<ZipEntry>> read = readZipArchive(*archive);
        QVERIFY(read);
        QVERIFY(read->empty());
    }
};

TOVRA_TEST(ZipArchiveTest)
#include "zip_archive_test.moc"

#include "core/platform/zip_archive.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

namespace {

// The bytes an archive stores for an entry, still compressed, from its local header.
QByteArray storedBytes(const QByteArray& archive, const QByteArray& name)
{
    qsizetype at = 0;
    while ((at = archive.indexOf("PK\x03\x04", at)) >= 0) {
        const auto* header = reinterpret_cast<const uchar*>(archive.constData() + at);
        const quint32 size = qFromLittleEndian<quint32>(header + 18);
        const quint16 nameLength = qFromLittleEndian<quint16>(header + 26);
        const quint16 extraLength = qFromLittleEndian<quint16>(header + 28);
        if (archive.mid(at + 30, nameLength) == name) {
            return archive.mid(at + 30 + nameLength + extraLength, size);
        }
        at += 4;
    }
    return {};
}

} // namespace

class ZipArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void entriesComeBackInOrderDeflated()
    {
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
        QVERIFY(read->at(1).deflated);
    }

    void nothingForWhatCannotBeMadeOrRead()
    {
        QVERIFY(!writeZipArchive({{QStringLiteral("a"), "1"}, {QStringLiteral("a"), "2"}}));
        QVERIFY(!readZipArchive(QByteArray("not a zip archive at all")));
        QVERIFY(!readZipArchive(QByteArray()));
        const QByteArray archive = writeZipArchive({{QStringLiteral("a.xml"), QByteArray(3000, 'x')}}).value();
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

    void onlyWantedEntriesAreRead()
    {
        QByteArray archive =
            writeZipArchive({{QStringLiteral("a.xml"), "first"}, {QStringLiteral("b.xml"), "second"}}).value();
        // A damaged entry that is not wanted is neither inflated nor checked.
        const qsizetype damaged = archive.indexOf(storedBytes(archive, "b.xml"));
        QVERIFY(damaged > 0);
        archive[damaged] = char(archive[damaged] ^ 0x5a);
        QVERIFY(!readZipArchive(archive));
        const std::optional<std::vector<ZipEntry>> read =
            readZipArchive(archive, [](const QString& name) { return name == QLatin1String("a.xml"); });
        QVERIFY(read);
        QCOMPARE(read->size(), std::size_t(2));
        QCOMPARE(read->at(0).data, QByteArray("first"));
        QCOMPARE(read->at(1).name, QStringLiteral("b.xml"));
        QVERIFY(read->at(1).data.isEmpty());
    }

    void rewriteCopiesWhatItDoesNotReplace()
    {
        QByteArray noise(50000, '\0');
        QRandomGenerator generator(7);
        for (char& byte : noise) {
            byte = char(generator.bounded(16) + 'a');
        }
        const QByteArray original = writeZipArchive({{QStringLiteral("keep.xml"), noise},
                                                     {QStringLiteral("change.xml"), "old"},
                                                     {QStringLiteral("xl/"), QByteArray()}})
                                        .value();
        const std::optional<QByteArray> rewritten =
            rewriteZipArchive(original, {std::nullopt, QByteArray(4000, 'n'), std::nullopt});
        QVERIFY(rewritten);
        const std::vector<ZipEntry> read = readZipArchive(*rewritten).value();
        QCOMPARE(read.size(), std::size_t(3));
        QCOMPARE(read[0].name, QStringLiteral("keep.xml"));
        QCOMPARE(read[0].data, noise);
        QCOMPARE(read[1].data, QByteArray(4000, 'n'));
        QCOMPARE(read[2].name, QStringLiteral("xl/"));
        for (const ZipEntry& entry : read) {
            QVERIFY(entry.deflated);
        }
        QVERIFY(!storedBytes(original, "keep.xml").isEmpty());
        QCOMPARE(storedBytes(*rewritten, "keep.xml"), storedBytes(original, "keep.xml"));
    }

    void rewriteRefusesWhatDoesNotMatch()
    {
        const QByteArray original = writeZipArchive({{QStringLiteral("a"), "1"}}).value();
        QVERIFY(!rewriteZipArchive(original, {}));
        QVERIFY(!rewriteZipArchive(original, {std::nullopt, std::nullopt}));
        QVERIFY(!rewriteZipArchive(QByteArray("no archive"), {std::nullopt}));
    }
};

TOVRA_TEST(ZipArchiveTest)
#include "zip_archive_test.moc"

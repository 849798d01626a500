/*
 * Reads a compiled Windows resource file and checks the version, icon and manifest data in it.
 * init parses the file into a list before each test, and each test picks its resource by type and
 * name number. Numbers are put together from little-endian bytes after a bounds check, so cut-off
 * data throws instead of being read past its end. If the file cannot be opened, the tests are
 * skipped.
 */
#include "support/test_registry.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTest>

#include <optional>
#include <stdexcept>

namespace {

// One resource of a .res file: its numeric type and name (named ones are not used here).
struct Resource {
    quint16 type = 0;
    quint16 name = 0;
    QByteArray data;
};

// Each byte is widened before it is shifted; a plain uchar would become a signed int, which a high
// byte shifted by 24 can overflow.
quint32 u32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size()) {
        throw std::out_of_range("truncated");
    }
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 2 > bytes.size()) {
        throw std::out_of_range("truncated");
    }
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
qsizetype aligned(qsizetype at)
{
    return (at + 3) & ~qsizetype(3);
}

// A type or name field: 0xFFFF and a number, or a zero-terminated UTF-16 name (kept as 0).
quint16 readId(const QByteArray& bytes, qsizetype& at)
{
    if (u16(bytes, at) == 0xFFFF) {
        const quint16 id = u16(bytes, at + 2);
        at += 4;
        return id;
    }
    // Walks over the name in two-byte steps. If the terminator is missing, u16 throws at the end
    // of the data, so the loop cannot run on.
    while (u16(bytes, at) != 0) {
        at += 2;
    }
    at += 2;
    return 0;
}

// Each entry starts with its data size and header size, followed by the type and name fields. The
// data is found through the header size, so the header fields after the name need no parsing.
QList<Resource> readRes(const QByteArray& bytes)
{
    QList<Resource> resources;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        const quint32 dataSize = u32(bytes, at);
        const quint32 headerSize = u32(bytes, at + 4);
        qsizetype field = at + 8;
        Resource resource;
        resource.type = readId(bytes, field);
        resource.name = readId(bytes, field);
        // The sum is taken in 64 bits, because two large 32-bit sizes could wrap around and pass
        // the check.
        if (quint64(at) + headerSize + dataSize > quint64(bytes.size())) {
            throw std::out_of_range("truncated");
        }
        resource.data = bytes.mid(at + headerSize, dataSize);
        // Skips entries without data, such as the empty one that opens a 32-bit .res file.
        if (dataSize > 0) {
            resources.append(resource);
        }
        // Entries begin on four-byte boundaries: a 32-byte header with 5 bytes of data at offset 0
        // ends at 37, and the next entry starts at 40.
        at = aligned(at + headerSize + dataSize);
    }
    return resources;
}

// Returns a copy of the first match, or nothing. Named resources carry the number 0, so they
// cannot be told apart here.
std::optional<Resource> find(const QList<Resource>& resources, quint16 type, quint16 name)
{
    for (const Resource& resource : resources) {
        if (resource.type == type && resource.name == name) {
            return resource;
        }
    }
    return std::nullopt;
}

// Gives the text's UTF-16 bytes in the machine's own order and without a terminator, which matches
// the file on a little-endian machine.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// These are the type numbers Windows predefines for icon groups, version information and
// manifests.
constexpr quint16 kIconGroupType = 14;
constexpr quint16 kVersionType = 16;
constexpr quint16 kManifestType = 24;

} // namespace

// Reads back the version resource that the test windows_cross_compile compiled with windres.
class VersionResourceTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QFile file(QStringLiteral(TOVRA_WINDOWS_RES));
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("no version.res: the test windows_cross_compile did not build it (no MinGW-w64 toolchain)");
        }
        _resources = readRes(file.readAll());
    }

    void versionCarriesTheIdentityInUtf16()
    {
        const std::optional<Resource> version = find(_resources, kVersionType, 1);
        QVERIFY(version);
        // The last text is the key of the string table: language 0409 and code page 04E4, which is
        // 1252 in hexadecimal. It has to agree with the translation numbers checked below.
        for (const QString& text :
             {QStringLiteral("Tovra企業社"), QStringLiteral("Tovra ERP"), QStringLiteral("1.0.0+43"),
              QStringLiteral("TovraERP_App.exe"), QStringLiteral("040904E4")}) {
            QVERIFY2(version->data.contains(utf16(text)), qPrintable(text));
        }
        // Translation: English (United States), code page 1252.
        const QByteArray translation = utf16(QStringLiteral("Translation"));
        const qsizetype key = version->data.indexOf(translation);
        QVERIFY(key > 0);
        // The value follows the key, the key's two-byte terminator and padding to a four-byte
        // boundary. With the key at 102, its 22 bytes and the terminator end at 126, so the value
        // is at 128.
        const qsizetype value = aligned(key + translation.size() + 2);
        QCOMPARE(u16(version->data, value), quint16(0x0409));
        QCOMPARE(u16(version->data, value + 2), quint16(1252));
    }

    void fixedInfoIsVersionOneZeroZeroFortyThreeForWindows32()
    {
        const std::optional<Resource> version = find(_resources, kVersionType, 1);
        QVERIFY(version);
        // The fixed block is found by its signature 0xFEEF04BD, stored with the low byte first.
        // The offsets below count from there, and each version takes two 32-bit numbers with two
        // parts in each.
        const qsizetype fixed = version->data.indexOf(QByteArray::fromHex("bd04effe"));
        QVERIFY(fixed > 0);
        QCOMPARE(u32(version->data, fixed + 8), quint32(0x00010000));  // file version 1.0
        QCOMPARE(u32(version->data, fixed + 12), quint32(0x0000002B)); // .0.43
        QCOMPARE(u32(version->data, fixed + 16), quint32(0x00010000)); // product version
        QCOMPARE(u32(version->data, fixed + 20), quint32(0x0000002B));
        QCOMPARE(u32(version->data, fixed + 32), quint32(0x00000004)); // VOS__WINDOWS32
        QCOMPARE(u32(version->data, fixed + 36), quint32(0x00000001)); // VFT_APP
    }

    void iconGroup101HoldsFourSizesAt32Bits()
    {
        const std::optional<Resource> group = find(_resources, kIconGroupType, 101);
        QVERIFY(group);
        QCOMPARE(u16(group->data, 2), quint16(1)); // icons, not cursors
        const quint16 count = u16(group->data, 4);
        QList<int> sizes;
        for (quint16 i = 0; i < count; ++i) {
            // A six-byte header comes before entries of 14 bytes each, so the second entry starts
            // at 20.
            const qsizetype entry = 6 + 14 * i;
            const int width = uchar(group->data.at(entry));
            // The width has a single byte, which cannot hold 256, so the format stores 0 for that
            // size.
            sizes.append(width == 0 ? 256 : width);
            QCOMPARE(u16(group->data, entry + 6), quint16(32));
        }
        QCOMPARE(sizes, (QList<int>{16, 32, 48, 256}));
    }

    void manifestAsksForPerMonitorV2OnWindows10()
    {
        const std::optional<Resource> manifest = find(_resources, kManifestType, 1);
        QVERIFY(manifest);
        // The match is byte for byte: other spacing or attribute order in the manifest fails it,
        // even where the XML means the same.
        QVERIFY(manifest->data.contains("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                                        "PerMonitorV2</dpiAwareness>"));
        QVERIFY(manifest->data.contains("level=\"asInvoker\" uiAccess=\"false\""));
        QVERIFY(manifest->data.contains("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));
    }

private:
    QList<Resource> _resources;
};

TOVRA_TEST(VersionResourceTest)
#include "version_resource_test.moc"

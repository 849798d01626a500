/*
 * Checks how PdfFont::fromData() turns raw bytes into a font: bytes that hold no font are refused,
 * a face is picked from a collection by its family name, and equal bytes give equal fonts.
 */
#include "core/platform/label_fonts.h"
#include "core/platform/pdf_font.h"
#include "support/fake_font_source.h"
#include "support/test_registry.h"

#include <QFontInfo>
#include <QTest>

class PdfFontTest : public QObject {
    Q_OBJECT
private slots:
    void dataThatIsNoFontIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("an HTML error page") << QByteArray("<html><body>404 Not Found</body></html>");
    }
    void dataThatIsNoFontIsRefused()
    {
        QFETCH(QByteArray, data);
        // Empty data and data of another format must both fail here, at loading, with the same
        // exception type.
        QVERIFY_THROWS_EXCEPTION(PdfFontError, PdfFont::fromData(data));
    }

    // A collection holds one face per language; the wanted one is taken, at the file's weight.
    void collectionFaceAndWeightComeFromTheFile_data()
    {
        QTest::addColumn<int>("pairMember");
        QTest::addColumn<int>("weight");
        QTest::newRow("regular file") << 0 << 400;
        QTest::newRow("bold file") << 1 << 700;
    }
    void collectionFaceAndWeightComeFromTheFile()
    {
        QFETCH(int, pairMember);
        QFETCH(int, weight);
        const auto& pair = labelSystemFonts().pairs.constFirst();
        const LabelFontFile& file = pairMember == 0 ? pair.first : pair.second;
        const PdfFont font = PdfFont::fromData(localFontData(file.path), file.family);
        QCOMPARE(font.family(), file.family);
        QCOMPARE(font.weight(), weight);

        // QFontInfo reports the font Qt really selected, so a silent substitution by another
        // family or weight would show.
        const QFontInfo selected(font.font(12));
        QCOMPARE(selected.family(), file.family);
        QCOMPARE(selected.weight(), weight);
        // Merging would let Qt borrow glyphs from other fonts for characters this one lacks.
        QVERIFY(font.font(12).styleStrategy() & QFont::NoFontMerging);
    }

    void sameDataGivesTheSameFont()
    {
        const QByteArray data =
            localFontData(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"));
        // A missing file gives empty data, which fromData() would refuse with a less telling
        // PdfFontError.
        QVERIFY(!data.isEmpty());
        QCOMPARE(PdfFont::fromData(data), PdfFont::fromData(data));
        QCOMPARE(PdfFont::fromData(data).weight(), 700);
    }
};

TOVRA_TEST(PdfFontTest)
#include "pdf_font_test.moc"

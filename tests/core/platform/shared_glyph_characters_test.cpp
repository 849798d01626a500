#include "core/platform/label_fonts.h"
#include "core/platform/shared_glyph_characters.h"
#include "support/fake_font_source.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

QSet<char16_t> drawnSetOf(const QString& text)
{
    QSet<char16_t> characters;
    for (const QChar character : text) {
        characters.insert(character.unicode());
    }
    return characters;
}

QFont systemCjkQFont()
{
    return localPdfFont(labelSystemFonts().pairs.constFirst().second).font(72);
}

} // namespace

// Read from the font's own cmap: which lower code point names the glyph of a drawn character.
class SharedGlyphCharactersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!localFontData(labelSystemFonts().pairs.constFirst().second.path).isEmpty(),
                 "the system CJK font (fonts-noto-cjk) is missing");
    }

    void lowerCodePointsOfTheSameGlyphLeadToTheDrawnCharacter()
    {
        const QHash<char16_t, char16_t> drawnOf =
            drawnCharactersOfSharedGlyphs(systemCjkQFont(), drawnSetOf(QStringLiteral(u"品名／規格 工 長 A")));
        QCOMPARE(drawnOf.value(u'\u2215'), u'\uFF0F'); // ∕ → ／
        QCOMPARE(drawnOf.value(u'\u2F2F'), u'\u5DE5'); // ⼯ → 工
        QCOMPARE(drawnOf.value(u'\u2ED1'), u'\u9577'); // ⻑ → 長
        // Characters that are their glyph's lowest code point need nothing.
        QVERIFY(!drawnOf.key(u'A'));
        QVERIFY(!drawnOf.key(u'品'));
    }

    // Both drawn: the text layer cannot tell them apart, so neither is rewritten.
    void aLowerCodePointThatWasDrawnItselfStays()
    {
        const QHash<char16_t, char16_t> drawnOf =
            drawnCharactersOfSharedGlyphs(systemCjkQFont(), drawnSetOf(QStringLiteral(u"∕／")));
        QVERIFY(!drawnOf.contains(u'\u2215'));
    }
};

TOVRA_TEST(SharedGlyphCharactersTest)
#include "shared_glyph_characters_test.moc"

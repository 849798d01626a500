/*
 * Works out which drawn characters a PDF text layer would name by another code point. It builds a
 * table from glyph to lowest BMP code point for the whole font, then looks up each drawn
 * character's glyph in it. An invalid font, an empty set or a failed glyph lookup gives an empty
 * map.
 */
#include "core/platform/shared_glyph_characters.h"

#include <QList>
#include <QRawFont>

QHash<char16_t, char16_t> drawnCharactersOfSharedGlyphs(const QFont& font, const QSet<char16_t>& drawn)
{
    QHash<char16_t, char16_t> result;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || drawn.isEmpty()) {
        return result;
    }
    // Every BMP code point but the surrogates, which stand for nothing alone.
    QList<QChar> characters;
    characters.reserve(0x10000);
    for (char32_t code = 0; code < 0x10000; ++code) {
        if (code < 0xD800 || code > 0xDFFF) {
            characters.append(QChar(char16_t(code)));
        }
    }
    QList<quint32> glyphs(characters.size());
    int glyphCount = int(glyphs.size());
    if (!raw.glyphIndexesForChars(characters.constData(), int(characters.size()), glyphs.data(), &glyphCount)) {
        return result;
    }
    QHash<quint32, char16_t> lowestOfGlyph;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // Codes are visited in ascending order, so the first one seen for a glyph is the lowest.
        // Glyph 0 means the font lacks the character.
        if (glyphs.at(i) != 0 && !lowestOfGlyph.contains(glyphs.at(i))) {
            lowestOfGlyph.insert(glyphs.at(i), characters.at(i).unicode());
        }
    }
    for (const char16_t character : drawn) {
        quint32 glyph = 0;
        int one = 1;
        const QChar drawnChar(character);
        if (!raw.glyphIndexesForChars(&drawnChar, 1, &glyph, &one) || glyph == 0) {
            continue;
        }
        const char16_t lowest = lowestOfGlyph.value(glyph, character);
        // ／ (U+FF0F) sharing a glyph with ∕ (U+2215) gives the entry U+2215 → U+FF0F. If ∕ was
        // drawn as well, the shared name is ambiguous and no entry is made.
        if (lowest != character && !drawn.contains(lowest)) {
            result.insert(lowest, character);
        }
    }
    return result;
}

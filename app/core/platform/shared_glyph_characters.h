#pragma once

#include <QFont>
#include <QHash>
#include <QSet>

// Qt's PDF writer names each glyph in the text layer by the lowest code point the font's cmap
// gives it: 工 by the radical ⼯, ／ by the division slash ∕, the space by a control
// character. For each character of `drawn` whose glyph `font` also gives to a lower code point
// that was not drawn, this maps that code point to the drawn character (∕ → ／). Characters
// beyond the BMP are not covered.
QHash<char16_t, char16_t> drawnCharactersOfSharedGlyphs(const QFont& font, const QSet<char16_t>& drawn);

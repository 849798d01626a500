#pragma once

#include <QByteArray>
#include <QHash>

// Rewrites the targets of the ToUnicode maps of QPdfWriter's output that name a glyph by
// another character than the one drawn (`drawnOf`: the character written → the one drawn,
// from drawnCharactersOfSharedGlyphs), so that copied or searched text reads 工 and ／, not ⼯
// and ∕. Byte for byte in place, so the file's offsets stay valid; only four-digit targets
// inside the arrays of bfrange sections are touched.
QByteArray repairPdfToUnicodeMaps(QByteArray pdf, const QHash<char16_t, char16_t>& drawnOf);

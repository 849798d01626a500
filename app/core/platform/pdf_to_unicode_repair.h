#pragma once

#include <QByteArray>

// Qt 6.4 maps each embedded glyph back to the lowest code point that uses it. CJK fonts share
// the glyph of 工, 人, 長 ... with the CJK radicals (U+2E80...) and the space glyph with
// control characters, so copied or searched text would read ⼯ instead of 工. This rewrites
// those targets of the ToUnicode maps to the characters that were drawn, byte for byte in
// place, so the file's offsets stay valid.
QByteArray repairPdfToUnicodeMaps(QByteArray pdf);

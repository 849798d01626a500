#pragma once

#include "core/platform/pdf_font.h"

#include <QColor>
#include <Qt>

// How a text is set in its box on a PDF page.
struct PdfTextStyle {
    PdfFont font;
    double sizePt = 10;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // 1: one line, no wrapping. More: wrapped, lines beyond the limit are not printed.
    // 0: wrapped without a limit. A wrapped line after the first that does not fit the box's
    // height is not printed, nor any after it.
    int maxLines = 1;
    // Shrink (never grow) the text until it fits. One line: to the box's width; text aligned
    // to the bottom keeps its unscaled baseline. Wrapped: until all of it fits in maxLines
    // lines (any number for 0) within the box's height, so that nothing is left out.
    bool scaleDownToFit = false;
    // The smallest size scaleDownToFit goes to; 0: no limit. A text still too wide at this
    // size starts at the box's left edge (set clipToBox to cut it at the right one).
    double minSizePt = 0;
    // Cut the text at the box's edges.
    bool clipToBox = false;
    double extraLineSpacingPt = 0;
    QColor color = Qt::black;
};

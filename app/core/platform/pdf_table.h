#pragma once

#include "core/platform/pdf_layout.h"
#include "core/platform/pdf_text_style.h"

#include <QList>
#include <QStringList>

// A table of one-text cells with rows of one height, drawn by PdfDocumentBuilder::drawTable.
struct PdfTable {
    enum class Rules {
        BetweenRows, // along the top and bottom edges and between rows; no vertical lines
        Grid,        // every cell framed
    };

    QList<double> columnWidthsMm; // kPdfRemaining takes what the others leave
    double rowHeightMm = 8;
    QList<QStringList> rows; // the first row is the header when headerStyle is used
    bool hasHeaderRow = false;
    PdfTextStyle headerStyle;
    PdfTextStyle cellStyle;
    double cellPaddingMm = 0; // left and right inside every cell
    Rules rules = Rules::BetweenRows;
    double ruleWidthPt = 0.5;
    QColor ruleColor = Qt::black;
};

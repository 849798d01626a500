#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

// PDF points per millimetre (72 points an inch, 25.4 mm an inch).
inline constexpr double kPdfPointsPerMm = 72.0 / 25.4;

// A length in points, in millimetres.
inline constexpr double mmOf(double points)
{
    return points / kPdfPointsPerMm;
}

// A fixed page: its size and margins in millimetres, as laid out. The page's orientation is
// its own width and height; nothing is turned to portrait.
struct PdfPageFormat {
    double widthMm = 0;
    double heightMm = 0;
    QMarginsF marginsMm; // left, top, right, bottom

    double widthPt() const { return widthMm * kPdfPointsPerMm; }
    double heightPt() const { return heightMm * kPdfPointsPerMm; }
    // The area inside the margins, relative to the page's top-left corner, in millimetres.
    QRectF contentBoxMm() const;
    // For QPdfWriter and QPrinter. QPageSize keeps whole points, so a page may grow by up to 0.5 pt.
    QPageLayout pageLayout() const;

    bool operator==(const PdfPageFormat&) const = default;
};

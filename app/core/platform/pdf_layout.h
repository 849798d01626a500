#pragma once

#include <QList>
#include <QRectF>

// Lengths for splitRows and splitColumns: this part takes what the fixed ones leave
// (shared evenly when several do).
inline constexpr double kPdfRemaining = -1;

// Cuts a box into bands from top to bottom, in the box's units.
QList<QRectF> splitRows(const QRectF& box, const QList<double>& heights);
// Cuts a box into cells from left to right, in the box's units.
QList<QRectF> splitColumns(const QRectF& box, const QList<double>& widths);

/*
 * Cuts a box into adjoining rows or columns. Both directions first resolve the flexible lengths,
 * then place the parts one after another from the top or left edge.
 */
#include "core/platform/pdf_layout.h"

#include <algorithm>

namespace {

QList<double> resolvedLengths(double total, const QList<double>& lengths)
{
    double fixed = 0;
    int flexible = 0;
    for (const double length : lengths) {
        if (length == kPdfRemaining) {
            ++flexible;
        } else {
            fixed += length;
        }
    }
    // With a total of 100 and lengths 20, remaining, 30, remaining, each flexible part gets 25.
    // Fixed lengths that exceed the total leave 0 for the flexible ones, and the parts then run
    // past the box.
    const double share = flexible > 0 ? std::max(0.0, total - fixed) / flexible : 0;
    QList<double> resolved;
    resolved.reserve(lengths.size());
    for (const double length : lengths) {
        resolved.append(length == kPdfRemaining ? share : length);
    }
    return resolved;
}

} // namespace

QList<QRectF> splitRows(const QRectF& box, const QList<double>& heights)
{
    QList<QRectF> rows;
    double top = box.top();
    for (const double height : resolvedLengths(box.height(), heights)) {
        rows.append(QRectF(box.left(), top, box.width(), height));
        top += height;
    }
    return rows;
}

QList<QRectF> splitColumns(const QRectF& box, const QList<double>& widths)
{
    QList<QRectF> columns;
    double left = box.left();
    for (const double width : resolvedLengths(box.width(), widths)) {
        columns.append(QRectF(left, box.top(), width, box.height()));
        left += width;
    }
    return columns;
}

/*
 * Turns a page size and margins in millimetres into the content box and Qt's page layout.
 */
#include "core/platform/pdf_page_format.h"

#include <QPageSize>

QRectF PdfPageFormat::contentBoxMm() const
{
    return QRectF(0, 0, widthMm, heightMm).marginsRemoved(marginsMm);
}

QPageLayout PdfPageFormat::pageLayout() const
{
    // ExactMatch keeps a size that is merely close to a standard one from being replaced by it. A
    // square page counts as portrait.
    const QPageSize size(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPageLayout::Orientation orientation = widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait;
    // QPageLayout describes a landscape page by its portrait size and the orientation.
    const QPageSize portraitSize = widthMm > heightMm
        ? QPageSize(QSizeF(heightMm, widthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch)
        : size;
    return QPageLayout(portraitSize, orientation, marginsMm, QPageLayout::Millimeter);
}

/*
 * Draws a page at a chosen opacity over a backdrop brush. Setting a new opacity asks for a
 * repaint, and drawing then shows the page alone, the backdrop alone, or the page blended from a
 * kept pixmap.
 */
#include "ui/toolkit/page_fade_effect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>

PageFadeEffect::PageFadeEffect(QWidget* page, QBrush backdrop)
    : QGraphicsEffect(page)
    , _page(page)
    , _backdrop(std::move(backdrop))
{
}

void PageFadeEffect::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == _opacity) {
        return;
    }
    _opacity = opacity;
    update();
}

void PageFadeEffect::draw(QPainter* painter)
{
    if (_opacity >= 1.0) {
        drawSource(painter);
        return;
    }
    painter->fillRect(_page->rect(), _backdrop);
    if (_opacity <= 0.0) {
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(_page->size()) * ratio).toSize();
    // Sized in device pixels: an 800 by 600 page at ratio 1.5 needs 1200 by 900.
    if (_frame.size() != pixels) {
        _frame = QPixmap(pixels);
        _frame.setDevicePixelRatio(ratio);
    }
    // The kept pixmap still holds the previous frame, which would show through translucent parts.
    _frame.fill(Qt::transparent);
    {
        // A painter other than the window's: the page is rendered whole, without this effect.
        QPainter page(&_frame);
        drawSource(&page);
    }
    painter->save();
    painter->setOpacity(painter->opacity() * _opacity);
    painter->drawPixmap(QPoint(0, 0), _frame);
    painter->restore();
}

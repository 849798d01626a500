/*
 * Takes the picture once, during construction, and from then on paints just that at the current
 * opacity, without touching the page.
 */
#include "ui/toolkit/leaving_page_snapshot.h"

#include <QPainter>

#include <algorithm>

LeavingPageSnapshot::LeavingPageSnapshot(QWidget* page, QWidget* parent)
    : QWidget(parent)
    , _picture(page->grab())
{
    // These coordinates are relative to the page's parent, so the snapshot needs the same one.
    setGeometry(page->geometry());
    show();
    raise();
}

void LeavingPageSnapshot::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == _opacity) {
        return;
    }
    _opacity = opacity;
    update();
}

void LeavingPageSnapshot::paintEvent(QPaintEvent*)
{
    if (_opacity <= 0.0) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(_opacity);
    painter.drawPixmap(QPoint(0, 0), _picture);
}

/*
 * Paints a fixed-size card for one status: a tinted rounded panel with the status badge at the
 * left and two lines of text beside it. setValues stores the label and count and asks for a
 * repaint; paintEvent later draws from those stored values, with the status given at construction
 * supplying the badge and the colour.
 */
#include "ui/war_room/war_room_summary_tile.h"

#include "ui/toolkit/plain_text_label.h"
#include "ui/war_room/war_room_icons.h"

#include <QPainter>

namespace {

constexpr int kTilePadding = 12;
constexpr int kTileBadge = 40;

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

WarRoomSummaryTile::WarRoomSummaryTile(WarRoomStatus status, QWidget* parent)
    : QWidget(parent)
    , _status(status)
{
    setFixedSize(kWidth, kHeight);
}

void WarRoomSummaryTile::setValues(const QString& label, long long count)
{
    if (label == _label && count == _count) {
        return;
    }
    _label = label;
    _count = count;
    update();
}

void WarRoomSummaryTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = warRoomStatusStyle(_status).color;
    painter.setPen(QPen(withAlpha(color, 0.22f), 1));
    painter.setBrush(withAlpha(color, 0.09f));
    // The half-pixel inset puts the 1-pixel outline on pixel centres, inside the widget: 0.5 to
    // 189.5 across.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    paintWarRoomStatusBadge(painter, QRectF(kTilePadding, (kHeight - kTileBadge) / 2.0, kTileBadge, kTileBadge),
                            _status);

    const int left = kTilePadding + kTileBadge + 10;
    // Text starts at 12 + 40 + 10 = 62, which leaves 190 - 62 - 12 = 116 pixels before it is
    // elided.
    const int width = kWidth - left - kTilePadding;
    painter.setPen(color);
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    labelFont.setBold(true);
    painter.setFont(labelFont);
    const QFontMetrics labelMetrics = painter.fontMetrics();
    const int top = kTilePadding + 2;
    painter.drawText(left, top + labelMetrics.ascent(),
                     labelMetrics.elidedText(shownText(_label), Qt::ElideRight, width));
    QFont countFont = labelFont;
    countFont.setPixelSize(26);
    painter.setFont(countFont);
    const QFontMetrics countMetrics = painter.fontMetrics();
    painter.drawText(left, top + labelMetrics.height() + countMetrics.ascent(),
                     countMetrics.elidedText(QString::number(_count), Qt::ElideRight, width));
}

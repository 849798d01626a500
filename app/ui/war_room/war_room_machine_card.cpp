/*
 * Paints a whole machine card from one set of values and turns a click or Enter into the opened
 * signal. setValues stores new values and asks for a repaint; paintEvent then draws from back to
 * front and top to bottom, with a running top for the body lines. Whether the machine code is
 * empty decides the focus, the cursor and the signal alike.
 */
#include "ui/war_room/war_room_machine_card.h"

#include "ui/toolkit/font_of.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"
#include "ui/war_room/war_room_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCardRadius = 12;
constexpr int kHeaderHeight = 76;
constexpr int kCardPadding = 14;
constexpr int kCardBadge = 40;
constexpr int kChevron = 24;

// One line of text cut with an ellipsis to the width; returns the baseline below it.
int drawLine(QPainter& painter, const QString& text, int left, int top, int width)
{
    // drawText wants a baseline, hence the ascent. The result is the top plus the font's full
    // height, which callers use as the top of the next line.
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawText(left, top + metrics.ascent(), metrics.elidedText(shownText(text), Qt::ElideRight, width));
    return top + metrics.height();
}

} // namespace

WarRoomMachineCard::WarRoomMachineCard(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

bool WarRoomMachineCard::setValues(WarRoomCardValues values)
{
    // Leaving before update() is what makes a refresh with equal values cost no repaint.
    if (values == _values) {
        return false;
    }
    _values = std::move(values);
    // Set again at each change, as new values can bring or remove the machine code.
    setFocusPolicy(_openable() ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(_openable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    return true;
}

void WarRoomMachineCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor statusColor = warRoomStatusStyle(_values.status).color;
    // Half a pixel inwards, so that the 1-pixel outline, centred on its path, fills whole pixels
    // and is not cut at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, kCardRadius, kCardRadius);
    painter.fillPath(outline, ThemeColor::cardFill);
    // The clip gives the header tint the card's rounded upper corners. It must be gone before the
    // outline is drawn, or the outer half of that line would be cut off.
    painter.save();
    painter.setClipPath(outline);
    QColor headerFill = statusColor;
    headerFill.setAlphaF(0.10f);
    painter.fillRect(QRectF(0, 0, width(), kHeaderHeight), headerFill);
    painter.restore();
    painter.setPen(QPen(hasFocus() ? statusColor : ThemeColor::cardOutline, hasFocus() ? 2 : 1));
    painter.drawPath(outline);

    paintWarRoomStatusBadge(painter, QRectF(kCardPadding, (kHeaderHeight - kCardBadge) / 2.0, kCardBadge, kCardBadge),
                            _values.status);
    const int textLeft = kCardPadding + kCardBadge + 12;
    const int textWidth = width() - textLeft - kChevron - kCardPadding;
    painter.setPen(ThemeColor::text);
    painter.setFont(fontOf(font(), 18, true));
    int top = drawLine(painter, _values.title, textLeft, 12, textWidth);
    painter.setPen(statusColor);
    painter.setFont(fontOf(font(), 14, true));
    drawLine(painter, _values.statusLabel, textLeft, top + 2, textWidth);
    toolkitIcon(ToolkitIcon::ChevronRight, ThemeColor::chevron)
        .paint(&painter, QRect(width() - kCardPadding - kChevron, (kHeaderHeight - kChevron) / 2, kChevron, kChevron));

    // The body stops above the elapsed line; what does not fit is left out.
    const int bodyWidth = width() - 2 * kCardPadding;
    const QFont bodyFont = fontOf(font(), 14, false);
    const int lineHeight = QFontMetrics(bodyFont).height() + 4;
    // The last line's room is kept free even without an elapsed text. With a font height of 18 a
    // line takes 22, so at a card height of 250 bottom is 214; body lines start at 86 and five
    // fit, as a sixth would end at 218.
    const int bottom = height() - kCardPadding - lineHeight;
    top = kHeaderHeight + 10;
    // A skipped text does not move top, so it leaves no gap. Call order is priority: the later a
    // line comes, the sooner it is left out.
    const auto bodyLine = [&](const QString& text, const QColor& color, bool bold) {
        if (text.isEmpty() || top + lineHeight > bottom) {
            return;
        }
        painter.setPen(color);
        painter.setFont(fontOf(font(), 14, bold));
        top = drawLine(painter, text, kCardPadding, top, bodyWidth) + 4;
    };
    for (const QString& line : _values.bodyLines) {
        bodyLine(line, ThemeColor::text, false);
    }
    bodyLine(_values.abnormalLine, statusColor, true);
    bodyLine(_values.maintenanceLine, ThemeColor::text, false);
    if (!_values.elapsedLine.isEmpty()) {
        painter.setPen(ThemeColor::mutedText);
        painter.setFont(bodyFont);
        drawLine(painter, _values.elapsedLine, kCardPadding, bottom + 4, bodyWidth);
    }
}

void WarRoomMachineCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the card that was pressed, even when the pointer has left it, so the
    // position test lets a user cancel by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _openable()) {
        emit opened(_values.machineCode);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void WarRoomMachineCard::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad; other keys go on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && _openable()) {
        emit opened(_values.machineCode);
        return;
    }
    QWidget::keyPressEvent(event);
}

/*
 * Lays out and paints the lines of a statistics view without child widgets. setRows() adds up the
 * fixed row heights into _tops, and hit-testing, size hints and painting all work from that table.
 * lookOf() supplies both the heights and the fonts, so measuring and drawing agree. Mouse and
 * tooltip events turn a y position into a row through rowAt(), then show the hand cursor, emit the
 * work order or show the whole text of an elided line.
 */
#include "ui/stats/stats_entry_list.h"

#include "ui/toolkit/font_of.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

struct RowLook {
    int height;
    int pixelSize;
    bool bold;
    QColor color;
};

// The one table for height, font and colour. A new height here moves the rows, the hit areas and
// the widget's size together, through heightOf().
RowLook lookOf(StatsRowStyle style)
{
    switch (style) {
    case StatsRowStyle::heading:
        return {34, 16, true, ThemeColor::text};
    case StatsRowStyle::boldLine:
        return {26, 15, true, ThemeColor::text};
    case StatsRowStyle::line:
        return {24, 14, false, ThemeColor::text};
    case StatsRowStyle::entryTitle:
        return {30, 15, false, ThemeColor::text};
    case StatsRowStyle::entrySubtitle:
        return {20, 13, false, ThemeColor::secondaryText};
    case StatsRowStyle::gap:
        return {16, 14, false, ThemeColor::text};
    }
    // Reached only by a value outside the listed styles, which then looks like a plain line.
    return {24, 14, false, ThemeColor::text};
}

// The width the line takes whole.
int lineWidth(const QFont& base, const RowLook& look, const StatsViewRow& row)
{
    int width = 0;
    for (const StatsSpan& span : row.spans) {
        // Each span is measured in its own font, bold if either the row or the span is.
        // paintEvent() must choose fonts the same way, or tooltips would no longer match what is
        // elided.
        width +=
            QFontMetrics(fontOf(base, look.pixelSize, look.bold || span.bold)).horizontalAdvance(shownText(span.text));
    }
    return width;
}

// Kept free on the left and on the right, so a widget 200 wide has 192 for its text.
constexpr int kSidePadding = 4;

} // namespace

StatsEntryList::StatsEntryList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statsEntryList"));
    // With a fixed vertical policy the layout takes the height from sizeHint(), which is the sum
    // of all rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    // _tops holds at least the 0 from the start, because rowAt() and the size hints call back() on
    // it even before the first setRows().
    _tops.push_back(0);
}

int StatsEntryList::heightOf(StatsRowStyle style)
{
    return lookOf(style).height;
}

// A heading, an entry title and an entry subtitle (34, 30 and 20 high) give the tops 0, 34, 64,
// 84. The last is the total height.
void StatsEntryList::setRows(std::vector<StatsViewRow> rows)
{
    _rows = std::move(rows);
    _tops.assign(1, 0);
    _tops.reserve(_rows.size() + 1);
    for (const StatsViewRow& row : _rows) {
        _tops.push_back(_tops.back() + heightOf(row.style));
    }
    // The layout must ask for the new height; update() repaints even when the height stays the
    // same.
    updateGeometry();
    update();
}

int StatsEntryList::rowAt(int y) const
{
    if (y < 0 || y >= _tops.back()) {
        return -1;
    }
    // Finds the first top beyond y; the row before it holds the point. With tops 0, 34, 64, 84, y
    // = 34 finds 64 at index 2 and gives row 1, while y = 33 gives row 0.
    const auto after = std::upper_bound(_tops.begin(), _tops.end(), y);
    return int(after - _tops.begin()) - 1;
}

QSize StatsEntryList::sizeHint() const
{
    return {200, _tops.back()};
}

// A minimum width of 0 lets the widget become narrower than its lines, which are then elided; the
// height cannot give way.
QSize StatsEntryList::minimumSizeHint() const
{
    return {0, _tops.back()};
}

QString StatsEntryList::toolTipAt(int y) const
{
    const int index = rowAt(y);
    if (index < 0) {
        return {};
    }
    const StatsViewRow& row = _rows[std::size_t(index)];
    if (lineWidth(font(), lookOf(row.style), row) <= width() - 2 * kSidePadding) {
        return {};
    }
    return shownText(row.text());
}

void StatsEntryList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const int available = width() - 2 * kSidePadding;
    // The row that holds the top edge of the exposed area, so rows above it cost nothing. -1 means
    // no rows, or an area below the last one.
    int first = rowAt(std::max(0, area.top()));
    _lastPainted = 0;
    if (first < 0) {
        return;
    }
    // Stops at the first row that begins below the area. QRect::bottom() is still inside the
    // rectangle, hence <=.
    for (int index = first; index < int(_rows.size()) && _tops[std::size_t(index)] <= area.bottom(); ++index) {
        const StatsViewRow& row = _rows[std::size_t(index)];
        const RowLook look = lookOf(row.style);
        const int top = _tops[std::size_t(index)];
        ++_lastPainted;
        // A divider sets entries apart, but the very first row gets none above it.
        if (row.style == StatsRowStyle::entryTitle && index > 0) {
            painter.setPen(ThemeColor::divider);
            painter.drawLine(0, top, width(), top);
        }
        int x = kSidePadding;
        for (const StatsSpan& span : row.spans) {
            const QFont font = fontOf(this->font(), look.pixelSize, look.bold || span.bold);
            const QFontMetrics metrics(font);
            const QString text = shownText(span.text);
            // What is left up to the right padding: 192 for the first span of a widget 200 wide,
            // and 92 after a span of 100.
            const int room = kSidePadding + available - x;
            if (room <= 0) {
                break;
            }
            const int advance = metrics.horizontalAdvance(text);
            const QString drawn = advance > room ? metrics.elidedText(text, Qt::ElideRight, room) : text;
            painter.setFont(font);
            painter.setPen(span.color.isValid() ? span.color : look.color);
            // Centres the text in its row. With a row of 30, a font height of 18 and a descent of
            // 4, the baseline lies 30 - 6 - 4 = 20 below the top.
            const int baseline = top + look.height - (look.height - metrics.height()) / 2 - metrics.descent();
            painter.drawText(x, baseline, drawn);
            // An elided span has used up the line, so the spans after it are left out.
            if (advance > room) {
                break;
            }
            x += advance;
        }
    }
}

void StatsEntryList::mouseMoveEvent(QMouseEvent* event)
{
    const int index = rowAt(event->position().toPoint().y());
    const bool tappable = index >= 0 && !_rows[std::size_t(index)].controlNo.isEmpty();
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void StatsEntryList::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = rowAt(event->position().toPoint().y());
    // rowAt() looks at y only, so the rectangle test is what drops a press that was dragged out
    // sideways before release.
    if (event->button() == Qt::LeftButton && index >= 0 && rect().contains(event->position().toPoint())) {
        // A copy, because a slot may call setRows() during the signal and free the string in the
        // row.
        const QString controlNo = _rows[std::size_t(index)].controlNo;
        if (!controlNo.isEmpty()) {
            emit workOrderTapped(controlNo);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

bool StatsEntryList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const QString tip = toolTipAt(help->pos().y()); !tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        // No tip for this line: an earlier one is taken down, and the event is marked ignored yet
        // reported as handled, so QWidget does not process it further.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

/*
 * Flows items from left to right and starts a new line where the next one does not fit. Measuring
 * and placing share _arrange, so the height promised for a width is the one used at that width.
 * The size hint describes a single unbroken line, while the minimum width is that of the most
 * demanding item. Items that report themselves empty, such as hidden widgets, are skipped
 * throughout and leave no gap.
 */
#include "ui/toolkit/wrap_row_layout.h"

#include <QWidget>

WrapRowLayout::WrapRowLayout(int spacing, int lineSpacing, QWidget* parent)
    : QLayout(parent)
    , _spacing(spacing)
    , _lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout()
{
    qDeleteAll(_items);
}

void WrapRowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* WrapRowLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize WrapRowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        if (!item->isEmpty()) {
            const QSize hint = item->sizeHint();
            width += (width > 0 ? _spacing : 0) + hint.width();
            height = qMax(height, hint.height());
        }
    }
    return QSize(width, height).grownBy(contentsMargins());
}

QSize WrapRowLayout::minimumSize() const
{
    int width = 0;
    for (const QLayoutItem* item : _items) {
        if (!item->isEmpty()) {
            width = qMax(width, item->minimumSize().width());
        }
    }
    // No item height is included, because the height needed depends on the width and comes from
    // heightForWidth.
    return QSize(width, 0).grownBy(contentsMargins());
}

int WrapRowLayout::heightForWidth(int width) const
{
    return _arrange(QRect(0, 0, width, 0), false);
}

void WrapRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int WrapRowLayout::_arrange(const QRect& outer, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect rect = outer.marginsRemoved(margins);
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        QSize size = item->sizeHint();
        if (size.width() > rect.width()) {
            size.setWidth(rect.width());
            if (item->hasHeightForWidth()) {
                size.setHeight(item->heightForWidth(size.width()));
            }
        }
        // QRect::right() is the last pixel inside, hence the + 1: in a row from 0 to 99, an item
        // 40 wide at x 60 ends at 100 and still fits. The first test keeps a line's first item
        // where it is, so no empty line opens.
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + _lineSpacing;
            lineHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), size));
        }
        x += size.width() + _spacing;
        lineHeight = qMax(lineHeight, size.height());
    }
    // y is the top of the last line, so its height is still to be added; without visible items
    // only the margins remain.
    return y + lineHeight - rect.y() + margins.top() + margins.bottom();
}

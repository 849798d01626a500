/*
 * Arranges child items as equal tiles whose column count comes from a rule of the width supplied
 * by the owner. A single pass, _arrange, both measures and places, so the height reported for a
 * width and the geometry applied at that width rest on the same arithmetic. _columns keeps the
 * count of the last applied width and feeds only the size hint; heightForWidth asks the rule
 * afresh for whatever width it is given.
 */
#include "ui/toolkit/tile_grid_layout.h"

#include <QWidget>

TileGridLayout::TileGridLayout(TileGridMetrics metrics, ColumnRule columnsForWidth, QWidget* parent)
    : QLayout(parent)
    , _metrics(metrics)
    , _columnsForWidth(std::move(columnsForWidth))
{
    setContentsMargins(0, 0, 0, 0);
    _columns = columnsFor(0);
}

TileGridLayout::~TileGridLayout()
{
    // The layout owns its items until takeAt hands one to the caller.
    qDeleteAll(_items);
}

int TileGridLayout::columnsFor(int width) const
{
    // A rule that answers zero or less still gives one column, which keeps the divisions in
    // _arrange defined.
    return qMax(1, _columnsForWidth(width));
}

void TileGridLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* TileGridLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* TileGridLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize TileGridLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem* item : _items) {
        width = qMax(width, item->sizeHint().width());
    }
    // With a widest hint of 200, three columns and a spacing of 10 this is 200 * 3 + 10 * 2 = 620.
    const int columnsWidth = width * _columns + _metrics.columnSpacing * (_columns - 1);
    return {columnsWidth, _arrange(QRect(0, 0, columnsWidth, 0), _columns, false)};
}

QSize TileGridLayout::minimumSize() const
{
    // The least height the tiles can take: at the most columns the rule gives.
    return {0, heightForWidth(QWIDGETSIZE_MAX)};
}

int TileGridLayout::heightForWidth(int width) const
{
    return _arrange(QRect(0, 0, width, 0), columnsFor(width), false);
}

void TileGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int columns = columnsFor(rect.width());
    // The new count is stored before invalidating so that the next hint uses it, and an unchanged
    // count asks for no further layout pass.
    if (columns != _columns) {
        _columns = columns;
        // The size hint follows the columns: the host's cached sizes are stale.
        invalidate();
        if (QWidget* host = parentWidget()) {
            host->updateGeometry();
        }
    }
    _arrange(rect, columns, true);
}

int TileGridLayout::_arrange(const QRect& rect, int columns, bool apply) const
{
    if (_items.isEmpty()) {
        return 0;
    }
    if (columns == 1) {
        int y = rect.y();
        for (QLayoutItem* item : _items) {
            const int height =
                item->hasHeightForWidth() ? item->heightForWidth(rect.width()) : item->sizeHint().height();
            if (apply) {
                item->setGeometry(QRect(rect.x(), y, rect.width(), height));
            }
            y += height + _metrics.stackSpacing;
        }
        // Each item put a spacing below itself, so the last one is taken off again unless the
        // metrics keep it.
        return y - rect.y() - (_metrics.stackSpacingAfterLast ? 0 : _metrics.stackSpacing);
    }
    const int spacing = _metrics.columnSpacing;
    const int rowSpacing = _metrics.rowSpacing;
    const qreal tileWidth = qMax(0.0, (rect.width() - spacing * (columns - 1)) / qreal(columns));
    // Rounds up so that a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = int((_items.size() + columns - 1) / columns);
    if (apply) {
        for (int i = 0; i < _items.size(); ++i) {
            const int row = i / columns;
            const int column = i % columns;
            // Both edges are rounded from the exact position, so rounding errors do not add up
            // along a row. Three columns in a width of 100 without spacing start at 0, 33 and 67
            // and are 33, 34 and 33 wide.
            const int left = rect.x() + qRound(column * (tileWidth + spacing));
            const int right = rect.x() + qRound(column * (tileWidth + spacing) + tileWidth);
            _items.at(i)->setGeometry(
                QRect(left, rect.y() + row * (_metrics.tileHeight + rowSpacing), right - left, _metrics.tileHeight));
        }
    }
    return rows * _metrics.tileHeight + (rows - 1) * rowSpacing;
}

/*
 * Places the cards of a section as a stack or as an even grid. _arrange holds all the geometry:
 * heightForWidth runs it to measure and setGeometry to place, so the reported height and the
 * placed cards follow the same rules. The layout owns the items it is given until takeAt hands
 * them out.
 */
#include "modules/module_grid_layout.h"

#include <QWidget>

ModuleGridLayout::ModuleGridLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ModuleGridLayout::~ModuleGridLayout()
{
    // QLayout leaves deleting the items to its subclass; takeAt(0) returns null once the list is
    // empty.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void ModuleGridLayout::setColumns(int columns)
{
    if (columns != _columns) {
        // Zero and negative counts become 1, since _arrange divides by this value.
        _columns = qMax(1, columns);
        invalidate();
        // The host's cached height for its width changes with the columns.
        if (QWidget* host = parentWidget()) {
            host->updateGeometry();
        }
    }
}

void ModuleGridLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* ModuleGridLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* ModuleGridLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize ModuleGridLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem* item : _items) {
        width = qMax(width, item->sizeHint().width());
    }
    // Every column gets the width of the widest card: three columns of 100 need 3 * 100 + 2 * 12 =
    // 324.
    const int columnsWidth = width * _columns + kGridSpacing * (_columns - 1);
    return {columnsWidth, heightForWidth(columnsWidth)};
}

QSize ModuleGridLayout::minimumSize() const
{
    // Width 0 keeps the cards from holding the host wide; with several columns the height is the
    // same at any width.
    return {0, heightForWidth(0)};
}

int ModuleGridLayout::heightForWidth(int width) const
{
    return _arrange(QRect(0, 0, width, 0), false);
}

void ModuleGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int ModuleGridLayout::_arrange(const QRect& rect, bool apply) const
{
    if (_items.isEmpty()) {
        return 0;
    }
    if (_columns == 1) {
        int y = rect.y();
        for (QLayoutItem* item : _items) {
            const int height = item->hasHeightForWidth() ? item->heightForWidth(rect.width()) : item->sizeHint().height();
            if (apply) {
                item->setGeometry(QRect(rect.x(), y, rect.width(), height));
            }
            y += height + kStackSpacing;
        }
        // The loop adds a gap after the last card too, which is taken off here.
        return y - kStackSpacing - rect.y();
    }
    const qreal tileWidth = qMax(0.0, (rect.width() - kGridSpacing * (_columns - 1)) / qreal(_columns));
    // Rounded up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = int((_items.size() + _columns - 1) / _columns);
    if (apply) {
        for (int i = 0; i < _items.size(); ++i) {
            const int row = i / _columns;
            const int column = i % _columns;
            // Both edges are rounded from their exact position, so rounding errors do not add up:
            // a width of 320 in 3 columns gives tiles of 99, 98 and 99, the last ending at exactly
            // 320.
            const int left = rect.x() + qRound(column * (tileWidth + kGridSpacing));
            const int right = rect.x() + qRound(column * (tileWidth + kGridSpacing) + tileWidth);
            _items.at(i)->setGeometry(
                QRect(left, rect.y() + row * (kTileHeight + kGridSpacing), right - left, kTileHeight));
        }
    }
    return rows * kTileHeight + (rows - 1) * kGridSpacing;
}

/*
 * Places the menu entries row by row in cells of fixed height, in one or two columns. Both the
 * height reported for a width and the geometry applied take their column count from columnsFor, so
 * their arithmetic must change together.
 */
#include "erp/erp_home_menu_layout.h"

ErpHomeMenuLayout::ErpHomeMenuLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ErpHomeMenuLayout::~ErpHomeMenuLayout()
{
    // The layout owns the items it still holds; one removed by takeAt belongs to the caller.
    qDeleteAll(_items);
}

void ErpHomeMenuLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* ErpHomeMenuLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize ErpHomeMenuLayout::sizeHint() const
{
    return QSize(kTwoColumnsFrom, heightForWidth(kTwoColumnsFrom));
}

QSize ErpHomeMenuLayout::minimumSize() const
{
    return QSize(0, heightForWidth(kTwoColumnsFrom));
}

int ErpHomeMenuLayout::heightForWidth(int width) const
{
    const int entries = int(_items.size());
    if (entries == 0) {
        return 0;
    }
    if (columnsFor(width) == 2) {
        const int rows = (entries + 1) / 2;
        // Gaps lie only between rows: 5 entries make 3 rows, 3 * 56 + 2 * 12 = 192.
        return rows * kEntryHeight + (rows - 1) * kGap;
    }
    // The last entry's gap counts too: 5 * (56 + 12) = 340.
    return entries * (kEntryHeight + kGap);
}

void ErpHomeMenuLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int columns = columnsFor(rect.width());
    const int cellWidth = columns == 2 ? (rect.width() - kGap) / 2 : rect.width();
    for (int i = 0; i < _items.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        _items[i]->setGeometry(QRect(rect.x() + column * (cellWidth + kGap), rect.y() + row * (kEntryHeight + kGap),
                                     cellWidth, kEntryHeight));
    }
}

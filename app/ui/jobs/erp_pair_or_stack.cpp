/*
 * Arranges two widgets beside or below each other by the width available. ErpPairOrStack hands
 * both to its PairOrStackLayout and announces that its height depends on its width. A parent
 * layout then asks heightForWidth and later calls setGeometry; both use sideBySide, columns and
 * heightOf, and have to stay in step or blocks would be cut off or leave empty space.
 */
#include "ui/jobs/erp_pair_or_stack.h"

#include <QLayout>
#include <QWidgetItem>

#include <algorithm>
#include <array>
#include <utility>

// Decides the arrangement from the width it is asked about, so the height the parent reserves
// is the height of the arrangement it then gets.
class PairOrStackLayout : public QLayout {
public:
    PairOrStackLayout(QWidget* parent, QWidget* first, QWidget* second)
        : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        // Makes the widget a child of the layout's parent, which then owns it. The items below
        // only wrap the widgets, so deleting them in the destructor leaves the widgets alone.
        addChildWidget(first);
        addChildWidget(second);
        _items = {new QWidgetItem(first), new QWidgetItem(second)};
    }
    ~PairOrStackLayout() override
    {
        for (QLayoutItem* item : _items) {
            delete item;
        }
    }

    static bool sideBySide(int width) { return width >= ErpPairOrStack::kSideBySideWidth; }
    bool isSideBySide() const { return sideBySide(geometry().width()); }

    void addItem(QLayoutItem* item) override { delete item; } // the pair is fixed
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? _items[size_t(index)] : nullptr;
    }
    // Nothing can be taken out, so both items exist as long as the layout and can be used without
    // a null test.
    QLayoutItem* takeAt(int) override { return nullptr; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (sideBySide(width)) {
            const auto [left, right] = columns(width);
            return std::max(heightOf(0, left), heightOf(1, right));
        }
        // The gap counts even when one block is hidden and has height 0; setGeometry places the
        // second block by the same sum.
        return heightOf(0, width) + ErpPairOrStack::kGap + heightOf(1, width);
    }
    // Describes the stacked form: the wider of the two widths and both heights with the gap. The
    // width thus never asks for room for two columns.
    QSize sizeHint() const override
    {
        const QSize a = _items[0]->sizeHint();
        const QSize b = _items[1]->sizeHint();
        return {std::max(a.width(), b.width()), a.height() + ErpPairOrStack::kGap + b.height()};
    }
    QSize minimumSize() const override
    {
        const QSize a = _items[0]->minimumSize();
        const QSize b = _items[1]->minimumSize();
        return {std::max(a.width(), b.width()), a.height() + ErpPairOrStack::kGap + b.height()};
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    void setGeometry(const QRect& rect) override
    {
        // Stores the rectangle that isSideBySide() later reads through geometry().
        QLayout::setGeometry(rect);
        const int width = rect.width();
        if (sideBySide(width)) {
            const auto [left, right] = columns(width);
            _items[0]->setGeometry(QRect(rect.x(), rect.y(), left, heightOf(0, left)));
            _items[1]->setGeometry(QRect(rect.x() + left + ErpPairOrStack::kGap, rect.y(), right, heightOf(1, right)));
            return;
        }
        const int firstHeight = heightOf(0, width);
        _items[0]->setGeometry(QRect(rect.x(), rect.y(), width, firstHeight));
        _items[1]->setGeometry(
            QRect(rect.x(), rect.y() + firstHeight + ErpPairOrStack::kGap, width, heightOf(1, width)));
    }

private:
    static std::pair<int, int> columns(int width)
    {
        // The right column takes the pixel lost by the division: for 701, left is 689 / 2 = 344
        // and right 701 - 12 - 344 = 345.
        const int left = (width - ErpPairOrStack::kGap) / 2;
        return {left, width - ErpPairOrStack::kGap - left};
    }
    int heightOf(int index, int width) const
    {
        QLayoutItem* item = _items[size_t(index)];
        // A hidden widget makes its item empty and takes no height.
        if (item->isEmpty()) {
            return 0;
        }
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }

    std::array<QLayoutItem*, 2> _items{};
};

ErpPairOrStack::ErpPairOrStack(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent)
    , _layout(new PairOrStackLayout(this, first, second))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask for the height at a given width and would
    // use the size hint, which is that of the stacked form.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool ErpPairOrStack::isSideBySide() const
{
    return _layout->isSideBySide();
}

/*
 * Works out the width of a centred content column and lays a single child out inside it.
 * PageColumn installs a one-item layout whose geometry pass turns the offered width into a box
 * width, centres the box and gives the child the box less its padding. Height for width goes
 * through the same width and content-height steps, so the height asked for matches the one laid
 * out.
 */
#include "ui/toolkit/page_column.h"

#include <QLayout>

#include <algorithm>
#include <cmath>

double pageColumnWidth(double offered)
{
    // Written as a negation so that NaN also gives 0; a plain `offered <= 0` would let it through.
    if (!(offered > 0)) {
        return 0;
    }
    if (offered < 600) {
        return offered;
    }
    if (offered < 900) {
        return 0.9 * offered;
    }
    // The cap takes over just above 1521: 1000 gives 920, while 1600 would give 1472 and gets
    // 1400.
    return std::min(0.92 * offered, 1400.0);
}

namespace {

// Lays out one item in a centred, width-limited box.
class PageColumnLayout : public QLayout {
public:
    PageColumnLayout(QWidget* parent, QMargins padding)
        : QLayout(parent)
        , _padding(padding)
    {
        setContentsMargins(0, 0, 0, 0);
    }

    ~PageColumnLayout() override { delete _item; }

    void addItem(QLayoutItem* item) override
    {
        // There is room for one item, so a second one replaces and frees the first.
        delete _item;
        _item = item;
    }
    int count() const override { return _item ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? _item : nullptr; }
    QLayoutItem* takeAt(int index) override
    {
        if (index != 0) {
            return nullptr;
        }
        QLayoutItem* item = _item;
        // The caller owns the item from here on; keeping the pointer would make the destructor
        // delete it again.
        _item = nullptr;
        return item;
    }

    QSize sizeHint() const override { return _withPadding(_item ? _item->sizeHint() : QSize()); }
    QSize minimumSize() const override
    {
        const QSize inner = _item ? _item->minimumSize() : QSize();
        // A minimum width of 0 lets the window get narrower than the child would like.
        return QSize(0, inner.height() + _padding.top() + _padding.bottom());
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return _contentHeight(boxWidth(width)); }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (!_item) {
            return;
        }
        const int width = boxWidth(rect.width());
        // The box fills a taller area, but content taller than the area makes it run past the
        // bottom instead of being squeezed. For a width of 1000 the box is 920 wide and starts 40
        // in.
        const int height = std::max(rect.height(), _contentHeight(width));
        _box = QRect(rect.x() + (rect.width() - width) / 2, rect.y(), width, height);
        _item->setGeometry(_box.marginsRemoved(_padding));
    }

    QRect box() const { return _box; }

    static int boxWidth(int offered) { return int(std::floor(pageColumnWidth(offered))); }

private:
    QSize _withPadding(QSize inner) const
    {
        return QSize(inner.width() + _padding.left() + _padding.right(),
                     inner.height() + _padding.top() + _padding.bottom());
    }

    int _contentHeight(int boxWidth) const
    {
        if (!_item) {
            return 0;
        }
        // Padding wider than the box would otherwise give a negative width.
        const int innerWidth = std::max(0, boxWidth - _padding.left() - _padding.right());
        const int inner = _item->hasHeightForWidth() ? _item->heightForWidth(innerWidth) : _item->sizeHint().height();
        return inner + _padding.top() + _padding.bottom();
    }

    QLayoutItem* _item = nullptr;
    QMargins _padding;
    QRect _box;
};

} // namespace

PageColumn::PageColumn(QWidget* child, std::optional<QMargins> padding, QWidget* parent)
    : QWidget(parent)
    , _child(child)
{
    // Passing `this` to the layout installs it on the widget, which is what the cast in
    // boxGeometry() relies on.
    auto* layout = new PageColumnLayout(this, padding.value_or(QMargins()));
    layout->addWidget(child);
}

QRect PageColumn::boxGeometry() const
{
    return static_cast<PageColumnLayout*>(layout())->box();
}

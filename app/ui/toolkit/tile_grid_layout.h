#pragma once

#include <QLayout>
#include <QList>

#include <functional>

// Spacing and heights of a TileGridLayout.
struct TileGridMetrics {
    int tileHeight = 0;    // every tile's height with two or more columns, also in a last row that is not full
    int columnSpacing = 0; // between tiles side by side
    int rowSpacing = 0;    // between rows of tiles
    int stackSpacing = 0;  // between items in one column, where each keeps its own height
    bool stackSpacingAfterLast = false; // one column leaves the stack spacing after the last item too
};

// A responsive grid of tiles: the number of columns follows the layout's width by a rule the
// owner passes in. With one column the items stand one under the other; with more, every tile
// has the same width and the metrics' tile height.
class TileGridLayout : public QLayout {
    Q_OBJECT
public:
    using ColumnRule = std::function<int(int width)>;

    TileGridLayout(TileGridMetrics metrics, ColumnRule columnsForWidth, QWidget* parent = nullptr);
    ~TileGridLayout() override;

    // Columns at `width`, at least one.
    int columnsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `columns` columns in `rect` when `apply` is set; returns the height they take.
    int _arrange(const QRect& rect, int columns, bool apply) const;

    TileGridMetrics _metrics;
    ColumnRule _columnsForWidth;
    QList<QLayoutItem*> _items;
    int _columns = 1; // at the width last laid out
};

#pragma once

#include <QLayout>
#include <QList>

// The module grid of a home section: with one column the cards stand one under the other at
// their natural height; with more, every tile has the same width and a fixed height, also in
// a last row that is not full.
class ModuleGridLayout : public QLayout {
    Q_OBJECT
public:
    static constexpr int kTileHeight = 108;
    static constexpr int kGridSpacing = 12;
    static constexpr int kStackSpacing = 10;

    explicit ModuleGridLayout(QWidget* parent = nullptr);
    ~ModuleGridLayout() override;

    void setColumns(int columns);
    int columns() const { return _columns; }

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
    // Lays the items out in `rect` when `apply` is set; returns the height they take.
    int _arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _columns = 1;
};

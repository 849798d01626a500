#pragma once

#include <QLayout>
#include <QList>

// A row of items at their own size that wraps onto further lines when the width runs out,
// each line as high as its highest item. An item wider than the whole row is narrowed to it
// (and a wrapping label grows taller).
class WrapRowLayout : public QLayout {
    Q_OBJECT
public:
    WrapRowLayout(int spacing, int lineSpacing, QWidget* parent = nullptr);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items inside the margins of `rect` when `apply` is set; returns the height
    // they take with the margins.
    int _arrange(const QRect& rect, bool apply) const;

    int _spacing;
    int _lineSpacing;
    QList<QLayoutItem*> _items;
};

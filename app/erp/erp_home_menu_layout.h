#pragma once

#include <QLayout>
#include <QList>

// The ERP home's menu: two columns 12 pixels apart both ways when the menu is at least 600
// wide, else one column with a 12-pixel gap after each entry. Entries are 56 high.
class ErpHomeMenuLayout : public QLayout {
public:
    static constexpr int kTwoColumnsFrom = 600;
    static constexpr int kGap = 12;
    static constexpr int kEntryHeight = 56;

    explicit ErpHomeMenuLayout(QWidget* parent = nullptr);
    ~ErpHomeMenuLayout() override;

    static int columnsFor(int width) { return width >= kTwoColumnsFrom ? 2 : 1; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> _items;
};

#pragma once

#include "core/stats/stats_view_rows.h"

#include <QString>
#include <QWidget>

#include <vector>

// The lines of a statistics view, painted by this one widget: each style has a fixed height,
// so a reply of thousands of entries costs no widget per row, and only the lines inside the
// visible part are painted and hit-tested. A line too wide is elided; its tooltip holds it whole.
class StatsEntryList : public QWidget {
    Q_OBJECT
public:
    explicit StatsEntryList(QWidget* parent = nullptr);

    void setRows(std::vector<StatsViewRow> rows);
    const std::vector<StatsViewRow>& rows() const { return _rows; }

    static int heightOf(StatsRowStyle style);
    // The row under a point of this widget; -1 for none.
    int rowAt(int y) const;
    // The top of a row in this widget; for tests and scrolling.
    int rowTop(int row) const { return _tops.at(std::size_t(row)); }
    // The whole line under a point when it is shown elided, else "".
    QString toolTipAt(int y) const;
    // How many rows the last paint drew.
    int lastPaintedRows() const { return _lastPainted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A line of an entry that names a work order was clicked.
    void workOrderTapped(const QString& controlNo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::vector<StatsViewRow> _rows;
    std::vector<int> _tops; // one more than the rows: the last is the total height
    int _lastPainted = 0;
};

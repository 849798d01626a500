#pragma once

#include "core/war_room/war_room_status.h"

#include <QString>
#include <QWidget>

// The count of one state group on the board: the state's icon on a circle, its label and the
// count in its colour, on a tint of it. Painted; repaints only when label or count change.
class WarRoomSummaryTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 190;
    static constexpr int kHeight = 84;

    explicit WarRoomSummaryTile(WarRoomStatus status, QWidget* parent = nullptr);

    WarRoomStatus status() const { return _status; }
    const QString& label() const { return _label; }
    long long count() const { return _count; }
    void setValues(const QString& label, long long count);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WarRoomStatus _status;
    QString _label;
    long long _count = 0;
};

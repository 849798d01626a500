#pragma once

#include "core/war_room/war_room_view_values.h"

#include <QWidget>

// One machine on the board, painted as one widget so that hundreds of cards stay cheap to lay
// out and to refresh: a header tinted in the state's colour, the present work, and the elapsed
// time at the bottom. A card with a machine code opens it by click or Enter.
class WarRoomMachineCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 250;

    explicit WarRoomMachineCard(QWidget* parent = nullptr);

    const WarRoomCardValues& values() const { return _values; }
    // Repaints only when the values differ; true when they did.
    bool setValues(WarRoomCardValues values);

    QSize sizeHint() const override { return {kHeight, kHeight}; }

signals:
    void opened(const QString& machineCode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool _openable() const { return !_values.machineCode.isEmpty(); }

    WarRoomCardValues _values;
};

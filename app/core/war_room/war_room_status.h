#pragma once

#include <QColor>
#include <QString>

// The state groups of a machine on the war-room board.
enum class WarRoomStatus { production, setup, abnormal, fault, awaitingResume, disabled, idle };

// The group a `status_group` text names exactly; any other text, the empty one included, is idle.
WarRoomStatus warRoomStatusOf(const QString& statusGroup);

// How a group shows: its label key and colour (the tile, the card header and the status text).
struct WarRoomStatusStyle {
    const char* labelKey;
    QColor color;
};
WarRoomStatusStyle warRoomStatusStyle(WarRoomStatus status);

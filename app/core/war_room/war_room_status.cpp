/*
 * Maps a machine's `status_group` text to a board state, and a state to its label key and colour.
 * Unknown texts are settled in the first step, so the second deals with enum values alone.
 */
#include "core/war_room/war_room_status.h"

#include <array>
#include <utility>

WarRoomStatus warRoomStatusOf(const QString& statusGroup)
{
    // "idle" has no row, since the return after the loop covers it along with the unknown texts. A
    // new state needs a row here as well as a case in warRoomStatusStyle, or its machines show as
    // idle.
    static const std::array<std::pair<QLatin1String, WarRoomStatus>, 6> groups{{
        {QLatin1String("production"), WarRoomStatus::production},
        {QLatin1String("setup"), WarRoomStatus::setup},
        {QLatin1String("abnormal"), WarRoomStatus::abnormal},
        {QLatin1String("fault"), WarRoomStatus::fault},
        {QLatin1String("awaiting_resume"), WarRoomStatus::awaitingResume},
        {QLatin1String("disabled"), WarRoomStatus::disabled},
    }};
    for (const auto& [text, status] : groups) {
        if (statusGroup == text) {
            return status;
        }
    }
    return WarRoomStatus::idle;
}

WarRoomStatusStyle warRoomStatusStyle(WarRoomStatus status)
{
    switch (status) {
    case WarRoomStatus::production:
        return {"war_room_production", QColor(0x2E7D32)};
    case WarRoomStatus::setup:
        return {"war_room_setup", QColor(0x1565C0)};
    case WarRoomStatus::abnormal:
        return {"war_room_abnormal", QColor(0xEF6C00)};
    case WarRoomStatus::fault:
        return {"war_room_fault", QColor(0xC62828)};
    case WarRoomStatus::awaitingResume:
        return {"war_room_awaiting_resume", QColor(0xF9A825)};
    case WarRoomStatus::disabled:
        return {"war_room_disabled", QColor(0x616161)};
    case WarRoomStatus::idle:
        break;
    }
    return {"war_room_idle", QColor(0x757575)};
}

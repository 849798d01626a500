#pragma once

#include "core/net/json_read.h"
#include "core/war_room/war_room_department.h"
#include "core/war_room/war_room_records.h"
#include "core/war_room/war_room_status.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What the war-room screens show of the replies, as pure functions of them.

// Seconds as "M 分鐘" under an hour, else "H 小時 M 分鐘" (whole units, translated); a
// negative time counts as 0.
QString warRoomDuration(long long seconds);

// The board's order within a department: `sort_order` ascending, then the codes by character code.
bool warRoomMachineLess(const WarRoomMachine& left, const WarRoomMachine& right);

// What one machine card shows; equal values draw the same card.
struct WarRoomCardValues {
    QString machineCode; // what the card opens; empty: the card does not react
    QString title;       // the name, else the code
    WarRoomStatus status = WarRoomStatus::idle;
    QString statusLabel;
    QStringList bodyLines;   // "label：value" for each piece of the present work that is not empty
    QString abnormalLine;    // the open abnormal pause's reason; empty when none
    QString maintenanceLine; // the open fault's maintenance state; empty when none
    QString elapsedLine;     // empty when no time has passed

    bool operator==(const WarRoomCardValues&) const = default;
};
WarRoomCardValues warRoomCardValues(const WarRoomMachine& machine);

// A card of the board: its values and the key that finds the same card after a refresh (the
// machine code; code-less machines, and repeats of a code, by their position among them).
struct WarRoomBoardCard {
    QString key;
    WarRoomCardValues values;
};
// The cards of each department, in board order, each department in its sorted order.
using WarRoomBoardSections = std::array<std::vector<WarRoomBoardCard>, kWarRoomDepartments.size()>;
WarRoomBoardSections warRoomBoardSections(const std::vector<WarRoomMachine>& machines);

// The count of a tile's group.
long long warRoomSummaryCount(const WarRoomSummary& summary, WarRoomStatus status);
// The six groups that have a tile, in tile order; disabled has none.
inline constexpr std::array<WarRoomStatus, 6> kWarRoomTileStatuses{WarRoomStatus::production,     WarRoomStatus::setup,
                                                                   WarRoomStatus::abnormal,       WarRoomStatus::fault,
                                                                   WarRoomStatus::awaitingResume, WarRoomStatus::idle};

// A detail line "label：value": none when the value is null, blank, or "0" once trimmed.
std::optional<QString> warRoomDetailLine(const QString& label, const Json& value);
// The translated label of a trimmed `status_group`; anything unknown is idle.
QString warRoomStatusLabel(const QString& statusGroup);

// Columns of a department's grid by the width it has: 3 from 1100, 2 from 600, else 1.
int warRoomGridColumns(int width);
// Between cards in both directions.
inline constexpr int kWarRoomGridSpacing = 12;

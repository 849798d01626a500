#pragma once

#include "core/war_room/war_room_department.h"
#include "core/war_room/war_room_status.h"
#include "ui/toolkit/icons.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

// The icon of a state group: a play arrow, a gear, an exclamation mark, a wrench, a pause sign
// (waiting and idle) or a no-entry sign.
ToolkitIcon warRoomStatusIcon(WarRoomStatus status);
// The icon of a department: a gear with lines, a robot arm or a grid of tiles.
ToolkitIcon warRoomDepartmentIcon(WarRoomDepartment department);

// A state's icon in white on a filled circle of its colour.
void paintWarRoomStatusBadge(QPainter& painter, const QRectF& circle, WarRoomStatus status);

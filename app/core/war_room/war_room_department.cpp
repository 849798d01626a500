/*
 * Maps a machine's kind to a board department, and a department to its title key and colour. The
 * comparison is exact, so "Lathe" with a capital falls under the other machines.
 */
#include "core/war_room/war_room_department.h"

WarRoomDepartment warRoomDepartmentOf(const QString& kind)
{
    if (kind == QLatin1String("lathe")) {
        return WarRoomDepartment::lathe;
    }
    if (kind == QLatin1String("mill") || kind == QLatin1String("drill")) {
        return WarRoomDepartment::mill;
    }
    return WarRoomDepartment::other;
}

WarRoomDepartmentStyle warRoomDepartmentStyle(WarRoomDepartment department)
{
    switch (department) {
    case WarRoomDepartment::lathe:
        return {"war_room_lathe_department", QColor(0x1565C0)};
    case WarRoomDepartment::mill:
        return {"war_room_mill_department", QColor(0x00695C)};
    case WarRoomDepartment::other:
        // Leaves the switch for the return below it, which also covers a value outside the enum.
        break;
    }
    return {"war_room_other_department", QColor(0x616161)};
}

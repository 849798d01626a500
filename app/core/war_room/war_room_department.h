#pragma once

#include <QColor>
#include <QString>

#include <array>

// The board's departments, in board order.
enum class WarRoomDepartment { lathe, mill, other };
inline constexpr std::array<WarRoomDepartment, 3> kWarRoomDepartments{WarRoomDepartment::lathe, WarRoomDepartment::mill,
                                                                      WarRoomDepartment::other};

// "lathe" is the lathe department, "mill" and "drill" the mill department, any other kind (the
// empty one too) the other machines.
WarRoomDepartment warRoomDepartmentOf(const QString& kind);

struct WarRoomDepartmentStyle {
    const char* titleKey;
    QColor color;
};
WarRoomDepartmentStyle warRoomDepartmentStyle(WarRoomDepartment department);

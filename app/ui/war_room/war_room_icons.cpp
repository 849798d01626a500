/*
 * Maps states and departments to toolkit icons and paints the round state badge through the same
 * state mapping, so a badge cannot differ from warRoomStatusIcon.
 */
#include "ui/war_room/war_room_icons.h"

ToolkitIcon warRoomStatusIcon(WarRoomStatus status)
{
    switch (status) {
    case WarRoomStatus::production:
        return ToolkitIcon::PlayArrow;
    case WarRoomStatus::setup:
        return ToolkitIcon::Settings;
    case WarRoomStatus::abnormal:
        return ToolkitIcon::PriorityHigh;
    case WarRoomStatus::fault:
        return ToolkitIcon::Wrench;
    case WarRoomStatus::disabled:
        return ToolkitIcon::NoEntry;
    // Both waiting states leave the switch and share the pause icon returned below it.
    case WarRoomStatus::awaitingResume:
    case WarRoomStatus::idle:
        break;
    }
    return ToolkitIcon::Pause;
}

ToolkitIcon warRoomDepartmentIcon(WarRoomDepartment department)
{
    switch (department) {
    case WarRoomDepartment::lathe:
        return ToolkitIcon::LatheGear;
    case WarRoomDepartment::mill:
        return ToolkitIcon::PrecisionManufacturing;
    case WarRoomDepartment::other:
        break;
    }
    return ToolkitIcon::GridView;
}

void paintWarRoomStatusBadge(QPainter& painter, const QRectF& circle, WarRoomStatus status)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(warRoomStatusStyle(status).color);
    painter.drawEllipse(circle);
    // The icon takes 55 % of the circle's width, about its centre: the machine card's 40-pixel
    // badge gets an icon of about 22, starting some 9 pixels in.
    const qreal side = circle.width() * 0.55;
    const QRectF iconRect(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side);
    toolkitIcon(warRoomStatusIcon(status), Qt::white).paint(&painter, iconRect.toAlignedRect());
    painter.restore();
}

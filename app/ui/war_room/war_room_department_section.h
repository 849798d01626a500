#pragma once

#include "core/war_room/war_room_department.h"

#include <QWidget>

#include <vector>

class PlainTextLabel;
class TileGridLayout;
class WarRoomMachineCard;

// One department of the board: its icon, title and a divider in its colour, then its machine
// cards in a grid of 3, 2 or 1 columns by width.
class WarRoomDepartmentSection : public QWidget {
    Q_OBJECT
public:
    explicit WarRoomDepartmentSection(WarRoomDepartment department, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Puts the cards in the grid in this order; cards already in that order are not touched.
    void arrange(const std::vector<WarRoomMachineCard*>& cards);
    std::vector<WarRoomMachineCard*> cards() const;
    TileGridLayout* grid() const { return _grid; }

private:
    PlainTextLabel* _title = nullptr;
    QWidget* _gridHost = nullptr;
    TileGridLayout* _grid = nullptr;
};

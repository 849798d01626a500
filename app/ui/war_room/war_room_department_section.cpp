/*
 * Builds one department's block: a header with icon, title and divider in the department's colour,
 * above a responsive grid of machine cards. The grid is the only record of which cards are shown
 * and in what order; cards() reads it back and arrange() compares against it before rebuilding.
 */
#include "ui/war_room/war_room_department_section.h"

#include "core/war_room/war_room_view_values.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/solid_line.h"
#include "ui/toolkit/tile_grid_layout.h"
#include "ui/war_room/war_room_icons.h"
#include "ui/war_room/war_room_machine_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WarRoomDepartmentSection::WarRoomDepartmentSection(WarRoomDepartment department, QWidget* parent)
    : QWidget(parent)
{
    const QColor color = warRoomDepartmentStyle(department).color;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(toolkitIcon(warRoomDepartmentIcon(department), color).pixmap(28, 28));
    header->addWidget(icon);
    _title = plainTextLabel(this, 22, QFont::Bold, color);
    keepOnOneLine(_title);
    _title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    header->addWidget(_title);
    QColor dividerColor = color;
    dividerColor.setAlphaF(0.45f);
    // The stretch of 1 lets the divider take the width that icon and title leave.
    header->addWidget(solidLine(this, dividerColor), 1);
    layout->addLayout(header);

    _gridHost = new QWidget(this);
    // One spacing serves columns, rows and the single-column stack; the omitted last field stays
    // false, so a stack leaves no gap below its last card.
    _grid = new TileGridLayout(
        TileGridMetrics{WarRoomMachineCard::kHeight, kWarRoomGridSpacing, kWarRoomGridSpacing, kWarRoomGridSpacing},
        warRoomGridColumns, _gridHost);
    layout->addWidget(_gridHost);
}

void WarRoomDepartmentSection::setTitle(const QString& title)
{
    _title->setText(title);
}

std::vector<WarRoomMachineCard*> WarRoomDepartmentSection::cards() const
{
    std::vector<WarRoomMachineCard*> out;
    out.reserve(_grid->count());
    for (int index = 0; index < _grid->count(); ++index) {
        // The unchecked cast relies on arrange() putting nothing but machine cards into the grid.
        out.push_back(static_cast<WarRoomMachineCard*>(_grid->itemAt(index)->widget()));
    }
    return out;
}

void WarRoomDepartmentSection::arrange(const std::vector<WarRoomMachineCard*>& cards)
{
    // The same cards in the same order need no rebuilding, which spares a new layout pass.
    if (this->cards() == cards) {
        return;
    }
    // Ends when takeAt returns null for the empty grid. Only the layout items are deleted; the
    // cards are neither deleted nor hidden here.
    while (QLayoutItem* item = _grid->takeAt(0)) {
        delete item;
    }
    for (WarRoomMachineCard* card : cards) {
        _grid->addWidget(card);
        // Adding a card may move it to the grid's host, and Qt hides a widget whose parent
        // changes.
        card->show();
    }
}

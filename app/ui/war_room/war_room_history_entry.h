#pragma once

#include "ui/toolkit/icons.h"
#include "ui/toolkit/rounded_panel.h"

#include <QColor>
#include <QString>

// A card of the machine detail's recent lists: a coloured icon, a bold title and a two-line
// subtitle.
class WarRoomHistoryEntry : public RoundedPanel {
    Q_OBJECT
public:
    WarRoomHistoryEntry(ToolkitIcon icon, const QColor& iconColor, const QString& title, const QString& subtitle,
                        QWidget* parent = nullptr);

    ToolkitIcon icon() const { return _icon; }

private:
    ToolkitIcon _icon;
};

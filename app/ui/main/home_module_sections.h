#pragma once

#include "core/modules/home_modules.h"
#include "ui/main/home_card.h"

#include <QWidget>

class QVBoxLayout;

// Columns of a module grid for the width of the home column.
int homeModuleGridColumns(qreal contentWidth);

// The signed-in part of the home screen under its heading: the shortcut cards and the three
// sections of module cards that the role and permissions allow. Its own width is the width
// of the home column; the grids follow it. Empty when nothing is allowed.
class HomeModuleSections : public QWidget {
    Q_OBJECT
public:
    explicit HomeModuleSections(Session session, QWidget* parent = nullptr);

    // Columns the grids use at the current width.
    int gridColumns() const;

private:
    void _addShortcuts(QVBoxLayout* column);
    void _addSection(QVBoxLayout* column, AppModuleArea area, const QString& titleKey);
    HomeCard* _card(HomeCard::Kind kind, ToolkitIcon icon, const QString& titleKey, const QString& descKey,
                    const QString& trigger);

    const Session _session;
};

#pragma once

#include <QString>

class AppNavBar;
class ModuleNavigationFooter;
class QVBoxLayout;
class QWidget;

// The frame of a module's working screen (a run, a work order's stages, a quantity correction):
// the app bar over a column that scrolls and ends in the module footer.
struct ModuleScreenColumn {
    AppNavBar* bar;
    // For the screen to fill before endModuleScreenColumn().
    QVBoxLayout* layout;
};

// Puts the bar, untitled until the screen renders, on `screen` and starts the column.
ModuleScreenColumn startModuleScreenColumn(QWidget* screen);
// Closes the column with the module footer, whose back goes to `backTarget`'s route when nothing
// can be popped, and puts it under the bar.
ModuleNavigationFooter* endModuleScreenColumn(QWidget* screen, QVBoxLayout* layout, QString backTarget);

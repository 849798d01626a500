/*
 * Builds a working screen's frame in two calls, with the screen's own widgets added in between:
 * the first makes the bar and the column, the second adds the footer and makes the column scroll.
 */
#include "ui/module_home/module_screen_column.h"

#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"

#include <QScrollArea>
#include <QVBoxLayout>

ModuleScreenColumn startModuleScreenColumn(QWidget* screen)
{
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(screen, QString());
    outer->addWidget(bar);
    // Has no parent yet: until endModuleScreenColumn() places it, it is reached through the
    // returned layout.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return {bar, layout};
}

ModuleNavigationFooter* endModuleScreenColumn(QWidget* screen, QVBoxLayout* layout, QString backTarget)
{
    QWidget* column = layout->parentWidget();
    auto* footer = new ModuleNavigationFooter({false, std::move(backTarget)}, column);
    layout->addWidget(footer);
    layout->addStretch(1);
    // The bar's layout, from startModuleScreenColumn().
    static_cast<QVBoxLayout*>(screen->layout())
        ->addWidget(scrollingPageBody(screen, column, QMargins(16, 16, 16, 16)), 1);
    return footer;
}

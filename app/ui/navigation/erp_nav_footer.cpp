/*
 * Fixes the module footer's settings for work orders: both buttons shown, the system-home step
 * left to the widget, and only the previous-page step selectable.
 */
#include "ui/navigation/erp_nav_footer.h"
#include "ui/navigation/module_home_routes.h"

ErpNavFooter::ErpNavFooter(NavStep previousStep, QWidget* parent)
    : ModuleNavigationFooter(Fields{false, kErpHomeRoute, previousStep, NavStep::standard}, parent)
{
}

const QStringList& ErpNavFooter::textKeys()
{
    static const QStringList keys{QStringLiteral("back_previous"), QStringLiteral("back_system_home"),
                                  QStringLiteral("back_erp_home")};
    return keys;
}

/*
 * Gives the base footer the ERP home route and the previous-page callback, without a system-home
 * callback.
 */
#include "erp/erp_nav_footer.h"

#include "navigation/module_home_routes.h"

ErpNavFooter::ErpNavFooter(std::function<void()> onPrevious, QWidget* parent)
    : ModuleNavigationFooter(Fields{false, kErpHomeRoute, std::move(onPrevious), {}}, parent)
{
}

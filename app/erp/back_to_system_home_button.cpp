/*
 * Fills the base footer's fields with a system-home callback, leaving the route and previous step
 * empty.
 */
#include "erp/back_to_system_home_button.h"

BackToSystemHomeButton::BackToSystemHomeButton(std::function<void()> onSystemHome, QWidget* parent)
    : ModuleNavigationFooter(Fields{true, QString(), {}, std::move(onSystemHome)}, parent)
{
}

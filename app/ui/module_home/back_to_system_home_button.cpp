/*
 * Fixes every field of the shared footer except the system-home step, which the caller chooses.
 */
#include "ui/module_home/back_to_system_home_button.h"

BackToSystemHomeButton::BackToSystemHomeButton(NavStep systemHomeStep, QWidget* parent)
    : ModuleNavigationFooter(Fields{true, QString(), NavStep::standard, systemHomeStep}, parent)
{
}

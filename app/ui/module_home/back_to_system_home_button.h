#pragma once

#include "ui/navigation/module_navigation_footer.h"

// The footer of the module home screens: only the system-home button. With NavStep::screen
// the screen takes its step instead of popping to the system home.
class BackToSystemHomeButton : public ModuleNavigationFooter {
    Q_OBJECT
public:
    explicit BackToSystemHomeButton(NavStep systemHomeStep = NavStep::standard, QWidget* parent = nullptr);
};

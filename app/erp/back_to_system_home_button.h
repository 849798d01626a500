#pragma once

#include "navigation/module_navigation_footer.h"

#include <functional>

// The footer of the module home screens: only the system-home button. `onSystemHome`
// replaces its step (popping to the system home).
class BackToSystemHomeButton : public ModuleNavigationFooter {
    Q_OBJECT
public:
    explicit BackToSystemHomeButton(std::function<void()> onSystemHome = {}, QWidget* parent = nullptr);
};

#pragma once

#include "core/modules/home_modules.h"
#include "ui/toolkit/icons.h"

// The picture on a module's card of the home grid.
ToolkitIcon homeModuleIcon(const HomeModuleSpec& module);

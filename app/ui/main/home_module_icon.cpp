/*
 * Looks up the picture for a module card by comparing the module's key with a small fixed table,
 * and falls back to a general picture when no key matches.
 */
#include "ui/main/home_module_icon.h"

#include <string_view>

namespace {

struct ModuleIcon {
    std::string_view key;
    ToolkitIcon icon;
};

constexpr ModuleIcon kModuleIcons[] = {
    {"module_erp", ToolkitIcon::Assignment},          {"module_packaging", ToolkitIcon::Inventory},
    {"module_setup", ToolkitIcon::BuildCircle},       {"module_production", ToolkitIcon::PrecisionManufacturing},
    {"module_machine_fault", ToolkitIcon::Warning},   {"module_war_room", ToolkitIcon::Dashboard},
    {"module_exception", ToolkitIcon::ReportProblem}, {"production_abnormal_history", ToolkitIcon::PauseCircle},
    {"module_stats", ToolkitIcon::BarChart},          {"module_admin", ToolkitIcon::Settings},
};

} // namespace

ToolkitIcon homeModuleIcon(const HomeModuleSpec& module)
{
    // The scan stops at the first match, so a key entered twice would show the earlier line's
    // icon.
    for (const ModuleIcon& entry : kModuleIcons) {
        if (entry.key == module.key) {
            return entry.icon;
        }
    }
    // A module added to the table without a picture of its own gets the generic board.
    return ToolkitIcon::Dashboard;
}

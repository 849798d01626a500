#pragma once

#include "core/auth/session.h"

#include <QString>

#include <array>
#include <vector>

// The three areas of the home screen's module grid, in display order.
enum class AppModuleArea { area1, area2, sharedManagement };

// "AppModuleArea.area1" and so on.
QString appModuleAreaName(AppModuleArea area);

struct HomeModuleSpec {
    const char* key; // the module's identifier and the translation key of its title
    AppModuleArea area;
    const char* permissionKey; // tested instead of the key; nullptr when none
    bool wide;                 // a full-width card above the area's grid

    QString keyText() const { return QString::fromLatin1(key); }
    QString descKey() const { return keyText() + QStringLiteral("_desc"); }
    QString testedKey() const { return QString::fromLatin1(permissionKey ? permissionKey : key); }
};

// The module table; its order is the display order within each area. A new module is one more
// row: the table is sized by its rows.
inline constexpr auto kHomeModules = std::to_array<HomeModuleSpec>({
    {"module_erp", AppModuleArea::area1, nullptr, false},
    {"module_packaging", AppModuleArea::area1, nullptr, false},
    {"module_setup", AppModuleArea::area2, nullptr, false},
    {"module_production", AppModuleArea::area2, nullptr, false},
    {"module_machine_fault", AppModuleArea::area2, nullptr, false},
    {"module_war_room", AppModuleArea::area2, nullptr, true},
    {"module_exception", AppModuleArea::area2, nullptr, false},
    {"production_abnormal_history", AppModuleArea::area2, "production_abnormal_view", false},
    {"module_stats", AppModuleArea::area2, nullptr, false},
    {"module_admin", AppModuleArea::sharedManagement, nullptr, false},
});

// The shortcut cards' rights tests.
bool hasFieldWorkAccess(const Session& session);
bool hasJobQrWorkAccess(const Session& session);
bool hasArea1WorkAccess(const Session& session);
bool hasOutsourceOrderAccess(const Session& session);
// An entry of the administration home: "module_admin" opens every entry; a few entries
// also open with their own manage permission.
bool hasAdminSection(const QString& sectionKey, const Session& session);

// The rows of an area the user may see, in table order.
std::vector<HomeModuleSpec> visibleHomeModules(AppModuleArea area, const Session& session);

#pragma once

#include <QString>
#include <QStringList>

#include "toolkit/icons.h"

#include <array>
#include <vector>

// The three areas of the home screen's module grid, in display order.
enum class AppModuleArea { area1, area2, sharedManagement };

// "AppModuleArea.area1" and so on.
QString appModuleAreaName(AppModuleArea area);

struct HomeModuleSpec {
    const char* key;            // the module's identifier and the translation key of its title
    ToolkitIcon icon;
    AppModuleArea area;
    const char* permissionKey;  // tested instead of the key; nullptr when none
    bool wide;                  // a full-width card above the area's grid

    QString keyText() const { return QString::fromLatin1(key); }
    QString descKey() const { return keyText() + QStringLiteral("_desc"); }
    QString testedKey() const { return QString::fromLatin1(permissionKey ? permissionKey : key); }
};

// The module table; its order is the display order within each area.
inline constexpr std::array<HomeModuleSpec, 10> kHomeModules{{
    {"module_erp", ToolkitIcon::Assignment, AppModuleArea::area1, nullptr, false},
    {"module_packaging", ToolkitIcon::Inventory, AppModuleArea::area1, nullptr, false},
    {"module_setup", ToolkitIcon::BuildCircle, AppModuleArea::area2, nullptr, false},
    {"module_production", ToolkitIcon::PrecisionManufacturing, AppModuleArea::area2, nullptr, false},
    {"module_machine_fault", ToolkitIcon::Warning, AppModuleArea::area2, nullptr, false},
    {"module_war_room", ToolkitIcon::Dashboard, AppModuleArea::area2, nullptr, true},
    {"module_exception", ToolkitIcon::ReportProblem, AppModuleArea::area2, nullptr, false},
    {"production_abnormal_history", ToolkitIcon::PauseCircle, AppModuleArea::area2, "production_abnormal_view", false},
    {"module_stats", ToolkitIcon::BarChart, AppModuleArea::area2, nullptr, false},
    {"module_admin", ToolkitIcon::Settings, AppModuleArea::sharedManagement, nullptr, false},
}};

// Access tests. The role "admin" passes each of them; the role is compared as it is, untrimmed.
bool hasModuleAccess(const QString& key, const QStringList& permissions, const QString& role);
bool hasFieldWorkAccess(const QStringList& permissions, const QString& role);
bool hasJobQrWorkAccess(const QStringList& permissions, const QString& role);
bool hasArea1WorkAccess(const QStringList& permissions, const QString& role);
bool hasOutsourceOrderAccess(const QStringList& permissions, const QString& role);
// An entry of the administration home: "module_admin" opens every entry; a few entries
// also open with their own manage permission.
bool hasAdminSection(const QString& sectionKey, const QStringList& permissions, const QString& role);

// The rows of an area the user may see, in table order.
std::vector<HomeModuleSpec> visibleHomeModules(AppModuleArea area, const QStringList& permissions,
                                               const QString& role);

// Overdue-reminder gate. Unlike the access tests this one trims the role.
bool canReceiveProductionOverdueReminders(const QStringList& permissions, const QString& role);
bool sessionUsableForOverdueMonitor(bool loggedIn, const QString& cookie);

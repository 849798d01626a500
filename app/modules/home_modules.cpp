/*
 * Decides what a user may see and open, from the permission list and the role alone. The
 * single-module tests are hasModuleAccess with a fixed key, and visibleHomeModules applies the
 * same test to the rows of the module table. Administration sections and overdue reminders have
 * rules of their own. No user state is kept here, so callers pass the current permissions and role
 * each time.
 */
#include "modules/home_modules.h"

namespace {

const QString kAdminRole = QStringLiteral("admin");

bool isAdmin(const QString& role)
{
    // An exact, case-sensitive match: "Admin" or "admin " is not the administrator here.
    return role == kAdminRole;
}

} // namespace

QString appModuleAreaName(AppModuleArea area)
{
    switch (area) {
    case AppModuleArea::area1:
        return QStringLiteral("AppModuleArea.area1");
    case AppModuleArea::area2:
        return QStringLiteral("AppModuleArea.area2");
    case AppModuleArea::sharedManagement:
        return QStringLiteral("AppModuleArea.sharedManagement");
    }
    // Reached only by a value outside the enum.
    return {};
}

bool hasModuleAccess(const QString& key, const QStringList& permissions, const QString& role)
{
    return isAdmin(role) || permissions.contains(key);
}

bool hasFieldWorkAccess(const QStringList& permissions, const QString& role)
{
    return hasModuleAccess(QStringLiteral("field_work"), permissions, role);
}

bool hasJobQrWorkAccess(const QStringList& permissions, const QString& role)
{
    return hasModuleAccess(QStringLiteral("job_qr_work"), permissions, role);
}

bool hasArea1WorkAccess(const QStringList& permissions, const QString& role)
{
    // The key does not follow the function's name: area 1 work is granted by "outsource_work".
    return hasModuleAccess(QStringLiteral("outsource_work"), permissions, role);
}

bool hasOutsourceOrderAccess(const QStringList& permissions, const QString& role)
{
    return hasModuleAccess(QStringLiteral("outsource_order"), permissions, role);
}

bool hasAdminSection(const QString& sectionKey, const QStringList& permissions, const QString& role)
{
    if (isAdmin(role) || permissions.contains(QStringLiteral("module_admin")) || permissions.contains(sectionKey)) {
        return true;
    }
    // A second key for these sections alone: "manage_employees" by itself opens "admin_employees"
    // but leaves "admin_permissions" closed.
    static const QList<QPair<QString, QString>> kManagePermissions{
        {QStringLiteral("admin_employees"), QStringLiteral("manage_employees")},
        {QStringLiteral("admin_permissions"), QStringLiteral("manage_permissions")},
        {QStringLiteral("admin_ng_reasons"), QStringLiteral("manage_ng_options")},
    };
    for (const auto& [section, permission] : kManagePermissions) {
        if (sectionKey == section && permissions.contains(permission)) {
            return true;
        }
    }
    return false;
}

std::vector<HomeModuleSpec> visibleHomeModules(AppModuleArea area, const QStringList& permissions,
                                               const QString& role)
{
    std::vector<HomeModuleSpec> rows;
    for (const HomeModuleSpec& spec : kHomeModules) {
        // A row with a permission key of its own is tested by that: production_abnormal_history
        // shows for holders of production_abnormal_view, while holding the row's own name is not
        // enough.
        if (spec.area == area && hasModuleAccess(spec.testedKey(), permissions, role)) {
            rows.push_back(spec);
        }
    }
    return rows;
}

bool canReceiveProductionOverdueReminders(const QStringList& permissions, const QString& role)
{
    return role.trimmed() == kAdminRole || permissions.contains(QStringLiteral("production_overdue_reminder"));
}

bool sessionUsableForOverdueMonitor(bool loggedIn, const QString& cookie)
{
    // A cookie made only of spaces counts as none.
    return loggedIn && !cookie.trimmed().isEmpty();
}

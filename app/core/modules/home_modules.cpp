/*
 * Decides from the session's permissions what a user may see: home modules, shortcut cards and
 * administration entries. Each check asks the session afresh and keeps no result, so a changed
 * session shows at the next call.
 */
#include "core/modules/home_modules.h"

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
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new area is not handled.
    return {};
}

bool hasFieldWorkAccess(const Session& session)
{
    return session.can(QStringLiteral("field_work"));
}

bool hasJobQrWorkAccess(const Session& session)
{
    return session.can(QStringLiteral("job_qr_work"));
}

bool hasArea1WorkAccess(const Session& session)
{
    return session.can(QStringLiteral("outsource_work"));
}

bool hasOutsourceOrderAccess(const Session& session)
{
    return session.can(QStringLiteral("outsource_order"));
}

bool hasAdminSection(const QString& sectionKey, const Session& session)
{
    // The section key doubles as a permission name, so holding "admin_employees" itself opens that
    // entry, as "manage_employees" does through the table below.
    if (session.canAny({QStringLiteral("module_admin"), sectionKey})) {
        return true;
    }
    static const QList<QPair<QString, QString>> kManagePermissions{
        {QStringLiteral("admin_employees"), QStringLiteral("manage_employees")},
        {QStringLiteral("admin_permissions"), QStringLiteral("manage_permissions")},
        {QStringLiteral("admin_ng_reasons"), QStringLiteral("manage_ng_options")},
    };
    for (const auto& [section, permission] : kManagePermissions) {
        if (sectionKey == section && session.can(permission)) {
            return true;
        }
    }
    return false;
}

std::vector<HomeModuleSpec> visibleHomeModules(AppModuleArea area, const Session& session)
{
    std::vector<HomeModuleSpec> rows;
    for (const HomeModuleSpec& spec : kHomeModules) {
        // testedKey may differ from the title key: "production_abnormal_history" is shown to
        // holders of "production_abnormal_view".
        if (spec.area == area && session.can(spec.testedKey())) {
            rows.push_back(spec);
        }
    }
    return rows;
}

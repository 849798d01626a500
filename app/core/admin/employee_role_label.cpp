/*
 * Turns role codes into display text and uses that to compose the line shown after a login.
 */
#include "core/admin/employee_role_label.h"

#include "core/l10n/app_text.h"

QString employeeRoleLabel(const QString& roleCode)
{
    static const QStringList kRoles{QStringLiteral("admin"), QStringLiteral("office"), QStringLiteral("technician"),
                                    QStringLiteral("worker")};
    if (kRoles.contains(roleCode)) {
        // Only listed codes become a text key, such as "role_admin", so an unexpected code from
        // outside is not looked up as a translation.
        return appText(QStringLiteral("role_") + roleCode);
    }
    return roleCode;
}

QString formatLoginSuccessMessage(const QString& displayName, const QString& roleCode, bool sessionUsable)
{
    return appText("login_success") + QStringLiteral("：") + displayName + QStringLiteral("（")
        + employeeRoleLabel(roleCode) + QStringLiteral("）｜Session：")
        + (sessionUsable ? QStringLiteral("OK") : QStringLiteral("NO"));
}

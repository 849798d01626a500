#include "core/auth/machine_fault_rights.h"

namespace {

bool holds(const QStringList& permissions, const QString& role, const QString& key)
{
    return role == QLatin1String("admin") || permissions.contains(key);
}

} // namespace

bool canOperateMachineFault(const QStringList& permissions, const QString& role)
{
    return holds(permissions, role, QStringLiteral("machine_fault_report"));
}

bool canClearMachineFault(const QStringList& permissions, const QString& role)
{
    return holds(permissions, role, QStringLiteral("machine_fault_clear"));
}

bool canManageMachineFault(const QStringList& permissions, const QString& role)
{
    return holds(permissions, role, QStringLiteral("machine_fault_manage"));
}

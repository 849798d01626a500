/*
 * Ties each machine-fault action to one permission key of its own; apart from the admin role,
 * holding one key grants neither of the others.
 */
#include "core/auth/machine_fault_rights.h"

bool canOperateMachineFault(const Session& session)
{
    return session.can(QStringLiteral("machine_fault_report"));
}

bool canClearMachineFault(const Session& session)
{
    return session.can(QStringLiteral("machine_fault_clear"));
}

bool canManageMachineFault(const Session& session)
{
    return session.can(QStringLiteral("machine_fault_manage"));
}

/*
 * Supplies the fixed table behind the buttons of the administration home. It is built on the first
 * call and the same list is returned from then on, so a reference to it stays valid while the
 * program runs.
 */
#include "core/admin/admin_home_entries.h"

#include "core/admin/permission_keys.h"

const std::vector<AdminHomeEntry>& adminHomeEntries()
{
    using namespace PermissionKeys;
    // Two keys guard two sections each: adminMachines covers "machines" and "machine_qr",
    // adminSystemInfo covers "info" and "reminder_diag". Granting or withdrawing one affects both
    // of its buttons.
    static const std::vector<AdminHomeEntry> entries{
        {QStringLiteral("people"), QStringLiteral("admin_people"), adminEmployees},
        {QStringLiteral("permissions"), QStringLiteral("admin_permissions"), adminPermissions},
        {QStringLiteral("language"), QStringLiteral("admin_language"), adminLanguage},
        {QStringLiteral("machines"), QStringLiteral("admin_machines"), adminMachines},
        {QStringLiteral("machine_qr"), QStringLiteral("admin_machine_qr"), adminMachines},
        {QStringLiteral("occupancy"), QStringLiteral("occupancy_manage_title"), machineOccupancyManage},
        {QStringLiteral("ng"), QStringLiteral("admin_ng_reasons"), adminNgReasons},
        {QStringLiteral("info"), QStringLiteral("admin_system_info"), adminSystemInfo},
        {QStringLiteral("reminder_diag"), QStringLiteral("admin_reminder_diag"), adminSystemInfo},
    };
    return entries;
}

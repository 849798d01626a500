/*
 * Answers from the session's permission keys who may manage permissions and QR labels; the present
 * key, its older form or "module_admin" is enough.
 */
#include "core/auth/employee_screen_rights.h"

#include "core/admin/permission_keys.h"

bool canManagePermissions(const Session& session)
{
    using namespace PermissionKeys;
    return session.canAny({adminPermissions, managePermissions, moduleAdmin});
}

bool canManageQr(const Session& session)
{
    using namespace PermissionKeys;
    return session.canAny({adminEmployees, manageEmployees, moduleAdmin});
}

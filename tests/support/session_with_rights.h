#pragma once

#include "core/auth/session.h"

// A signed-in user of the given role and permission keys, for the tests of the rights rules.
inline Session sessionWithRights(QString role, QStringList permissions)
{
    Session session;
    session.role = std::move(role);
    session.permissions = std::move(permissions);
    return session;
}

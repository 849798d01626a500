#pragma once

#include "core/auth/session.h"

// Rights of the signed-in user on the employee screens: the session's answer for any of their
// keys, to which no alias applies.
bool canManagePermissions(const Session& session);
bool canManageQr(const Session& session);

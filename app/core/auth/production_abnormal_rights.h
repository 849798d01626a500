#pragma once

#include "core/auth/session.h"

// Who may pause a run for an abnormal reason, end such a pause, and correct or delete the
// records: the session's answer for any of each test's permission keys (the role "admin" passes).
bool canReportProductionAbnormal(const Session& session);
bool canResumeProductionAbnormal(const Session& session);
bool canManageProductionAbnormal(const Session& session);

/*
 * Answers each question from a list of keys, one of which is enough. module_admin and
 * production_abnormal_admin pass all three tests, while module_production covers reporting and
 * resuming but not managing.
 */
#include "core/auth/production_abnormal_rights.h"

bool canReportProductionAbnormal(const Session& session)
{
    return session.canAny(
        {"module_admin", "module_production", "production_abnormal_report", "production_abnormal_admin"});
}

bool canResumeProductionAbnormal(const Session& session)
{
    return session.canAny(
        {"module_admin", "module_production", "production_abnormal_resume", "production_abnormal_admin"});
}

bool canManageProductionAbnormal(const Session& session)
{
    return session.canAny({"module_admin", "production_abnormal_manage", "production_abnormal_admin"});
}

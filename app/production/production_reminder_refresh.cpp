/*
 * Keeps one change counter and the run last reported. Listeners compare version(); after two
 * notifications between checks, only the later run can still be read.
 */
#include "production/production_reminder_refresh.h"

namespace {

struct RefreshState {
    long long version = 0;
    std::optional<long long> runId;
};

RefreshState& state()
{
    static RefreshState current;
    return current;
}

} // namespace

void ProductionReminderRefresh::notify(std::optional<long long> runId)
{
    // An empty runId also replaces the earlier one.
    state().runId = runId;
    ++state().version;
}

long long ProductionReminderRefresh::version()
{
    return state().version;
}

std::optional<long long> ProductionReminderRefresh::lastRunId()
{
    return state().runId;
}

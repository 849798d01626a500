/*
 * Keeps the version, the last run and the listeners in one static object, made at first use and
 * shared by the whole process. A notification stores its run and version before it calls anyone,
 * so a listener that asks for them gets the new values.
 */
#include "core/production/production_reminder_refresh.h"

#include <utility>
#include <vector>

namespace {

struct RefreshState {
    long long version = 0;
    std::optional<long long> runId;
    int nextListenerId = 1;
    std::vector<std::pair<int, ProductionReminderRefresh::Listener>> listeners;
};

RefreshState& state()
{
    static RefreshState current;
    return current;
}

} // namespace

void ProductionReminderRefresh::notify(std::optional<long long> runId)
{
    state().runId = runId;
    ++state().version;
    // A listener may add or remove listeners; those calls do not change this round.
    const auto listeners = state().listeners;
    // A listener removed during the round is still called in it, so what it captures must outlive
    // the round.
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

long long ProductionReminderRefresh::version()
{
    return state().version;
}

std::optional<long long> ProductionReminderRefresh::lastRunId()
{
    return state().runId;
}

int ProductionReminderRefresh::addListener(Listener listener)
{
    // Ids start at 1, so a holder can keep 0 for no listener.
    const int id = state().nextListenerId++;
    state().listeners.emplace_back(id, std::move(listener));
    return id;
}

void ProductionReminderRefresh::removeListener(int id)
{
    std::erase_if(state().listeners, [id](const auto& entry) { return entry.first == id; });
}

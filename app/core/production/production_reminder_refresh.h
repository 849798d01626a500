#pragma once

#include <functional>
#include <optional>

// The process-wide signal that run or fault state changed: a version that rises by one at each
// notification, and listeners that it calls at once, in the order they were added.
class ProductionReminderRefresh {
public:
    ProductionReminderRefresh() = delete;

    using Listener = std::function<void()>;

    // Records the run that changed (none when the caller has no run), raises the version by one
    // and calls every listener.
    static void notify(std::optional<long long> runId = std::nullopt);
    static long long version();
    static std::optional<long long> lastRunId();

    // Returns the id to remove the listener with.
    static int addListener(Listener listener);
    static void removeListener(int id);
};

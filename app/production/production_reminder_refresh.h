#pragma once

#include <optional>

// The process-wide signal that run or fault state changed: a counter its listeners compare
// with the value they saw last.
class ProductionReminderRefresh {
public:
    ProductionReminderRefresh() = delete;

    // Records the run that changed (none when the caller has no run) and raises the version by one.
    static void notify(std::optional<long long> runId = std::nullopt);
    static long long version();
    static std::optional<long long> lastRunId();
};

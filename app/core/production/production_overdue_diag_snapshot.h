#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the reminder diagnostics show of the live overdue monitor.
struct ProductionOverdueDiagSnapshot {
    bool started = false;
    bool paused = false; // in the background
    bool documentHidden = false;
    bool tickInFlight = false;
    bool dialogOpen = false;
    QString lifecycle;  // "resumed", "inactive", "hidden", "paused", "detached" or "unknown"
    QString visibility; // the lifecycle hooks' mode
    QString lastEvent;
    std::optional<QDateTime> lastEventAt;
    std::optional<QDateTime> lastCheckAt;
    QString lastCheckReason;
    std::optional<bool> apiOk;
    QString apiError;
    long long incompleteCount = 0;
    long long overdueCount = 0;
    QString skipReason;
    long long snoozedCount = 0;
    std::optional<QDateTime> nextAllowAt;
    long long periodSeconds = 0;
    long long pendingCount = 0;
    QString snoozeDetails; // "-" with no snooze
    std::optional<long long> lastShownRunId;
    std::optional<QDateTime> lastShownAt;
};

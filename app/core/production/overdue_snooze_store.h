#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// Reminder snoozes per user and run, kept in memory for the life of the process, so that a new
// monitor of the same user takes over the snoozes still running.
class OverdueSnoozeStore {
public:
    OverdueSnoozeStore() = delete;

    // The user key, ":" and the run id.
    static QString key(const QString& userKey, long long runId);
    // Run id → end of each snooze of the user that has not ended; removes nothing.
    static QMap<long long, QDateTime> entriesForUser(const QString& userKey);
    // The end of the run's snooze; a snooze that has ended is removed and gives none.
    static std::optional<QDateTime> getUntil(const QString& userKey, long long runId);
    // Only for a user key and a run id above 0.
    static void setUntil(const QString& userKey, long long runId, const QDateTime& until);
    static void removeRun(const QString& userKey, long long runId);
    // Every snooze of the user; with an empty user key, every snooze.
    static void clearUser(const QString& userKey);
};

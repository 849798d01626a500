/*
 * Keeps snoozes in one process-wide hash from "user:run" to an end in UTC epoch milliseconds.
 * Writes store the bare instant, and reads turn it back into Taipei wall-clock time. A snooze
 * still counts in the very millisecond it ends. The hash has no lock, so calls must not overlap
 * across threads.
 */
#include "core/production/overdue_snooze_store.h"

#include "core/base/clock.h"
#include "core/base/taipei_time.h"

#include <QHash>

namespace {

QHash<QString, qint64>& untilMs()
{
    static QHash<QString, qint64> store;
    return store;
}

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::instance().now().time_since_epoch()).count();
}

// The colon closes the user part: the prefix "7:" matches "7:5" but not "71:5".
QString userPrefix(const QString& userKey)
{
    return userKey + QLatin1Char(':');
}

} // namespace

QString OverdueSnoozeStore::key(const QString& userKey, long long runId)
{
    return userPrefix(userKey) + QString::number(runId);
}

QMap<long long, QDateTime> OverdueSnoozeStore::entriesForUser(const QString& userKey)
{
    QMap<long long, QDateTime> entries;
    const QString prefix = userPrefix(userKey);
    const qint64 now = nowMs();
    for (auto it = untilMs().cbegin(); it != untilMs().cend(); ++it) {
        if (!it.key().startsWith(prefix)) {
            continue;
        }
        // Text that is no number parses as 0 and is dropped below: for user "a", the key "a:b:7"
        // leaves "b:7".
        const long long runId = it.key().mid(prefix.size()).toLongLong();
        if (runId < 1 || it.value() < now) {
            continue;
        }
        entries.insert(runId, toTaipeiWallClock(QDateTime::fromMSecsSinceEpoch(it.value(), Qt::UTC)));
    }
    return entries;
}

std::optional<QDateTime> OverdueSnoozeStore::getUntil(const QString& userKey, long long runId)
{
    if (userKey.isEmpty() || runId <= 0) {
        return std::nullopt;
    }
    const QString storeKey = key(userKey, runId);
    const auto found = untilMs().constFind(storeKey);
    if (found == untilMs().cend()) {
        return std::nullopt;
    }
    if (nowMs() > found.value()) {
        untilMs().remove(storeKey);
        return std::nullopt;
    }
    return toTaipeiWallClock(QDateTime::fromMSecsSinceEpoch(found.value(), Qt::UTC));
}

void OverdueSnoozeStore::setUntil(const QString& userKey, long long runId, const QDateTime& until)
{
    if (userKey.isEmpty() || runId <= 0) {
        return;
    }
    // A second snooze of the same run replaces the first, even with an earlier end.
    untilMs().insert(key(userKey, runId), until.toMSecsSinceEpoch());
}

void OverdueSnoozeStore::removeRun(const QString& userKey, long long runId)
{
    untilMs().remove(key(userKey, runId));
}

void OverdueSnoozeStore::clearUser(const QString& userKey)
{
    // Without this branch an empty key would search for the prefix ":" instead of emptying the
    // store.
    if (userKey.isEmpty()) {
        untilMs().clear();
        return;
    }
    const QString prefix = userPrefix(userKey);
    untilMs().removeIf([&prefix](const auto& entry) { return entry.key().startsWith(prefix); });
}

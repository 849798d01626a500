/*
 * Exercises state that is reached through static calls and so outlives a single test: a change
 * signal with a version counter and numbered listeners, and a store of snooze end times by user
 * and run. The signal test compares versions with a starting value and takes its listeners off
 * again. The snooze tests set up a scoped clock first, because whether a snooze has ended depends
 * on the current time. The last test just reads the mode and detail of the lifecycle hooks.
 */
#include "core/base/clock.h"
#include "core/production/overdue_lifecycle_hooks.h"
#include "core/production/overdue_snooze_store.h"
#include "core/production/production_reminder_refresh.h"
#include "support/scoped_utc_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono;

// The change signal, the snooze store and the lifecycle hooks.
class ReminderSignalAndSnoozeStoreTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { OverdueSnoozeStore::clearUser(QString()); }

    void notifyCallsListenersInOrder()
    {
        QStringList calls;
        const long long before = ProductionReminderRefresh::version();
        // The listener reads the version while it is being called and must see before + 1, so
        // notify has to raise the counter before it calls out. Both lambdas hold a reference to
        // the local list and must be removed before the test returns.
        const int first = ProductionReminderRefresh::addListener(
            [&calls] { calls << QStringLiteral("first:%1").arg(ProductionReminderRefresh::version()); });
        const int second = ProductionReminderRefresh::addListener([&calls] { calls << QStringLiteral("second"); });
        ProductionReminderRefresh::notify(42);
        QCOMPARE(ProductionReminderRefresh::lastRunId(), std::optional<long long>(42));
        // A notify without a run id empties lastRunId; the 42 from the call before must not
        // linger.
        ProductionReminderRefresh::notify();
        QVERIFY(!ProductionReminderRefresh::lastRunId());
        QCOMPARE(ProductionReminderRefresh::version(), before + 2);
        QCOMPARE(calls,
                 (QStringList{QStringLiteral("first:%1").arg(before + 1), "second",
                              QStringLiteral("first:%1").arg(before + 2), "second"}));
        ProductionReminderRefresh::removeListener(first);
        // Two calls with two listeners gave 4 entries; this one reaches the second listener alone
        // and makes 5.
        ProductionReminderRefresh::notify();
        QCOMPARE(calls.last(), QStringLiteral("second"));
        QCOMPARE(calls.size(), 5);
        ProductionReminderRefresh::removeListener(second);
    }

    void clearUserKeepsOtherUsers()
    {
        ScopedUtcClock clock(utc(2026, 3, 1, 0, 0));
        const QDateTime later = utc(2026, 3, 1, 1, 0);
        OverdueSnoozeStore::setUntil(QStringLiteral("E01"), 1, later);
        OverdueSnoozeStore::setUntil(QStringLiteral("E01"), 2, later);
        // E011 begins with E01, so clearing by bare prefix would wrongly take this entry too. The
        // separator in the key, as in E011:1, keeps the two users apart.
        OverdueSnoozeStore::setUntil(QStringLiteral("E011"), 1, later);
        OverdueSnoozeStore::clearUser(QStringLiteral("E01"));
        QVERIFY(OverdueSnoozeStore::entriesForUser(QStringLiteral("E01")).isEmpty());
        QCOMPARE(OverdueSnoozeStore::entriesForUser(QStringLiteral("E011")).keys(), QList<long long>{1});
        QCOMPARE(OverdueSnoozeStore::key(QStringLiteral("E011"), 1), QStringLiteral("E011:1"));
    }

    void endedSnoozes()
    {
        const QDateTime now = utc(2026, 3, 1, 0, 0);
        ScopedUtcClock clock(now);
        OverdueSnoozeStore::setUntil(QStringLiteral("E01"), 5, now.addSecs(-1));
        QVERIFY(OverdueSnoozeStore::entriesForUser(QStringLiteral("E01")).isEmpty());
        QVERIFY(!OverdueSnoozeStore::getUntil(QStringLiteral("E01"), 5));
        // getUntil removed it: set again to a later end and it is the only one there.
        OverdueSnoozeStore::setUntil(QStringLiteral("E01"), 6, now);
        // An end equal to the current time still counts as running, while one second earlier has
        // ended.
        QCOMPARE(*OverdueSnoozeStore::getUntil(QStringLiteral("E01"), 6), now);
        QCOMPARE(OverdueSnoozeStore::entriesForUser(QStringLiteral("E01")).keys(), QList<long long>{6});
    }

    void setUntilNeedsUserAndRun()
    {
        ScopedUtcClock clock(utc(2026, 3, 1, 0, 0));
        const QDateTime later = utc(2026, 3, 2, 0, 0);
        // A missing user or run 0 is dropped silently: no exception, and nothing to read back
        // afterwards.
        OverdueSnoozeStore::setUntil(QString(), 5, later);
        OverdueSnoozeStore::setUntil(QStringLiteral("E01"), 0, later);
        QVERIFY(!OverdueSnoozeStore::getUntil(QString(), 5));
        QVERIFY(OverdueSnoozeStore::entriesForUser(QStringLiteral("E01")).isEmpty());
        QVERIFY(OverdueSnoozeStore::entriesForUser(QString()).isEmpty());
    }

    void lifecycleHooks()
    {
        const OverdueLifecycleHooks hooks = createOverdueLifecycleHooks();
        QCOMPARE(hooks.mode, QStringLiteral("n/a"));
        QVERIFY(hooks.detail.isEmpty());
    }
};

// The .moc include must stay after the class: Q_OBJECT in a .cpp file needs its generated code
// compiled into the same file.
TOVRA_TEST(ReminderSignalAndSnoozeStoreTest)
#include "reminder_signal_and_snooze_store_test.moc"

/*
 * Checks the life of the overdue monitor: which instance counts as the current one, and what the
 * gate information says while monitors start, stop and are destroyed. The current monitor and the
 * gate are static, so they are shared by all instances and can outlast one. Each test gets a fresh
 * server scene that reports no overdue runs, and monitors are normally children of _owner, whose
 * deletion in cleanup ends them before the server goes away.
 */
#include "core/base/clock.h"
#include "core/production/production_overdue_monitor.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QTest>
#include <QCoroTask>

#include <memory>

namespace {

// The callback for opening production is left empty, as no reminder appears in these tests. The
// parent owns the monitor; a caller that passes nullptr has to delete it.
ProductionOverdueMonitor* monitor(QObject* parent, const QString& userKey = QStringLiteral("E001"))
{
    return new ProductionOverdueMonitor(QStringLiteral("vi"), {}, QStringLiteral("PHPSESSID=abc"), userKey, parent);
}

} // namespace

class ProductionOverdueMonitorTest : public QObject {
    Q_OBJECT

private:
    // Parent of the monitors a test makes, so that deleting it ends those still running, even when
    // a test stops early at a failed comparison.
    QObject* _owner = nullptr;
    // A started monitor checks at once; the server has no overdue runs.
    std::unique_ptr<ServerScene> _scene;

private slots:
    void init()
    {
        _scene = std::make_unique<ServerScene>();
        _scene->server.on("GET", QStringLiteral("/api/production_api.php"),
                          FakeServer::Response::json(R"({"success":true,"runs":[]})"));
        _owner = new QObject();
    }

    void cleanup()
    {
        // The order matters: the monitors go first so that they send nothing more, then requests
        // under way are left to settle while the server still exists, and only then is the scene
        // taken down.
        delete _owner;
        ServerScene::settleRequests();
        _scene.reset();
        Clock::install(nullptr);
    }

    // Constructing a monitor has no effect on the shared state; it becomes current through start.
    void aNewMonitorIsStopped()
    {
        ProductionOverdueMonitor* m = monitor(_owner);
        QVERIFY(!m->isStarted());
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
        QCOMPARE(m->language(), QStringLiteral("vi"));
        QCOMPARE(m->userKey(), QStringLiteral("E001"));
    }

    void startMakesItTheLiveMonitorAndOpensTheGate()
    {
        // Set before a monitor exists. The reason given here, session_cookie_empty, is the one
        // that start has to remove.
        ProductionOverdueMonitor::updateGate({.loggedIn = true,
                                              .role = QStringLiteral("admin"),
                                              .identity = QStringLiteral("王"),
                                              .permissionsReady = true,
                                              .hasReminderPermission = true,
                                              .notStartedReason = QStringLiteral("session_cookie_empty"),
                                              .lastEnsureEvent = QStringLiteral("login_success")});
        ProductionOverdueMonitor* m = monitor(_owner);
        m->start();
        QVERIFY(m->isStarted());
        QCOMPARE(ProductionOverdueMonitor::current(), m);
        // start clears the reason alone; the identity recorded before must still be there.
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QString());
        QCOMPARE(ProductionOverdueMonitor::gateInfo().identity, QStringLiteral("王"));
    }

    // The second start takes over as current. Stopping the first must then leave the pointer
    // alone, or the running second monitor could no longer be found; stopping the second empties
    // it.
    void onlyTheLiveMonitorClearsCurrent()
    {
        ProductionOverdueMonitor* first = monitor(_owner);
        ProductionOverdueMonitor* second = monitor(_owner);
        first->start();
        second->start();
        QCOMPARE(ProductionOverdueMonitor::current(), second);
        first->stopKeepingSnooze();
        QVERIFY(!first->isStarted());
        QCOMPARE(ProductionOverdueMonitor::current(), second);
        second->stopKeepingSnooze();
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
    }

    // Stopping is not final: the same object can become current again, even after the stop that
    // also drops the user's snoozes.
    void aStoppedMonitorCanStartAgain()
    {
        ProductionOverdueMonitor* m = monitor(_owner);
        m->start();
        awaitTask(m->stopAndClearUserSnooze());
        QVERIFY(!m->isStarted());
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
        m->start();
        QCOMPARE(ProductionOverdueMonitor::current(), m);
    }

    void destroyingTheLiveMonitorLeavesNone()
    {
        // Made without a parent because the test deletes it while it is still started. The
        // destructor has to clear the current monitor, or current() would return a dangling
        // pointer.
        ProductionOverdueMonitor* m = monitor(nullptr);
        m->start();
        delete m;
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
    }

    // The fixed clock shows that updateGate takes the time itself: the caller passes no
    // lastEnsureAt, yet the gate reports 1'800'000'000 seconds, held as local time.
    void gateRecordsTheValuesAndTheTime()
    {
        auto clock = std::make_unique<FixedClock>(std::chrono::system_clock::from_time_t(1'800'000'000));
        Clock::install(std::move(clock));
        ProductionOverdueMonitor::updateGate({.loggedIn = true,
                                              .role = QStringLiteral("office"),
                                              .identity = QStringLiteral("陳小明"),
                                              .permissionsReady = true,
                                              .hasReminderPermission = true,
                                              .cookiePresent = true,
                                              .sessionUsable = true,
                                              .lastEnsureEvent = QStringLiteral("admin_diag_open")});
        ProductionOverdueGateInfo gate = ProductionOverdueMonitor::gateInfo();
        QCOMPARE(gate.identity, QStringLiteral("陳小明"));
        QCOMPARE(gate.lastEnsureEvent, QStringLiteral("admin_diag_open"));
        QVERIFY(gate.hasReminderPermission && gate.loggedIn && gate.permissionsReady);
        QVERIFY(gate.cookiePresent && gate.sessionUsable);
        QCOMPARE(gate.role, QStringLiteral("office"));
        // Not named in the call above, so it has its default, an empty reason.
        QCOMPARE(gate.notStartedReason, QString());
        QCOMPARE(gate.lastEnsureAt, QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::LocalTime));

        ProductionOverdueMonitor::clearGate();
        // gateInfo is read again because the variable holds a copy that clearGate does not change.
        gate = ProductionOverdueMonitor::gateInfo();
        QVERIFY(!gate.loggedIn && !gate.permissionsReady && !gate.hasReminderPermission);
        QVERIFY(!gate.cookiePresent && !gate.sessionUsable);
        QCOMPARE(gate.role, QString());
        QCOMPARE(gate.identity, QString());
        // Clearing is more than a reset: the flags and names are emptied, but the reason and the
        // event say that the user logged out, and the time is still set.
        QCOMPARE(gate.notStartedReason, QStringLiteral("logged_out"));
        QCOMPARE(gate.lastEnsureEvent, QStringLiteral("logout"));
        QVERIFY(gate.lastEnsureAt.has_value());
    }
};

// Registers the class; the .moc include below supplies its slots.
TOVRA_TEST(ProductionOverdueMonitorTest)

#include "production_overdue_monitor_test.moc"

#include "core/admin/machine_occupancy_manage_api.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/setup/setup_api.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Both conditions matter: a machine busy with ordinary work yields nullopt here. The match is
// copied out, so callers may pass the temporary vector awaitTask returns.
std::optional<OccupancyActiveItem> faultOn(const std::vector<OccupancyActiveItem>& items, const QString& machine)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const OccupancyActiveItem& item) {
        return item.isFault && item.machineCode == machine;
    });
    return found == items.end() ? std::nullopt : std::optional(*found);
}

} // namespace

// The occupancy list against the stand-in's own models.
class OccupancyRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // Reads the list before, during and after the fault. The empty first read shows that the item
    // found later is the one this test started.
    void aReportedFaultHoldsItsMachineUntilCleared()
    {
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const MachineFaultApi faults(cookie, QStringLiteral("zh-TW"));
        const MachineOccupancyManageApi occupancy(cookie, QStringLiteral("zh-TW"));
        QVERIFY(!faultOn(awaitTask(occupancy.listActive()), QStringLiteral("MILL_04")));

        awaitTask(faults.start(QString(), 0, QStringLiteral("MILL_04"), QString(), 0, QStringLiteral("idle")));
        const std::optional<OccupancyActiveItem> held =
            faultOn(awaitTask(occupancy.listActive()), QStringLiteral("MILL_04"));
        // QVERIFY leaves the test on failure, so held is not dereferenced below when the list has
        // no such fault.
        QVERIFY(held);
        QCOMPARE(held->workType, QStringLiteral("fault"));
        QCOMPARE(held->runTable, QStringLiteral("machine_faults"));
        QVERIFY(held->clearable);
        QVERIFY(held->runId > 0);

        awaitTask(occupancy.clearRun(QStringLiteral("fault"), held->runId, QStringLiteral("r1"), QStringLiteral("x")));
        // The clear has to show on both sides: the item leaves the occupancy list, and the fault
        // client no longer reports the machine's fault as active.
        QVERIFY(!faultOn(awaitTask(occupancy.listActive()), QStringLiteral("MILL_04")));
        QVERIFY(!awaitTask(faults.status(QStringLiteral("MILL_04"))).active);
        // Cleared once: a second clear of the same fault is refused.
        QVERIFY_THROWS_EXCEPTION(OccupancyManageException,
                                 awaitTask(occupancy.clearRun(QStringLiteral("fault"), held->runId,
                                                              QStringLiteral("r2"), QStringLiteral("x"))));
    }

    // A run the server locked is listed and never cleared; a stale record holds its mill until it
    // is cleared, and the setup then offers the mill again.
    void flaggedRunsHoldTheirMachinesUntilCleared()
    {
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const MachineOccupancyManageApi occupancy(cookie, QStringLiteral("zh-TW"));
        const SetupApi setup(cookie, QStringLiteral("zh-TW"));
        // Fetches the list anew on each call, so the result reflects the last write. Unlike
        // faultOn, it accepts work of whatever kind on the machine.
        const auto itemOn = [&](const QString& machine) {
            const std::vector<OccupancyActiveItem> items = awaitTask(occupancy.listActive());
            const auto found = std::find_if(items.begin(), items.end(), [&](const OccupancyActiveItem& item) {
                return item.machineCode == machine;
            });
            return found == items.end() ? std::nullopt : std::optional(*found);
        };
        // Asks the setup side, through one fixed order, whether the machine is among those it may
        // choose.
        const auto offered = [&](const QString& machine) {
            const std::vector<SetupMachineOption> machines =
                awaitTask(setup.lookup(QStringLiteral("JC20261106-018"))).machines;
            return std::any_of(machines.begin(), machines.end(),
                               [&](const SetupMachineOption& option) { return option.code == machine; });
        };

        const std::optional<OccupancyActiveItem> locked = itemOn(QStringLiteral("MILL_01"));
        QVERIFY(locked);
        QCOMPARE(locked->controlNo, QStringLiteral("JC20261105-032"));
        QCOMPARE(locked->anomalyFlags, QStringList{"server_locked"});
        QVERIFY(!locked->clearable);
        // The type and id come from the listed item itself, so the refusal is about the lock and
        // not about a run that does not exist.
        QVERIFY_THROWS_EXCEPTION(
            OccupancyManageException,
            awaitTask(occupancy.clearRun(locked->workType, locked->runId, QStringLiteral("r1"), QStringLiteral("x"))));
        QVERIFY(itemOn(QStringLiteral("MILL_01")));

        const std::optional<OccupancyActiveItem> stale = itemOn(QStringLiteral("MILL_12"));
        QVERIFY(stale);
        QCOMPARE(stale->controlNo, QStringLiteral("JC20261103-005"));
        QVERIFY(stale->anomalyFlags.contains(QStringLiteral("no_heartbeat_24h")));
        // A flag alone does not make a run clearable: MILL_01 above is flagged too, yet its
        // clearable is false.
        QVERIFY(stale->clearable && stale->suggestClear);
        // Checked before the clear, so that the offer seen afterwards can only come from it.
        QVERIFY(!offered(QStringLiteral("MILL_12")));
        awaitTask(occupancy.clearRun(stale->workType, stale->runId, QStringLiteral("r2"), QStringLiteral("x")));
        QVERIFY(!itemOn(QStringLiteral("MILL_12")));
        QVERIFY(offered(QStringLiteral("MILL_12")));
    }

    // Every item names its machine, in the user's language where the machine has a name in it.
    void everyItemNamesItsMachine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lathe3");
        QTest::newRow("zh-TW") << QStringLiteral("zh-TW") << QStringLiteral("三號車床");
        QTest::newRow("id") << QStringLiteral("id") << QStringLiteral("Bubut 3");
        QTest::newRow("vi") << QStringLiteral("vi") << QStringLiteral("Máy tiện số 3");
    }

    void everyItemNamesItsMachine()
    {
        QFETCH(QString, language);
        QFETCH(QString, lathe3);
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        // Adds a fault to the seeded runs, so the naming rule is tried on that kind of item as
        // well.
        awaitTask(MachineFaultApi(cookie, language)
                      .start(QString(), 0, QStringLiteral("MILL_06"), QString(), 0, QStringLiteral("idle")));
        const std::vector<OccupancyActiveItem> items =
            awaitTask(MachineOccupancyManageApi(cookie, language).listActive());
        // Keeps the loop from passing on an empty or nearly empty list.
        QVERIFY(items.size() > 5);
        bool sawLathe3 = false;
        for (const OccupancyActiveItem& item : items) {
            // A name equal to the code counts as no name. The machine's code is printed on failure
            // to tell which item broke the rule.
            QVERIFY2(!item.machineName.isEmpty() && item.machineName != item.machineCode, qPrintable(item.machineCode));
            if (item.machineCode == QStringLiteral("LATHE_03")) {
                QCOMPARE(item.machineName, lathe3);
                sawLathe3 = true;
            }
        }
        // Without this, a list lacking LATHE_03 would skip the only comparison with a translated
        // name and still pass.
        QVERIFY(sawLathe3);
    }
};

TOVRA_TEST(OccupancyRoutesTest)
#include "occupancy_routes_test.moc"

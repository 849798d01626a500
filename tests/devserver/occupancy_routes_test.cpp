#include "core/admin/machine_occupancy_manage_api.h"
#include "core/machine_fault/machine_fault_api.h"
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
        QVERIFY(held);
        QCOMPARE(held->workType, QStringLiteral("fault"));
        QCOMPARE(held->runTable, QStringLiteral("machine_faults"));
        QVERIFY(held->clearable);
        QVERIFY(held->runId > 0);

        awaitTask(occupancy.clearRun(QStringLiteral("fault"), held->runId, QStringLiteral("r1"), QStringLiteral("x")));
        QVERIFY(!faultOn(awaitTask(occupancy.listActive()), QStringLiteral("MILL_04")));
        QVERIFY(!awaitTask(faults.status(QStringLiteral("MILL_04"))).active);
        // Cleared once: a second clear of the same fault is refused.
        QVERIFY_THROWS_EXCEPTION(OccupancyManageException,
                                 awaitTask(occupancy.clearRun(QStringLiteral("fault"), held->runId,
                                                              QStringLiteral("r2"), QStringLiteral("x"))));
    }
};

TOVRA_TEST(OccupancyRoutesTest)
#include "occupancy_routes_test.moc"

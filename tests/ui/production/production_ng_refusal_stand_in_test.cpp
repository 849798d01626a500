#include "core/exception/ng_lost_write.h"
#include "core/jobs/batch_request_sender.h"
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_relayed_scene.h"

#include <QPointer>

#include <algorithm>

// An NG registration the server refuses because the order was closed by force while the NG screen
// was open: the NG screen says so in the server's words, reads the order again and shows it as it
// now is.
class ProductionNgRefusalStandInTest : public QObject {
    Q_OBJECT
private slots:
    void anOrderClosedUnderTheNgScreenIsReadAgainAndShownClosed()
    {
        RelayedProductionStandIn scene;
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        QVERIFY(!ng->findChild<QWidget*>(QStringLiteral("closedLine"))->isVisibleTo(ng));
        const std::vector<long long> held = ngRecordIds(scene.held().ngRecords);
        // Closed by force elsewhere, after the NG screen read the order.
        const BatchReply closed = awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob,
                                                             forceCloseJobBody(QStringLiteral("JC20261105-033")),
                                                             scene.admin.cookie, BatchRequestHabits::detail()));
        QVERIFY(closed.applied());
        const qsizetype before = scene.relay.requests().size();
        scene.snacks.clear();
        RelayedProductionStandIn::registerThreeScratched(ng);

        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng)
                    && ng->findChild<QWidget*>(QStringLiteral("closedLine"))->isVisibleTo(ng));
        QCOMPARE(scene.snack(), appText("setup_job_force_closed"));
        QVERIFY(!scene.snacks.all().contains(appText("setup_ng_qty_invalid")));
        // The refused registration, then a read of the order sent after its answer.
        const QList<FakeServer::Request> since = scene.relay.requests().mid(before);
        const auto registration = std::find_if(since.begin(), since.end(), [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("add_ng");
        });
        QVERIFY(registration != since.end());
        QVERIFY(std::any_of(registration, since.end(), [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("lookup");
        }));
        QCOMPARE(labelOf(ng, "closedLine"), appText("setup_job_force_closed"));
        QVERIFY(!buttonOf(ng, "confirmButton")->isEnabled());
        QCOMPARE(ngRecordIds(scene.held().ngRecords), held);

        // Pressed again, nothing goes out; left, the run screen shows the order it read.
        buttonOf(ng, "confirmButton")->click();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), run);
        QTRY_COMPARE(labelOf(run, "noRunLine"), appText("setup_job_force_closed"));
        QCOMPARE(scene.sent("add_ng").size(), 1);
        QVERIFY(scene.sent("complete_run").isEmpty());
    }
};

TOVRA_TEST(ProductionNgRefusalStandInTest)
#include "production_ng_refusal_stand_in_test.moc"

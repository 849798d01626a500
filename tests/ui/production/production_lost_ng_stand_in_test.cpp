#include "core/exception/ng_lost_write.h"
#include "core/l10n/labelled_text.h"
#include "support/test_registry.h"
#include "support_ui/visible_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_relayed_scene.h"

#include <QPointer>

namespace {

// The run's NG records that are not voided.
QStringList ngOfRun603(const ProductionPayload& payload)
{
    QStringList out;
    for (const Json& record : payload.ngRecords) {
        if (jsonInt(record, "production_run_id") == 603 && !jsonFlag(record, "is_voided", FlagRule::TrueOnly)) {
            out << jsonText(record, "option_name") + QLatin1Char(' ') + jsonText(record, "quantity");
        }
    }
    return out;
}

// The stage-1 run the test completes, beside the stage's earlier run.
const ProductionRunInfo* run603(const ProductionPayload& payload)
{
    for (const ProductionRunInfo& run : payload.stages.at(0).completedRuns) {
        if (run.id == 603) {
            return &run;
        }
    }
    return nullptr;
}

// Run 603 done with the 3 pieces of 刮傷 booked once, after a completion that sent them.
void checkCompletedWithThreeScratched(const RelayedProductionStandIn& scene)
{
    QCOMPARE(scene.sent("add_ng").size(), 1);
    QCOMPARE(scene.sent("complete_run").size(), 1);
    const Json completion = bodyOf(scene.sent("complete_run").front());
    QCOMPARE(jsonInt(completion, "processed_qty"), 80LL);
    QCOMPARE(jsonInt(completion, "ng_qty"), 3LL);
    const ProductionPayload held = scene.held();
    QCOMPARE(ngOfRun603(held), QStringList{QStringLiteral("刮傷 3")});
    QVERIFY(run603(held));
    QCOMPARE(run603(held)->ngQty, 3LL);
    QCOMPARE(run603(held)->goodQty, 77LL);
}

const QString kScratched = QStringLiteral("刮傷 3 PCS");

} // namespace

// An NG registration whose answer is lost on the way back, played as the user goes on: NG is
// booked once, the completion sends the server's NG, and the screen that learns what became of it
// says so.
class ProductionLostNgStandInTest : public QObject {
    Q_OBJECT
private slots:
    // The order read again shows the registration booked: the NG screen closes as after its
    // success and the completion goes on with the server's NG, whatever the user presses.
    void aReadShowingTheLostRegistrationBookedGoesOnWithTheCompletion()
    {
        RelayedProductionStandIn scene;
        scene.rules.lose = RelayedProductionStandIn::action("add_ng");
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        QCOMPARE(ProductionRunPageProbe::qtyInput(run)->text(), QStringLiteral("80"));
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        RelayedProductionStandIn::registerThreeScratched(ng);
        // The user presses again at once: nothing more is sent.
        if (ng && scene.navigator.topPage() == ng) {
            buttonOf(ng, "confirmButton")->click();
        }
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        checkCompletedWithThreeScratched(scene);
        // The next stage may take the earlier run's 40 and this run's 77 good pieces, no more.
        QCOMPARE(scene.held().stages.at(1).availableQty, 117LL);
    }

    // The read fails too: the NG screen sends nothing more, the run screen reads the order itself
    // when the user comes back and completes only once a read has shown the server's NG.
    void aLostRegistrationWhoseReadFailsBlocksTheCompletionUntilTheOrderIsRead()
    {
        RelayedProductionStandIn scene;
        scene.rules.lose = RelayedProductionStandIn::action("add_ng");
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        const qsizetype lookUps = scene.sent("lookup").size();
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        scene.rules.lose = [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("add_ng") || actionOf(request) == QLatin1String("lookup");
        };
        RelayedProductionStandIn::registerThreeScratched(ng);
        // Qt sends a read again by itself when its connection breaks before the answer: the server
        // may count each read whose answer is lost more than once.
        QTRY_VERIFY(scene.sent("lookup").size() > lookUps);
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        // Told the connection failed, the user presses again: the order is read, nothing booked.
        scene.snacks.clear();
        const qsizetype ngScreenReads = scene.sent("lookup").size();
        buttonOf(ng, "confirmButton")->click();
        QTRY_VERIFY(scene.sent("lookup").size() > ngScreenReads);
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QCOMPARE(scene.sent("add_ng").size(), 1);

        // Back on the run screen, which reads the order itself: it fails, and nothing is sent.
        scene.snacks.clear();
        const qsizetype pressReads = scene.sent("lookup").size();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), run);
        QTRY_VERIFY(scene.sent("lookup").size() > pressReads);
        QTRY_VERIFY(!ProductionRunPageProbe::busy(run));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(scene.sent("complete_run").isEmpty());

        // The connection back, the user completes: the order is read first and shows NG 3, and
        // the screen names the entry it found recorded.
        scene.rules.lose = nullptr;
        buttonOf(run, "completeButton")->click();
        QDialog* question = shownDialog("completeAskNgDialog");
        QVERIFY(question);
        QCOMPARE(labelOf(run, "ngLine"), labelledText("prod_ng", QStringLiteral("3")));
        QCOMPARE(labelOf(run, "outcomeLine"), ngEntrySettledText(true, kScratched));
        clickIn(question, "hasNgButton");
        ng = scene.waitFor<ProductionNgPage>();
        QVERIFY(ng);
        QTRY_VERIFY(shownTexts(ng, QStringLiteral("ngRecordTitle")).contains(kScratched));
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        checkCompletedWithThreeScratched(scene);
    }

    // The network fails as the registration reaches the server, for as long as the user tries
    // (the NG screen's read, its confirm pressed again, the run screen's own read), and comes
    // back while the user waits on the run screen: its refresh finds the entry, says so there,
    // and the completion sends it once.
    void aRegistrationLostAsTheNetworkFailsIsNamedWhenTheRunScreenFindsIt()
    {
        RelayedProductionStandIn scene;
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        scene.rules.lose = [&scene](const FakeServer::Request& request) {
            const bool registration = actionOf(request) == QLatin1String("add_ng");
            scene.rules.networkDown = scene.rules.networkDown || registration;
            return registration;
        };
        RelayedProductionStandIn::registerThreeScratched(ng);
        QTRY_VERIFY(scene.rules.networkDown);
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        scene.snacks.clear();
        buttonOf(ng, "confirmButton")->click();
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        scene.snacks.clear();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), run);
        QTRY_VERIFY(!ProductionRunPageProbe::busy(run));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(labelOf(run, "outcomeLine").isEmpty());

        // The network back; the user waits, and the refresh reads the order.
        scene.rules.networkDown = false;
        std::shared_ptr<bool> refreshed = ProductionRunPageProbe::refresh(run);
        QTRY_VERIFY(*refreshed);
        QCOMPARE(labelOf(run, "outcomeLine"), ngEntrySettledText(true, kScratched));
        QCOMPARE(scene.snack(), ngEntrySettledText(true, kScratched));
        QCOMPARE(labelOf(run, "ngLine"), labelledText("prod_ng", QStringLiteral("3")));
        QCOMPARE(labelOf(run, "goodLine"), labelledText("prod_complete_good", QStringLiteral("77")));

        // Completing with NG shows the entry on the NG screen; the user adds none.
        const qsizetype lookUps = scene.sent("lookup").size();
        ng = scene.completeWithNg(run);
        QVERIFY(ng);
        QCOMPARE(scene.sent("lookup").size(), lookUps);
        QTRY_VERIFY(shownTexts(ng, QStringLiteral("ngRecordTitle")).contains(kScratched));
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        checkCompletedWithThreeScratched(scene);
    }

    // The network fails before the registration reaches the server: the run screen's read, once
    // it works, says the entry was not received, and the user enters it again.
    void aRegistrationThatNeverReachedTheServerIsNamedNotReceived()
    {
        RelayedProductionStandIn scene;
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        scene.rules.networkDown = true;
        RelayedProductionStandIn::registerThreeScratched(ng);
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        // The NG screen said the same of its own write: the run screen's read must say it again.
        scene.snacks.clear();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), run);
        QTRY_VERIFY(!ProductionRunPageProbe::busy(run));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));

        scene.rules.networkDown = false;
        std::shared_ptr<bool> refreshed = ProductionRunPageProbe::refresh(run);
        QTRY_VERIFY(*refreshed);
        QCOMPARE(labelOf(run, "outcomeLine"), ngEntrySettledText(false, kScratched));
        QCOMPARE(labelOf(run, "ngLine"), labelledText("prod_ng", QStringLiteral("0")));

        ng = scene.completeWithNg(run);
        QVERIFY(ng);
        QVERIFY(labelOf(run, "outcomeLine").isEmpty());
        RelayedProductionStandIn::registerThreeScratched(ng);
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        // The first one was refused on the way: the stand-in saw the second only.
        QCOMPARE(scene.sent("add_ng").size(), 2);
        QCOMPARE(ngOfRun603(scene.held()), QStringList{QStringLiteral("刮傷 3")});
        QCOMPARE(jsonInt(bodyOf(scene.sent("complete_run").front()), "ng_qty"), 3LL);
    }

    // A refresh that left before the registration is answered after it, and after every read
    // since has failed: it shows the order as it was and settles nothing, so the completion
    // reads the order first and sends nothing while that read fails.
    void aRefreshSentBeforeTheLostRegistrationSettlesNothing()
    {
        RelayedProductionStandIn scene;
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        scene.rules.hold = RelayedProductionStandIn::action("lookup");
        std::shared_ptr<bool> refreshed = ProductionRunPageProbe::refresh(run);
        QTRY_COMPARE(scene.relay.heldCount(), 1);
        scene.rules.hold = nullptr;
        scene.rules.lose = [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("add_ng") || actionOf(request) == QLatin1String("lookup");
        };
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        RelayedProductionStandIn::registerThreeScratched(ng);
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        scene.snacks.clear();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), run);
        QTRY_VERIFY(!ProductionRunPageProbe::busy(run));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));

        // The late answer lands: the order before the registration.
        scene.relay.releaseHeld();
        QTRY_VERIFY(*refreshed);
        QCOMPARE(labelOf(run, "ngLine"), labelledText("prod_ng", QStringLiteral("0")));
        QVERIFY(labelOf(run, "outcomeLine").isEmpty());

        // The completion reads the order first; that read fails, and no question is asked.
        const qsizetype lookUps = scene.sent("lookup").size();
        scene.snacks.clear();
        buttonOf(run, "completeButton")->click();
        QTRY_VERIFY(scene.sent("lookup").size() > lookUps || anyDialogShown(run));
        QVERIFY2(!anyDialogShown(run), "the completion went on without a read sent after the registration");
        QTRY_VERIFY(!ProductionRunPageProbe::busy(run));
        QVERIFY(!anyDialogShown(run));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(scene.sent("complete_run").isEmpty());

        // A read sent after the registration settles it.
        scene.rules.lose = nullptr;
        refreshed = ProductionRunPageProbe::refresh(run);
        QTRY_VERIFY(*refreshed);
        QCOMPARE(labelOf(run, "outcomeLine"), ngEntrySettledText(true, kScratched));
        QCOMPARE(labelOf(run, "ngLine"), labelledText("prod_ng", QStringLiteral("3")));
        QCOMPARE(scene.sent("add_ng").size(), 1);
    }
};

TOVRA_TEST(ProductionLostNgStandInTest)
#include "production_lost_ng_stand_in_test.moc"

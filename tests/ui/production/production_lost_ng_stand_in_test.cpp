#include "core/l10n/labelled_text.h"
#include "support/await.h"
#include "support/relayed_answers.h"
#include "support/test_registry.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_ng_page.h"
#include "ui/production/production_run_scene.h"
#include "ui/production/production_stand_in_scene.h"

#include <QPointer>
#include <QRadioButton>

namespace {

// The demo admin's production screens, their requests passed on to the stand-in by a relay that
// loses the answers it is told to: the stand-in applies the write, the client never hears of it.
struct LostNgStandIn : ProductionStandIn {
    FakeServer relay;
    ScopedServerUrl relayUrl{relay.baseUrl()};
    bool loseRegistrations = true;
    bool loseLookUps = false;

    LostNgStandIn()
        : ProductionStandIn(QSize(1280, 1000))
    {
        // The reads counted below are the screens' own: the run screen's periodic one would join
        // them once a loaded machine makes the test outlast its period.
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        relayAnswers(relay, port, [this](const FakeServer::Request& request) {
            const QString action = actionOf(request);
            return (loseRegistrations && action == QLatin1String("add_ng"))
                || (loseLookUps && action == QLatin1String("lookup"));
        });
    }
    ~LostNgStandIn() { ProductionRunPage::setRefreshPeriodForTests(ProductionRunPage::kRefreshPeriod); }

    QList<FakeServer::Request> sent(const char* action) const { return requestsFor(relay, kProductionPath, action); }
    // The latest message shown over the window, though it may have closed by now.
    QString snack() const { return snacks.last(); }

    // JC20261105-033's stage 1 run (run 603, planned 80) opened from the production home.
    ProductionRunPage* openRun()
    {
        ProductionJobPage* job = open(QStringLiteral("JC20261105-033"));
        if (!job) {
            return nullptr;
        }
        tapStage(job, 0);
        ProductionRunPage* run = waitFor<ProductionRunPage>();
        QTest::qWait(300);
        return run;
    }

    // The completion with NG: the question answered, the NG screen shown.
    ProductionNgPage* completeWithNg(ProductionRunPage* run)
    {
        buttonOf(run, "completeButton")->click();
        QDialog* question = shownDialog("completeAskNgDialog");
        if (!question) {
            return nullptr;
        }
        question->findChild<QPushButton*>(QStringLiteral("hasNgButton"))->click();
        ProductionNgPage* ng = waitFor<ProductionNgPage>();
        if (ng) {
            (void)QTest::qWaitFor([ng] { return !shownNamed(ng, QStringLiteral("reasonRow")).isEmpty(); }, 5000);
        }
        return ng;
    }

    // Registers 3 pieces of 刮傷 on the NG screen.
    static void registerThreeScratched(ProductionNgPage* ng)
    {
        for (QRadioButton* row : shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"))) {
            if (row->text() == QStringLiteral("刮傷")) {
                row->click();
            }
        }
        ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(QStringLiteral("3"));
        buttonOf(ng, "confirmButton")->click();
    }

    // What the stand-in holds of run 603 once completed: its one completed run, and its NG records.
    ProductionPayload held() const
    {
        return awaitTask(ProductionApi(admin.cookie, admin.language).lookup(QStringLiteral("JC20261105-033")));
    }
};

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

} // namespace

// An NG registration whose answer is lost on the way back, played as the user goes on: NG is
// booked once and the completion sends the server's NG.
class ProductionLostNgStandInTest : public QObject {
    Q_OBJECT
private slots:
    // The order read again shows the registration booked: the NG screen closes as after its
    // success and the completion goes on with the server's NG, whatever the user presses.
    void aReadShowingTheLostRegistrationBookedGoesOnWithTheCompletion()
    {
        LostNgStandIn scene;
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        QCOMPARE(ProductionRunPageProbe::qtyInput(run)->text(), QStringLiteral("80"));
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        LostNgStandIn::registerThreeScratched(ng);
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        // Told the connection failed, the user presses again.
        if (ng && scene.navigator.topPage() == ng) {
            buttonOf(ng, "confirmButton")->click();
        }
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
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
        // The next stage may take the earlier run's 40 and this run's 77 good pieces, no more.
        QCOMPARE(held.stages.at(1).availableQty, 117LL);
    }

    // The read fails too: the NG screen sends nothing more, the run screen reads the order itself
    // when the user comes back and completes only once a read has shown the server's NG.
    void aLostRegistrationWhoseReadFailsBlocksTheCompletionUntilTheOrderIsRead()
    {
        LostNgStandIn scene;
        ProductionRunPage* run = scene.openRun();
        QVERIFY(run);
        QPointer<ProductionNgPage> ng = scene.completeWithNg(run);
        QVERIFY(ng);
        scene.loseLookUps = true;
        LostNgStandIn::registerThreeScratched(ng);
        QTRY_COMPARE(scene.sent("lookup").size(), 1);
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QCOMPARE(scene.snack(), appText("system_connection_failed"));
        // Told the connection failed, the user presses again: the order is read, nothing booked.
        buttonOf(ng, "confirmButton")->click();
        QTRY_COMPARE(scene.sent("lookup").size(), 2);
        QTRY_VERIFY(ng && !NgEntryPageProbe::busy(ng));
        QCOMPARE(scene.sent("add_ng").size(), 1);

        // Back on the run screen, which reads the order itself: it fails, and nothing is sent.
        scene.snacks.clear();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), run);
        QTRY_COMPARE(scene.sent("lookup").size(), 3);
        QTRY_VERIFY(!ProductionRunPageProbe::busy(run));
        QCOMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(scene.sent("complete_run").isEmpty());

        // The connection back, the user completes: the order is read first and shows NG 3.
        scene.loseLookUps = false;
        ng = scene.completeWithNg(run);
        QVERIFY(ng);
        QCOMPARE(labelOf(run, "ngLine"), labelledText("prod_ng", QStringLiteral("3")));
        QTRY_VERIFY(shownTexts(ng, QStringLiteral("ngRecordTitle")).contains(QStringLiteral("刮傷 3 PCS")));
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QCOMPARE(scene.sent("add_ng").size(), 1);
        QCOMPARE(scene.sent("complete_run").size(), 1);
        QCOMPARE(jsonInt(bodyOf(scene.sent("complete_run").front()), "ng_qty"), 3LL);
        const ProductionPayload held = scene.held();
        QCOMPARE(ngOfRun603(held), QStringList{QStringLiteral("刮傷 3")});
        QVERIFY(run603(held));
        QCOMPARE(run603(held)->ngQty, 3LL);
        QCOMPARE(run603(held)->goodQty, 77LL);
    }
};

TOVRA_TEST(ProductionLostNgStandInTest)
#include "production_lost_ng_stand_in_test.moc"

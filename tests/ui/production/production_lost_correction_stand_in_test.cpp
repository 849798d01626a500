#include "core/l10n/labelled_text.h"
#include "core/production/production_run_completion.h"
#include "support/await.h"
#include "support/test_registry.h"
#include "ui/production/production_relayed_scene.h"

#include <QPointer>

#include <utility>

namespace {

// The demo admin's production screens behind the relay, which loses the quantity correction's
// answer: the stand-in applies it, the client never hears of it; or, not `received`, the
// correction never reaches the stand-in.
struct LostCorrectionStandIn : RelayedProductionStandIn {
    bool received = true;

    LostCorrectionStandIn()
    {
        const auto isCorrection = [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("update_completed_qty");
        };
        rules.lose = isCorrection;
        rules.withhold = [this, isCorrection](const FakeServer::Request& request) {
            return !received && isCorrection(request);
        };
    }

    // Run 5 of JC20261102-021's first stage, as the stand-in holds it.
    long long heldProcessedOfRun5() const
    {
        const ProductionPayload held =
            awaitTask(ProductionApi(admin.cookie, admin.language).lookup(QStringLiteral("JC20261102-021")));
        const ProductionRunInfo* run = productionCompletedRun(held, 5);
        return run ? run->processedQty : -1;
    }
};

} // namespace

// A quantity correction whose answer is lost: the order read again settles it, and what the user
// reads last is what the stand-in holds.
class ProductionLostCorrectionStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theLastMessageSaysWhatTheReadFound_data()
    {
        QTest::addColumn<bool>("received");
        QTest::newRow("applied, its answer lost") << true;
        QTest::newRow("never received") << false;
    }
    void theLastMessageSaysWhatTheReadFound()
    {
        QFETCH(bool, received);
        LostCorrectionStandIn scene;
        scene.received = received;
        ProductionJobPage* job = scene.open(QStringLiteral("JC20261102-021"));
        QVERIFY(job);
        scene.tapStage(job, 0);
        // Run 5 (16 good, 1 NG) is listed second, as the stand-in sends it.
        shownNamed<QPushButton>(job, QStringLiteral("qtyButton")).value(1)->click();
        QPointer<ProductionQtyEditPage> edit = scene.waitFor<ProductionQtyEditPage>();
        QVERIFY(edit);
        QCOMPARE(labelOf(edit, "figures").split(QLatin1Char('\n')).value(0),
                 labelledText("prod_original_processed", QStringLiteral("17")));
        scene.correct(edit, QStringLiteral("20"));
        QTRY_COMPARE(scene.sent("lookup").size(), 2);
        if (received) {
            // Closed as after its success, the figures beneath the stand-in's, and told so.
            QTRY_COMPARE(scene.navigator.topPage(), job);
            QTRY_COMPARE(scene.snack(), appText("prod_qty_modified"));
            // The job page's figures follow once its read is answered.
            const auto run5 = [job] {
                const ProductionRunInfo* run = productionCompletedRun(ProductionJobPageProbe::payload(job), 5);
                return run ? std::pair(run->processedQty, run->goodQty) : std::pair(-1LL, -1LL);
            };
            QTRY_COMPARE(run5(), std::pair(20LL, 19LL));
            QCOMPARE(scene.heldProcessedOfRun5(), 20LL);
            scene.shoot(QStringLiteral("production_lost_correction_applied.png"));
        } else {
            // Said not received over the stand-in's figures; the user may send it again.
            QTRY_COMPARE(scene.snack(), appText("change_not_received"));
            QCOMPARE(scene.navigator.topPage(), edit.data());
            QTRY_VERIFY(buttonOf(edit, "saveButton")->isEnabled());
            QCOMPARE(scene.heldProcessedOfRun5(), 17LL);
        }
        QCOMPARE(scene.sent("update_completed_qty").size(), 1);
    }
};

TOVRA_TEST(ProductionLostCorrectionStandInTest)
#include "production_lost_correction_stand_in_test.moc"

#include "support/await.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/production/production_ng_page.h"
#include "ui/production/production_page_support.h"

#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The NG screen of a looked-up order over a plain production home, as the demo admin opens it
// from the run screen.
struct ProductionNgStandIn : StandInScene {
    std::optional<ProductionApi> api;
    std::optional<ProductionNgResult> result;
    ProductionNgPage* page = nullptr;

    ProductionNgStandIn()
        : StandInScene(QSize(1280, 900))
    {
        setAppNavigator(&navigator);
        const Session admin = standInSession("A001", "admin123");
        api.emplace(admin.cookie, admin.language);
        navigator.pushDetached(new QWidget, QStringLiteral("production_home"));
    }
    // The push it awaits ends while the members it sets are still there.
    ~ProductionNgStandIn()
    {
        navigator.endRoutes();
        setAppNavigator(nullptr);
    }

    void open(const QString& controlNo)
    {
        // Emptied first, so that a wait on `result` after a second `open` cannot be met by what
        // the previous screen returned.
        result.reset();
        // The lookup is waited for before the coroutine starts; the coroutine then runs up to its
        // wait for the screen to close, and the next line expects the pushed screen on top
        // already.
        fireAndForget(awaitClose(this, awaitTask(api->lookup(controlNo))));
        page = qobject_cast<ProductionNgPage*>(navigator.topPage());
        (void)QTest::qWaitFor([this] { return !shownNamed(page, QStringLiteral("reasonRow")).isEmpty(); }, 5000);
        ServerScene::settleAndShow(); // the screen's reads are in
    }

    // The payload is taken by value so that it lives in the coroutine's own frame; `result` is
    // filled only once the screen closes.
    static QCoro::Task<void> awaitClose(ProductionNgStandIn* scene, ProductionPayload payload)
    {
        scene->result = co_await pushProductionNgPage(&scene->navigator, *scene->api, std::move(payload));
    }

    // Gives null when no shown row carries exactly that text, and the test clicks the answer
    // unchecked.
    QRadioButton* reason(const QString& name) const
    {
        for (QRadioButton* row : shownNamed<QRadioButton>(page, QStringLiteral("reasonRow"))) {
            if (row->text() == name) {
                return row;
            }
        }
        return nullptr;
    }

    void shoot(const QString& name) { saveScreenshot(navigator, name); }
};

} // namespace

class ProductionNgStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theDemoAdminRegistersAndVoidsNgOfRunningRuns()
    {
        ProductionNgStandIn scene;
        scene.open(QStringLiteral("JC20261105-031"));
        QVERIFY(scene.page);
        QVERIFY(shownNamed(scene.page, QStringLiteral("ngRecordRow")).isEmpty());
        scene.shoot(QStringLiteral("production_ng_empty_form.png"));
        scene.reason(QStringLiteral("刮傷"))->click();
        scene.page->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(QStringLiteral("2"));
        buttonOf(scene.page, "confirmButton")->click();
        // Closing alone is not enough: the result must also carry the order, which now lists the
        // one new record of 2 pieces.
        QTRY_VERIFY(scene.result && scene.result->payload);
        QCOMPARE(scene.result->payload->ngRecords.size(), std::size_t(1));
        QCOMPARE(jsonInt(scene.result->payload->ngRecords.front(), "quantity"), 2LL);

        scene.open(QStringLiteral("JC20261105-034"));
        // This order comes with four records, so the correction and the void below have rows to
        // act on.
        QTRY_COMPARE(shownNamed(scene.page, QStringLiteral("ngRecordRow")).size(), 4);
        scene.shoot(QStringLiteral("production_ng_records.png"));
        scene.reason(QStringLiteral(u"其他（請說明）"))->click();
        scene.page->findChild<LabeledTextField*>(QStringLiteral("noteField"))->setText(QStringLiteral(u"夾治具鬆動"));
        QTest::qWait(50); // laid out for the picture
        scene.shoot(QStringLiteral("production_ng_other_note.png"));

        // The correction asked and left.
        shownNamed<QToolButton>(scene.page, QStringLiteral("editNgButton")).front()->click();
        QDialog* correction = visibleDialog(scene.page, "ngQuantityDialog");
        QVERIFY(correction);
        saveScreenshot(*correction, QStringLiteral("production_ng_correction.png"));
        // Closing may delete the dialog or just hide it; the guarded pointer turns null in the
        // first case, so either end is accepted.
        const QPointer<QDialog> closing(correction);
        correction->reject();
        QTRY_VERIFY(!closing || !closing->isVisible());

        shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).front()->click();
        QDialog* confirm = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(confirm);
        saveScreenshot(*confirm, QStringLiteral("production_ng_void_confirm.png"));
        confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_VERIFY(scene.result && scene.result->payload);
        // Voiding keeps the record in the list, flagged and with quantity 0; the first button is
        // taken to belong to the first record.
        const Json& voided = scene.result->payload->ngRecords.front();
        QVERIFY(jsonFlag(voided, "is_voided", FlagRule::TrueOnly));
        QCOMPARE(jsonInt(voided, "quantity"), 0LL);
    }
};

TOVRA_TEST(ProductionNgStandInTest)
#include "production_ng_stand_in_test.moc"

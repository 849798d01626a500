/*
 * Drives the work-order detail against a fake server and checks the gate view inside its process
 * cards: side-by-side layout, opening a stage's completed runs, and handing a run over for
 * quantity correction. The order JSON is served for the detail path, the scene opens the page, and
 * the tests then click buttons found by object name and read the labels back. A recording opener
 * takes the place of the production screen, so a test sees the payload and run handed over. Tests
 * that count reads clear the server's request list before the click, so that only later reads
 * count.
 */
#include "support/api_paths.h"
#include "support/test_registry.h"
#include "ui/jobs/erp_pair_or_stack.h"
#include "ui/jobs/job_detail_gate_view.h"
#include "ui/jobs/job_detail_scene.h"
#include "ui/openers/production_qty_edit_opener.h"

#include <QPushButton>
#include <QTest>

namespace {

// Two lathe steps with field records; the order's production map (stage 2 with runs 12 and 5)
// belongs to the first, the second brings its own (stage 2 with run 7). The server grants the
// quantity right in its map.
QByteArray gateViewOrder(bool withOrderProduction = true)
{
    // The outer object is left open here, so the order's production map can be appended before the
    // closing brace is added at the end.
    QByteArray body = R"({"success":true,"job":{"id":"1","control_no":"C1","quantity":100},"processes":[
        {"id":1,"process_order":1,"process_name":"車床","process_code":"A10","machine_kind":"lathe",
         "has_field_records":1,"current_production_status":"in_progress"},
        {"id":2,"process_order":2,"process_name":"車床","process_code":"A20","machine_kind":"lathe",
         "has_field_records":1,"current_production_status":"in_progress",
         "production":{"process_code":"A20","stages":[{"stage_no":2,"production_status":"completed",
             "completed_runs":[{"id":7,"processed_qty":3,"good_qty":3}]}]}}])";
    if (withOrderProduction) {
        body += R"(,"production":{"process_code":"A10","job":{"control_no":"C1","current_process_code":"A10"},
            "permissions":{"edit_production_quantity":true},
            "stages":[{"stage_no":2,"production_status":"completed","completed_runs":[
                {"id":12,"processed_qty":10,"good_qty":10,"qty_modified":true},
                {"id":5,"processed_qty":8,"good_qty":8}]}]})";
    }
    return body + "}";
}

// The defaults differ from what the tests expect after a click without the right: canEditQuantity
// starts true and runId 0, so a passing check means the opener really wrote them.
struct OpenedCorrection {
    int count = 0;
    bool canEditQuantity = true;
    long long runId = 0;
    QString controlNo;
};

// Records what the detail hands over instead of opening the production screen.
struct RecordingOpener {
    // A member initialiser runs before the constructor body, so the previous opener is saved
    // before it is replaced.
    ProductionQtyEditOpener saved = productionQtyEditOpener();
    explicit RecordingOpener(OpenedCorrection& seen)
    {
        // The replacement is held in shared state and captures seen by reference. The
        // OpenedCorrection must therefore outlive this object; the tests declare it first so that
        // it is destroyed last.
        productionQtyEditOpener() = [&seen](QWidget*, std::shared_ptr<ProductionApi>, ProductionPayload payload,
                                            ProductionRunInfo run) -> QCoro::Task<void> {
            ++seen.count;
            seen.canEditQuantity = payload.canEditQuantity;
            seen.runId = run.id;
            seen.controlNo = payload.job.controlNo;
            // Makes the lambda a coroutine that finishes at once, as if the production screen had
            // been opened and closed again.
            co_return;
        };
    }
    // Puts the earlier opener back even when a failed check returns early from the test.
    ~RecordingOpener() { productionQtyEditOpener() = saved; }
};

QList<JobDetailGateView*> gateViews(QWidget* page)
{
    return shown<JobDetailGateView>(page, QString());
}

QStringList runHeadings(QWidget* page)
{
    return texts(page, QStringLiteral("completedRunHeading"));
}

// Only closed cards are toggled, since toggling an open one would close it. Events are processed
// afterwards so that queued work is done before labels are read.
void openAllCards(QWidget* page)
{
    for (JobDetailProcessCard* card : shownCards(page)) {
        if (!card->isOpen()) {
            card->toggle();
        }
    }
    QCoreApplication::processEvents();
}

// Returns false when no such button is shown, so the caller's QVERIFY fails instead of first()
// being called on an empty list.
bool clickFirst(QWidget* page, const QString& name)
{
    const QList<QPushButton*> buttons = shown<QPushButton>(page, name);
    if (buttons.isEmpty()) {
        return false;
    }
    buttons.first()->click();
    QCoreApplication::processEvents();
    return true;
}

} // namespace

class JobDetailGateViewTest : public QObject {
    Q_OBJECT
private slots:
    // Pins the switching width from both sides: 700 is still side by side, 699 is stacked.
    void pairSideBySideFrom700()
    {
        ErpPairOrStack pair(new QWidget, new QWidget);
        pair.resize(700, 100);
        pair.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair));
        QVERIFY(pair.isSideBySide());
        pair.resize(699, 100);
        // Lets pending resize and layout events run before the arrangement is read.
        QCoreApplication::processEvents();
        QVERIFY(!pair.isSideBySide());
    }

    void stageDetailsOpenTheStageInEveryCardAndHideAgain()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(gateViewOrder()));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        openAllCards(scene.page);
        QCOMPARE(gateViews(scene.page).size(), 2);
        // The runs stay hidden until the details button is clicked, even with both cards open.
        QVERIFY(runHeadings(scene.page).isEmpty());

        QVERIFY(clickFirst(scene.page, QStringLiteral("productionDetailsButton")));
        // Stage 2 opens in both cards; the order's runs by id.
        const QString first = appText("batch_no_prefix") + "1" + appText("batch_no_suffix");
        const QString second = appText("batch_no_prefix") + "2" + appText("batch_no_suffix");
        QCOMPARE(runHeadings(scene.page), (QStringList{first, second, first}));
        const QStringList runLines = texts(scene.page, QStringLiteral("completedRunLine"));
        // The server sends run 12 (10 PCS) before run 5 (8 PCS); sorted by id, the 8 PCS line
        // comes first.
        QVERIFY(runLines.indexOf(appText("erp_processed_qty") + "：8 PCS")
                < runLines.indexOf(appText("erp_processed_qty") + "：10 PCS"));

        // A reload keeps the opened stage.
        JobDetailPageProbe(scene.page).refresh();
        QVERIFY(scene.waitLoaded());
        // Two runs from the order's map plus one from the second step's own map.
        QCOMPARE(runHeadings(scene.page).size(), 3);

        // The same button closes the stage again, and a single click clears the runs in both
        // cards.
        QVERIFY(clickFirst(scene.page, QStringLiteral("productionDetailsButton")));
        QVERIFY(runHeadings(scene.page).isEmpty());
    }

    void correctionGetsTheUsersOwnRightAndReloadsOnce()
    {
        OpenedCorrection seen;
        RecordingOpener opener(seen);
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(gateViewOrder()));
        // No rights are passed to the session here, although the order's JSON grants
        // edit_production_quantity.
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        openAllCards(scene.page);
        QVERIFY(clickFirst(scene.page, QStringLiteral("productionDetailsButton")));
        // Without the right only the corrected run offers its audit.
        const QList<QPushButton*> buttons = shown<QPushButton>(scene.page, QStringLiteral("productionQtyEditButton"));
        // Of runs 12, 5 and 7 only run 12 carries qty_modified, so one button is left and it reads
        // as an audit.
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), appText("prod_qty_audit"));
        // Drops the reads made while loading, so the count of 1 below is the reload after the
        // correction alone.
        scene.server.clearRequests();
        buttons.first()->click();
        QVERIFY(QTest::qWaitFor([&] { return scene.server.requestsTo(kJobDetailApiPath).size() == 1; }, 5000));
        QVERIFY(scene.waitLoaded());
        QCOMPARE(seen.count, 1);
        QVERIFY(!seen.canEditQuantity); // the server's map said true
        QCOMPARE(seen.runId, 12LL);
        QCOMPARE(seen.controlNo, QStringLiteral("C1"));
        QVERIFY(JobDetailPageProbe(scene.page).changed());
        QTest::qWait(50); // no second read follows
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 1);
    }

    void holderOfTheRightEditsEveryRun()
    {
        OpenedCorrection seen;
        RecordingOpener opener(seen);
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(gateViewOrder()));
        // The right now comes from the user's session, which is what turns the buttons into edit
        // buttons.
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_production_quantity")});
        QVERIFY(scene.waitLoaded());
        openAllCards(scene.page);
        QVERIFY(clickFirst(scene.page, QStringLiteral("productionDetailsButton")));
        const QList<QPushButton*> buttons = shown<QPushButton>(scene.page, QStringLiteral("productionQtyEditButton"));
        // Runs 5 and 12 in the first card and run 7 in the second, corrected or not.
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons.first()->text(), appText("prod_edit_qty"));
        buttons.last()->click(); // run 7, listed from the second step's own map
        QVERIFY(QTest::qWaitFor([&] { return seen.count == 1; }, 5000));
        QVERIFY(seen.canEditQuantity);
        QCOMPARE(seen.runId, 7LL);
        // The correction always works on the order's own production state.
        QCOMPARE(seen.controlNo, QStringLiteral("C1"));
    }

    // The second step still lists run 7 from its own map, so an edit button is there to click.
    // Without the order's own production the click must open nothing, read nothing and leave the
    // page unchanged.
    void withoutTheOrdersProductionNothingOpens()
    {
        OpenedCorrection seen;
        RecordingOpener opener(seen);
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(gateViewOrder(false)));
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_production_quantity")});
        QVERIFY(scene.waitLoaded());
        openAllCards(scene.page);
        QVERIFY(clickFirst(scene.page, QStringLiteral("productionDetailsButton")));
        scene.server.clearRequests();
        QVERIFY(clickFirst(scene.page, QStringLiteral("productionQtyEditButton")));
        QTest::qWait(50); // nothing opens and nothing is read
        QCOMPARE(seen.count, 0);
        QVERIFY(scene.server.requestsTo(kJobDetailApiPath).isEmpty());
        QVERIFY(!JobDetailPageProbe(scene.page).changed());
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated .moc must be included after the
// class definition.
TOVRA_TEST(JobDetailGateViewTest)
#include "job_detail_gate_view_test.moc"

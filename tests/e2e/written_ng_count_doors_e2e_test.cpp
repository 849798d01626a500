#include "core/field_work/offline_work_order.h"
#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "core/l10n/app_text.h"
#include "core/net/requests_in_flight.h"
#include "core/production/production_api.h"
#include "core/production/production_run_completion.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "support/ng_count_doors.h"
#include "support/ng_gate.h"
#include "support/relayed_answers.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/stand_in_scene.h"
#include "ui/exception/exception_detail_page.h"
#include "ui/field_work/offline_work_scene.h"
#include "ui/jobs/edit_batch_dialog.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_run_scene.h"
#include "ui/setup/setup_page_support.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

namespace {

// A door's count: one above the limit the screen read, at it, or 0.
enum class DoorCount { above, at, zero };

const char* doorCountName(DoorCount count)
{
    switch (count) {
    case DoorCount::above:
        return "above the limit";
    case DoorCount::at:
        return "at the limit";
    case DoorCount::zero:
        break;
    }
    return "0";
}

// The demo admin against the stand-in, through a relay that keeps every request the screens send,
// with one screen of a door over the first route.
struct NgDoorScene : StandInScene {
    RelayRules rules; // none: every request passes
    FakeServer relay;
    ScopedServerUrl relayUrl{relay.baseUrl()};
    Session admin;
    QPointer<QWidget> page;

    NgDoorScene()
        : StandInScene(QSize(1280, 1000))
    {
        // The screens read when the test presses: a periodic read may not come between two rows.
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        SetupRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        relayAnswers(relay, port, rules);
        admin = standInSession("A001", "admin123");
        setAppNavigator(&navigator);
    }
    ~NgDoorScene()
    {
        setAppNavigator(nullptr);
        ProductionRunPage::setRefreshPeriodForTests(ProductionRunPage::kRefreshPeriod);
        SetupRunPage::setRefreshPeriodForTests(SetupRunPage::kRefreshPeriod);
    }

    template <typename Page>
    Page* waitForTop()
    {
        (void)QTest::qWaitFor([this] { return qobject_cast<Page*>(navigator.topPage()) != nullptr; }, 5000);
        return qobject_cast<Page*>(navigator.topPage());
    }

    // The screen over the first route, every other gone.
    void show(QWidget* screen)
    {
        navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
        navigator.pushDetached(screen, QStringLiteral("door_screen"));
        page = screen;
    }

    // The order's run of its first stage, opened from the production home.
    ProductionRunPage* openProductionRun(const QString& controlNo)
    {
        auto* home = new ProductionHomePage(admin);
        show(home);
        (void)QTest::qWaitFor([home] { return ProductionHomePageProbe::idle(home); }, 5000);
        ProductionHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
        auto* job = waitForTop<ProductionJobPage>();
        if (!job) {
            return nullptr;
        }
        (void)QTest::qWaitFor([job] { return !shownNamed(job, QStringLiteral("stageCard")).isEmpty(); }, 5000);
        QTest::mouseClick(shownNamed(job, QStringLiteral("stageCard")).value(0), Qt::LeftButton);
        auto* run = waitForTop<ProductionRunPage>();
        page = run;
        if (run) {
            (void)QTest::qWaitFor([run] { return buttonOf(run, "completeButton")->isEnabled(); }, 5000);
        }
        return run;
    }

    // The order's setup stage or sample, opened from the setup home.
    template <typename Page>
    Page* openSetupRun(const QString& controlNo)
    {
        auto* home = new SetupHomePage(admin);
        show(home);
        (void)QTest::qWaitFor([home] { return SetupHomePageProbe::idle(home); }, 5000);
        SetupHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
        auto* run = waitForTop<Page>();
        page = run;
        if (run) {
            (void)QTest::qWaitFor([run] { return buttonOf(run, "completeButton")->isEnabled(); }, 5000);
        }
        return run;
    }

    // The NG screen on top, once its reasons show.
    NgEntryPage* ngScreen()
    {
        auto* ng = waitForTop<NgEntryPage>();
        if (ng) {
            (void)QTest::qWaitFor([ng] { return !shownNamed(ng, QStringLiteral("reasonRow")).isEmpty(); }, 5000);
        }
        return ng;
    }

    // The requests of that action the screens sent.
    qsizetype sent(const char* action) const
    {
        const QList<FakeServer::Request>& all = relay.requests();
        return std::count_if(all.begin(), all.end(), [action](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String(action);
        });
    }

    // Nothing is on its way or asked, and the screen on top is not busy.
    bool settled() const
    {
        if (requestsInFlight() != 0) {
            return false;
        }
        for (QWidget* widget : QApplication::allWidgets()) {
            if (qobject_cast<QDialog*>(widget) && widget->isVisible()) {
                return false;
            }
        }
        QWidget* top = navigator.topPage();
        if (auto* ng = qobject_cast<NgEntryPage*>(top)) {
            return !NgEntryPageProbe::busy(ng);
        }
        if (auto* run = qobject_cast<ProductionRunPage*>(top)) {
            return !ProductionRunPageProbe::busy(run);
        }
        if (auto* stage = qobject_cast<SetupStagePage*>(top)) {
            return !SetupStagePageProbe::busy(stage);
        }
        if (auto* sample = qobject_cast<SetupSamplePage*>(top)) {
            return !SetupSamplePageProbe::busy(sample);
        }
        if (auto* detail = qobject_cast<ExceptionDetailPage*>(top)) {
            return ExceptionDetailPageProbe::idle(detail) && !ExceptionDetailPageProbe::busy(detail);
        }
        if (auto* offline = qobject_cast<OfflineWorkPage*>(top)) {
            return !OfflineWorkPageProbe(offline).busy() && !OfflineWorkPageProbe(offline).loading();
        }
        return true;
    }

    // What the stand-in stores for the order: its machines' work and its job.
    QString stored(const QString& controlNo)
    {
        std::lock_guard lock(standIn.state().mutex);
        const std::string key = controlNo.toStdString();
        const Json& work = standIn.state().machineWork.contains(key) ? standIn.state().machineWork[key] : Json();
        const Json& job = standIn.state().jobs.contains(key) ? standIn.state().jobs[key] : Json();
        return QString::fromStdString(Json{{"work", work}, {"job", job}}.dump());
    }

    // The NG of the run the stand-in holds completed; -1 while it is not.
    long long completedRunNg(const QString& controlNo, long long runId)
    {
        std::lock_guard lock(standIn.state().mutex);
        const Json& production = standIn.state().machineWork[controlNo.toStdString()]["production"];
        for (const Json& stage : production.value("stages", Json::array())) {
            for (const Json& run : stage.value("completed_runs", Json::array())) {
                if (run.value("id", 0LL) == runId) {
                    return run.value("ng_qty", 0LL);
                }
            }
        }
        return -1;
    }

    // The NG of the batch the stand-in holds finished; -1 while it runs.
    long long batchNg(const QString& controlNo, long long batchId)
    {
        std::lock_guard lock(standIn.state().mutex);
        for (const Json& process : standIn.state().jobs[controlNo.toStdString()].value("processes", Json::array())) {
            for (const Json& batch : process.value("batches", Json::array())) {
                if (batch.value("id", 0LL) == batchId) {
                    return batch.value("ng_qty", Json()).is_number() ? batch.value("ng_qty", 0LL) : -1;
                }
            }
        }
        return -1;
    }

    // The order's NG records as the client reads them.
    std::vector<Json> productionRecords(const QString& controlNo) const
    {
        return awaitTask(ProductionApi(admin.cookie, admin.language).lookup(controlNo)).ngRecords;
    }
    std::vector<Json> setupRecords(const QString& controlNo) const
    {
        return awaitTask(SetupApi(admin.cookie, admin.language).lookup(controlNo)).ngRecords;
    }
};

// The sum of the records' NG, or the quantity of the one of that id.
long long doorNgOf(const std::vector<Json>& records, std::optional<long long> id = std::nullopt)
{
    long long sum = 0;
    for (const Json& record : records) {
        if (!id || jsonInt(record, "id") == *id) {
            sum += jsonInt(record, "quantity");
        }
    }
    return sum;
}

// A reason of the options that asks no note.
template <typename Api>
long long doorReason(const Api& api)
{
    for (const Json& option : awaitTask(api.ngOptions())) {
        if (!jsonFlag(option, "is_other", FlagRule::TrueOnly)) {
            return jsonInt(option, "id");
        }
    }
    return 0;
}

// What a door's screen read and writes to.
struct DoorOpened {
    QString controlNo;    // the order whose stored state the write changes
    long long limit = 0;  // the figure the screen judges the count by
    long long target = 0; // the run, record or batch written to
};

// A door on screen: how its screen is reached with what it needs (once for each sitting: a group
// of counts that one order's state can take one after another), how the user types a count there
// and presses, what the stand-in then holds of it, and the words of a refusal.
struct ScreenDoor {
    const char* action;  // the request the door sends
    const char* exceeds; // the words above the limit
    const char* zero;    // the words of a refused 0; none where 0 is "no NG"
    bool adds = false;   // an entry: what it stores is added to what was held
    // The words the screen under the NG screen says after a refused 0 closed it: the completion
    // that opened it gives up.
    const char* zeroThen = nullptr;
    std::vector<std::vector<DoorCount>> sittings;
    std::function<DoorOpened(NgDoorScene&, size_t sitting)> open;
    std::function<void(NgDoorScene&, const DoorOpened&, DoorCount)> enter;
    std::function<long long(NgDoorScene&, const DoorOpened&)> held;
};

// The count a door sends of that kind: the limit, one more, or 0.
QString doorTyped(const DoorOpened& opened, DoorCount count)
{
    switch (count) {
    case DoorCount::above:
        return QString::number(opened.limit + 1);
    case DoorCount::at:
        return QString::number(opened.limit);
    case DoorCount::zero:
        break;
    }
    return QStringLiteral("0");
}

// Picks 刮傷, types the count and confirms.
void enterOnNgScreen(NgEntryPage* ng, const QString& typed)
{
    QVERIFY(ng);
    const QList<QRadioButton*> rows = shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"));
    const auto scratched = std::find_if(rows.begin(), rows.end(),
                                        [](const QRadioButton* row) { return row->text() == QStringLiteral("刮傷"); });
    QVERIFY(scratched != rows.end());
    (*scratched)->click();
    ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(typed);
    buttonOf(ng, "confirmButton")->click();
}

// The NG screen of the run or stage on top: opened by its completion, answered "has NG".
NgEntryPage* ngScreenByCompletion(NgDoorScene& scene)
{
    if (auto* ng = qobject_cast<NgEntryPage*>(scene.navigator.topPage())) {
        return ng;
    }
    if (!scene.page || scene.navigator.topPage() != scene.page.data()) {
        return nullptr;
    }
    if (!QTest::qWaitFor([&scene] { return scene.settled() && buttonOf(scene.page, "completeButton")->isEnabled(); },
                         5000)) {
        return nullptr;
    }
    buttonOf(scene.page, "completeButton")->click();
    clickIn(shownDialog("completeAskNgDialog"), "hasNgButton");
    return scene.ngScreen();
}

// The production run of JC20261105-033: run 603 of stage 1, started for 80, no NG on it.
const QString kDoorRunOrder = QStringLiteral("JC20261105-033");

// A record of `count` pieces on the order's running run, booked through the client.
Json bookedOnTheRun(const NgDoorScene& scene, const QString& controlNo, long long count)
{
    const ProductionApi api(scene.admin.cookie, scene.admin.language);
    const ProductionPayload payload = awaitTask(api.lookup(controlNo));
    const long long runId = payload.stages.front().activeRun.value().id;
    const ProductionPayload added =
        awaitTask(api.addNg(productionGate(controlNo), ngQty(count), ngEntry(doorReason(api), runId), {}));
    return added.ngRecords.back();
}

// 完成生產 → 有 NG on run 603: the NG screen judges the count by the run's pieces less its NG.
ScreenDoor productionEntry()
{
    ScreenDoor door{"add_ng", "prod_ng_exceeds_processed", "ng_not_registered", true, "ng_not_registered", {}, {}, {},
                    {}};
    door.sittings = {{DoorCount::above, DoorCount::zero, DoorCount::at}};
    door.open = [](NgDoorScene& scene, size_t) {
        scene.openProductionRun(kDoorRunOrder);
        const ProductionPayload payload =
            awaitTask(ProductionApi(scene.admin.cookie, scene.admin.language).lookup(kDoorRunOrder));
        return DoorOpened{kDoorRunOrder, productionRunNgCount(payload, std::nullopt).room().value_or(0), 0};
    };
    door.enter = [](NgDoorScene& scene, const DoorOpened& opened, DoorCount count) {
        enterOnNgScreen(ngScreenByCompletion(scene), doorTyped(opened, count));
    };
    door.held = [](NgDoorScene& scene, const DoorOpened& opened) {
        return doorNgOf(scene.productionRecords(opened.controlNo));
    };
    return door;
}

// A record of 1 booked on run 603, corrected on the run's NG screen.
ScreenDoor productionCorrection()
{
    ScreenDoor door{"update_ng", "prod_ng_exceeds_processed", "setup_ng_qty_invalid", false, nullptr, {}, {}, {}, {}};
    door.sittings = {{DoorCount::above, DoorCount::zero, DoorCount::at}};
    door.open = [](NgDoorScene& scene, size_t) {
        const Json record = bookedOnTheRun(scene, kDoorRunOrder, 1);
        scene.openProductionRun(kDoorRunOrder);
        (void)ngScreenByCompletion(scene);
        const ProductionPayload payload =
            awaitTask(ProductionApi(scene.admin.cookie, scene.admin.language).lookup(kDoorRunOrder));
        return DoorOpened{kDoorRunOrder, productionRecordNgCount(payload, record).room().value_or(0),
                          jsonInt(record, "id")};
    };
    door.enter = [](NgDoorScene& scene, const DoorOpened& opened, DoorCount count) {
        NgEntryPage* ng = scene.ngScreen();
        QVERIFY(ng);
        QTRY_VERIFY(!shownNamed<QToolButton>(ng, QStringLiteral("editNgButton")).isEmpty());
        shownNamed<QToolButton>(ng, QStringLiteral("editNgButton")).front()->click();
        QDialog* dialog = shownDialog("ngQuantityDialog");
        QVERIFY(dialog);
        dialog->findChild<LabeledTextField*>(QStringLiteral("ngQuantityField"))->setText(doorTyped(opened, count));
        clickIn(dialog, "confirmButton");
    };
    door.held = [](NgDoorScene& scene, const DoorOpened& opened) {
        return doorNgOf(scene.productionRecords(opened.controlNo), opened.target);
    };
    return door;
}

// The completion sends the NG the run holds (3, booked first), judged against the pieces the user
// types as completed: 2 (the count above them), 3 (at them); "no NG" on another run sends 0.
ScreenDoor productionCompletion()
{
    ScreenDoor door{"complete_run", "prod_ng_exceeds_processed", nullptr, false, nullptr, {}, {}, {}, {}};
    door.sittings = {{DoorCount::above, DoorCount::at}, {DoorCount::zero}};
    door.open = [](NgDoorScene& scene, size_t sitting) {
        // The second sitting's run: JC20261105-031's, also of 80, the first one completed.
        const QString controlNo = sitting == 0 ? kDoorRunOrder : QStringLiteral("JC20261105-031");
        const long long booked = sitting == 0 ? jsonInt(bookedOnTheRun(scene, controlNo, 3), "quantity") : 0;
        ProductionRunPage* run = scene.openProductionRun(controlNo);
        if (!run) {
            return DoorOpened{};
        }
        // "No NG" is judged by the pieces the screen holds completed: the run's.
        const long long completed = ProductionRunPageProbe::qtyInput(run)->text().toLongLong();
        return DoorOpened{controlNo, sitting == 0 ? booked : completed,
                          ProductionRunPageProbe::payload(run).stages.front().activeRun.value().id};
    };
    door.enter = [](NgDoorScene& scene, const DoorOpened& opened, DoorCount count) {
        auto* run = qobject_cast<ProductionRunPage*>(scene.page);
        QVERIFY(run);
        QTRY_VERIFY(scene.settled() && buttonOf(run, "completeButton")->isEnabled());
        if (count == DoorCount::zero) {
            buttonOf(run, "completeButton")->click();
            clickIn(shownDialog("completeAskNgDialog"), "noNgButton");
            return;
        }
        const long long completed = count == DoorCount::above ? opened.limit - 1 : opened.limit;
        ProductionRunPageProbe::qtyInput(run)->setText(QString::number(completed));
        QPointer<NgEntryPage> ng = ngScreenByCompletion(scene);
        QVERIFY(ng);
        // What the run holds shows there: nothing more to enter.
        fireAndForget(safeBack(ng));
    };
    door.held = [](NgDoorScene& scene, const DoorOpened& opened) {
        return scene.completedRunNg(opened.controlNo, opened.target);
    };
    return door;
}

// A setup order's NG entry: the stage's, reached by its completion, or the sample's, by its button.
ScreenDoor setupEntry(bool sample)
{
    ScreenDoor door{"add_ng", "ng_exceeds_processed", "ng_not_registered", true, nullptr, {}, {}, {}, {}};
    if (!sample) {
        door.zeroThen = "ng_not_registered";
    }
    door.sittings = {{DoorCount::above, DoorCount::zero, DoorCount::at}};
    door.open = [sample](NgDoorScene& scene, size_t) {
        const QString controlNo = sample ? QStringLiteral("JC20261107-043") : QStringLiteral("JC20261105-014");
        if (!sample) {
            // The stage holds no NG yet: a 0 leaves its completion nothing to complete with.
            std::lock_guard lock(scene.standIn.state().mutex);
            scene.standIn.state().machineWork[controlNo.toStdString()]["setup"]["ng_records"] = Json::array();
        }
        if (sample) {
            scene.openSetupRun<SetupSamplePage>(controlNo);
        } else {
            scene.openSetupRun<SetupStagePage>(controlNo);
        }
        const SetupPayload payload = awaitTask(SetupApi(scene.admin.cookie, scene.admin.language).lookup(controlNo));
        return DoorOpened{controlNo, setupNgCount(payload).room().value_or(0), 0};
    };
    door.enter = [sample](NgDoorScene& scene, const DoorOpened& opened, DoorCount count) {
        NgEntryPage* ng = qobject_cast<NgEntryPage*>(scene.navigator.topPage());
        if (!ng && sample) {
            QTRY_VERIFY(scene.settled() && buttonOf(scene.page, "ngButton")->isEnabled());
            buttonOf(scene.page, "ngButton")->click();
            ng = scene.ngScreen();
        } else if (!ng) {
            ng = ngScreenByCompletion(scene);
        }
        enterOnNgScreen(ng, doorTyped(opened, count));
    };
    door.held = [](NgDoorScene& scene, const DoorOpened& opened) {
        return doorNgOf(scene.setupRecords(opened.controlNo));
    };
    return door;
}

// A record of 1 booked on the order, corrected on the NG module's record page.
ScreenDoor ngModuleCorrection(bool setup)
{
    ScreenDoor door{"update_quantity", "ng_exceeds_processed", "setup_ng_qty_invalid", false, nullptr, {}, {}, {}, {}};
    door.sittings = {{DoorCount::above, DoorCount::zero, DoorCount::at}};
    door.open = [setup](NgDoorScene& scene, size_t) {
        DoorOpened opened{setup ? QStringLiteral("JC20261105-014") : kDoorRunOrder, 0, 0};
        if (setup) {
            const SetupApi api(scene.admin.cookie, scene.admin.language);
            const SetupPayload added =
                awaitTask(api.addNg(setupGate(opened.controlNo), ngQty(1), ngEntry(doorReason(api)), {}));
            opened.target = jsonInt(added.ngRecords.back(), "id");
            opened.limit = setupRecordNgCount(added, added.ngRecords.back()).room().value_or(0);
        } else {
            const Json record = bookedOnTheRun(scene, opened.controlNo, 1);
            const ProductionPayload payload =
                awaitTask(ProductionApi(scene.admin.cookie, scene.admin.language).lookup(opened.controlNo));
            opened.target = jsonInt(record, "id");
            opened.limit = productionRecordNgCount(payload, record).room().value_or(0);
        }
        scene.show(new ExceptionDetailPage(ExceptionApi(scene.admin.cookie, scene.admin.language),
                                           setup ? QStringLiteral("setup") : QStringLiteral("production"),
                                           opened.target));
        return opened;
    };
    door.enter = [](NgDoorScene& scene, const DoorOpened& opened, DoorCount count) {
        QTRY_VERIFY(scene.settled() && buttonOf(scene.page, "saveQtyButton")->isVisible());
        scene.page->findChild<QLineEdit*>(QStringLiteral("qtyField"))->setText(doorTyped(opened, count));
        buttonOf(scene.page, "saveQtyButton")->click();
    };
    door.held = [setup](NgDoorScene& scene, const DoorOpened& opened) {
        return doorNgOf(setup ? scene.setupRecords(opened.controlNo) : scene.productionRecords(opened.controlNo),
                        opened.target);
    };
    return door;
}

// A batch of 20 started on the discharge step (3013) of JC20261110-031, finished on the off-line
// screen of area 2; a second batch for the 0, the first one ended.
ScreenDoor offLineBatchEnd()
{
    ScreenDoor door{"complete_batch", "ng_exceeds_processed", nullptr, false, nullptr, {}, {}, {}, {}};
    door.sittings = {{DoorCount::above, DoorCount::at}, {DoorCount::zero}};
    door.open = [](NgDoorScene& scene, size_t) {
        const QString controlNo = QStringLiteral("JC20261110-031");
        const auto scope = BatchRequestHabits::offline(OperationScope::Area2Offline);
        awaitTask(
            sendBatchRequest(BatchEndpoint::ProcessBatch, startBatchBody(Json(3013), 20), scene.admin.cookie, scope));
        const OfflineWorkOrder order = OfflineWorkOrder::fromReply(
            awaitTask(fetchOfflineJobDetail(controlNo, scene.admin.language, scene.admin.cookie)));
        const Json batch = offlineActiveBatch(order.processWithId(3013).value_or(Json::object())).value_or(Json());
        scene.show(new OfflineWorkPage(controlNo, scene.admin, ProcessWorkScope::area2Offline));
        return DoorOpened{controlNo, jsonInt(batch, "planned_qty"), jsonInt(batch, "id")};
    };
    door.enter = [](NgDoorScene& scene, const DoorOpened& opened, DoorCount count) {
        QTRY_VERIFY(scene.settled() && buttonOf(scene.page, "finishButton")->isVisible());
        buttonOf(scene.page, "finishButton")->click();
        clickIn(shownDialog("completeAskNgDialog"), "hasNgButton");
        QDialog* asked = shownDialog("ngCountDialog");
        QVERIFY(asked);
        asked->findChild<QLineEdit*>(QStringLiteral("ngCountField"))->setText(doorTyped(opened, count));
        clickIn(asked, "confirmButton");
    };
    door.held = [](NgDoorScene& scene, const DoorOpened& opened) {
        return scene.batchNg(opened.controlNo, opened.target);
    };
    return door;
}

// Batch 5004 of JC20261020-001's tapping step (1003), finished with 50 pieces, corrected on the
// work order's detail: the limit is the quantity its dialog shows.
ScreenDoor workOrderBatchCorrection()
{
    ScreenDoor door{"edit_batch", "ng_exceeds_processed", nullptr, false, nullptr, {}, {}, {}, {}};
    door.sittings = {{DoorCount::above, DoorCount::at, DoorCount::zero}};
    door.open = [](NgDoorScene& scene, size_t) {
        const QString controlNo = QStringLiteral("JC20261020-001");
        scene.show(new JobDetailPage(controlNo, scene.admin));
        long long planned = 0;
        {
            std::lock_guard lock(scene.standIn.state().mutex);
            for (const Json& process : scene.standIn.state().jobs[controlNo.toStdString()]["processes"]) {
                for (const Json& batch : process.value("batches", Json::array())) {
                    planned = batch.value("id", 0) == 5004 ? batch.value("planned_qty", 0LL) : planned;
                }
            }
        }
        return DoorOpened{controlNo, planned, 5004};
    };
    door.enter = [](NgDoorScene& scene, const DoorOpened& opened, DoorCount count) {
        JobDetailProcessCard* card = nullptr;
        QTRY_VERIFY([&] {
            card = nullptr;
            for (auto* each : scene.page->findChildren<JobDetailProcessCard*>()) {
                card = !each->isHidden() && each->values().processId == 1003 ? each : card;
            }
            return card != nullptr && scene.settled();
        }());
        if (!card->isOpen()) {
            card->toggle();
        }
        QPushButton* edit = nullptr;
        QTRY_VERIFY((edit = card->findChild<QPushButton*>(QStringLiteral("editBatchButton"))) && edit->isVisible()
                    && edit->isEnabled());
        edit->click();
        auto* dialog = static_cast<EditBatchDialog*>(shownDialog("editBatchDialog"));
        QVERIFY(dialog);
        // The dialog shows the pieces the count is judged by.
        QCOMPARE(dialog->qtyField()->text(), QString::number(opened.limit));
        dialog->ngField()->setText(doorTyped(opened, count));
        clickIn(dialog, "confirmButton");
    };
    door.held = [](NgDoorScene& scene, const DoorOpened& opened) {
        return scene.batchNg(opened.controlNo, opened.target);
    };
    return door;
}

// Every door of the shared list, as the user reaches it on screen.
const std::map<QString, ScreenDoor>& screenDoors()
{
    static const std::map<QString, ScreenDoor> doors{
        {QStringLiteral("production entry"), productionEntry()},
        {QStringLiteral("production correction"), productionCorrection()},
        {QStringLiteral("production completion"), productionCompletion()},
        {QStringLiteral("setup stage entry"), setupEntry(false)},
        {QStringLiteral("sample entry"), setupEntry(true)},
        {QStringLiteral("NG module correction, production record"), ngModuleCorrection(false)},
        {QStringLiteral("NG module correction, setup record"), ngModuleCorrection(true)},
        {QStringLiteral("off-line batch end"), offLineBatchEnd()},
        {QStringLiteral("work-order batch correction"), workOrderBatchCorrection()},
    };
    return doors;
}

} // namespace

// Every door that writes an NG count, on screen against the stand-in, the count typed as the user
// does: above the limit the screen read refused in the user's words, nothing sent, nothing stored;
// at the limit sent once and stored once; 0 refused where a record must keep pieces, taken as "no
// NG" where the door allows it. Each door's counts go one after another on one stand-in, so that
// the table costs a screen's opening per door, not per count.
class WrittenNgCountDoorsEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    // The table has a row for every door of the shared list, which every door of the code is on.
    void theTableHasEveryDoor()
    {
        QStringList doors;
        for (const auto& [name, door] : screenDoors()) {
            doors << name;
        }
        QStringList listed = ngCountDoorNames();
        listed.sort();
        QCOMPARE(doors, listed);
    }

    void everyDoorJudgesTheTypedCount_data()
    {
        QTest::addColumn<QString>("door");
        for (const NgCountDoor& door : ngCountDoors()) {
            QTest::newRow(door.name.toUtf8().constData()) << door.name;
        }
    }
    void everyDoorJudgesTheTypedCount()
    {
        QFETCH(QString, door);
        const auto found = screenDoors().find(door);
        QVERIFY2(found != screenDoors().end(), "a door of the list the table has no row for");
        const ScreenDoor& judged = found->second;
        const bool zeroRefused = ngCountDoor(door).zero == NgZeroCount::refused;
        QCOMPARE(judged.zero != nullptr, zeroRefused);
        // Every count of the door, once each.
        QList<DoorCount> counts;
        for (const std::vector<DoorCount>& sitting : judged.sittings) {
            counts.append(QList<DoorCount>(sitting.begin(), sitting.end()));
        }
        std::sort(counts.begin(), counts.end());
        QVERIFY(counts == (QList<DoorCount>{DoorCount::above, DoorCount::at, DoorCount::zero}));

        NgDoorScene scene;
        for (size_t sitting = 0; sitting < judged.sittings.size(); ++sitting) {
            const DoorOpened opened = judged.open(scene, sitting);
            QVERIFY(!QTest::currentTestFailed() && scene.page);
            QVERIFY(opened.limit > 1);
            for (const DoorCount count : judged.sittings[sitting]) {
                const QByteArray what = door.toUtf8() + ", " + doorCountName(count);
                QTRY_VERIFY2(scene.settled(), what.constData());
                const qsizetype sentBefore = scene.sent(judged.action);
                const QString storedBefore = scene.stored(opened.controlNo);
                const long long heldBefore = judged.held(scene, opened);
                scene.snacks.clear();
                judged.enter(scene, opened, count);
                if (QTest::currentTestFailed()) {
                    return;
                }
                const bool refused = count == DoorCount::above || (count == DoorCount::zero && zeroRefused);
                if (refused) {
                    const char* key = count == DoorCount::above ? judged.exceeds : judged.zero;
                    QStringList words{appText(key)};
                    QVERIFY2(words.front() != QLatin1String(key), what.constData());
                    if (count == DoorCount::zero && judged.zeroThen) {
                        words << appText(judged.zeroThen);
                    }
                    // The door's words and no other: its last step is done when they are said.
                    QTRY_COMPARE(scene.snacks.all(), words);
                    QTRY_VERIFY2(scene.settled(), what.constData());
                    QVERIFY2(scene.sent(judged.action) == sentBefore, (what + ": sent").constData());
                    QVERIFY2(scene.stored(opened.controlNo) == storedBefore, (what + ": stored").constData());
                    QCOMPARE(judged.held(scene, opened), heldBefore);
                    continue;
                }
                const long long sentCount = count == DoorCount::at ? opened.limit : 0;
                QTRY_VERIFY2(scene.sent(judged.action) == sentBefore + 1, what.constData());
                QTRY_VERIFY2(scene.settled(), what.constData());
                QVERIFY2(scene.sent(judged.action) == sentBefore + 1, (what + ": sent once").constData());
                QCOMPARE(judged.held(scene, opened), judged.adds ? heldBefore + sentCount : sentCount);
            }
        }
    }
};

TOVRA_TEST(WrittenNgCountDoorsEndToEndTest)
#include "written_ng_count_doors_e2e_test.moc"

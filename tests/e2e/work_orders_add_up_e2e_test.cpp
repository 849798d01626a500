#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "core/jobs/job_detail_data.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/jobs/records_requests.h"
#include "core/net/json_read.h"
#include "core/outsource/outsource_order_api.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"
#include "support/await.h"
#include "support/ng_gate.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

const QString kTurningOrder = QStringLiteral("JC20261020-001"); // batches in every status
const QString kTwoStageOrder = QStringLiteral("JC20261105-033");
const QString kNgOrder = QStringLiteral("JC20261105-034");
const QString kRunningOrder = QStringLiteral("JC20261105-031");

// Fetches on each call and keeps nothing, so calling it after a write shows the state after that
// write. takeJobDetailReply fills `detail` and returns an error text only on failure; throwing it
// lets callers use the result without a check of their own.
JobDetailData workOrderDetail(const QString& controlNo)
{
    JobDetailData detail;
    if (const std::optional<QString> failed =
            takeJobDetailReply(awaitTask(fetchJobDetail(controlNo, QStringLiteral("zh-TW"))), detail)) {
        throw std::runtime_error(failed->toStdString());
    }
    return detail;
}

// Returns a reference into the detail's data, so the detail has to outlive its use. The name goes
// through fromUtf8 because callers pass Chinese literals.
const Json& processNamed(const JobDetailData& detail, const char* name)
{
    for (const auto& process : detail.processes) {
        if (jsonText(*process, "process_name") == QString::fromUtf8(name)) {
            return *process;
        }
    }
    throw std::runtime_error(std::string("no process ") + name);
}

// The reference is to the element inside `process`; keep the detail it came from alive while using
// it.
const Json& batchNumbered(const Json& process, long long id)
{
    for (const Json& batch : jsonMember(process, "batches")) {
        if (jsonInt(batch, "id") == id) {
            return batch;
        }
    }
    throw std::runtime_error("no batch " + std::to_string(id));
}

// Why the order's steps do not add up; empty when they do. A completed batch's good is what it
// processed less its NG; a step with batches has processed its completed batches; what it offers
// (`available_now`, which the off-line screen reads) is what the detail screen works out, and
// never more than the step before made good.
QString workOrderAmiss(const JobDetailData& detail)
{
    // `source` is the most the current step may offer. The first step has none before it, so it
    // starts from the order's quantity.
    long long source = jsonInt(*detail.job, "quantity");
    for (int index = 0; index < int(detail.processes.size()); ++index) {
        const Json& process = *detail.processes[size_t(index)];
        const QString where =
            jsonText(*detail.job, "control_no") + QLatin1Char(' ') + jsonText(process, "process_name");
        const Json& batches = jsonMember(process, "batches");
        // A step without batches skips the sums but still has its offer checked below. Lathe and
        // mill steps are compared with their production stages in machineStepAmiss.
        if (batches.is_array() && !batches.empty()) {
            long long processed = 0;
            long long ng = 0;
            for (const Json& batch : batches) {
                // Running and temporarily closed batches add nothing to the sums: their pieces do
                // not count as processed yet.
                if (jsonText(batch, "status_code") != QStringLiteral("已完成")) {
                    continue;
                }
                // planned_qty stands for what the batch processed: 30 planned with 2 NG must read
                // 28 good.
                if (jsonInt(batch, "good_qty") != jsonInt(batch, "planned_qty") - jsonInt(batch, "ng_qty")) {
                    return where
                        + QStringLiteral(": batch %1 good %2 of %3 less %4")
                              .arg(jsonInt(batch, "id"))
                              .arg(jsonInt(batch, "good_qty"))
                              .arg(jsonInt(batch, "planned_qty"))
                              .arg(jsonInt(batch, "ng_qty"));
                }
                processed += jsonInt(batch, "planned_qty");
                ng += jsonInt(batch, "ng_qty");
            }
            // The step's own three figures are held against the sums. Completed batches of 50 with
            // no NG and 30 with 2 NG need a step that reads 80 / 2 / 78.
            if (jsonInt(process, "processed_qty") != processed || jsonInt(process, "ng_qty") != ng
                || jsonInt(process, "good_qty") != processed - ng) {
                return where
                    + QStringLiteral(": %1 / %2 / %3, its batches %4 / %5")
                          .arg(jsonInt(process, "processed_qty"))
                          .arg(jsonInt(process, "ng_qty"))
                          .arg(jsonInt(process, "good_qty"))
                          .arg(processed)
                          .arg(ng);
            }
        }
        const long long offered = jsonInt(process, "available_now");
        // Two separate conditions: the server's figure must equal the one the client works out,
        // and must not exceed `source`. The second still catches the case where both sides agree
        // on a figure that is too high.
        if (offered != detail.availableQtyAt(index) || offered > source) {
            return where
                + QStringLiteral(": offers %1, the detail %2, the step before made good %3")
                      .arg(offered)
                      .arg(detail.availableQtyAt(index))
                      .arg(source);
        }
        // Moves on to what the next step can draw from. On the last step the index passed is one
        // past the end, so sourceQtyAt has to accept it; the value is not read after that.
        source = detail.sourceQtyAt(index + 1);
    }
    return {};
}

// Why a production's stages do not add up, in the production reply and in the work-order
// detail's copy; empty when they do: good and NG make what was processed, and a stage offers
// what the stage before made good (the order's quantity for the first) less what its completed
// runs processed and what its running run is to make.
QString stagesAmiss(const QString& controlNo, const QString& cookie)
{
    // The two replies come from separate requests, so they are comparable only while nothing
    // writes to the order in between.
    const ProductionPayload production = awaitTask(ProductionApi(cookie, QStringLiteral("zh-TW")).lookup(controlNo));
    const JobDetailData detail = workOrderDetail(controlNo);
    const std::vector<Json> copies = jsonObjectList(detail.production.value_or(Json::object()), "stages");
    // Has to come before the loop, which uses one index for both lists. A detail without
    // production data reads as an empty object here, and so shows up as a differing count rather
    // than a bad access.
    if (copies.size() != production.stages.size()) {
        return controlNo + QStringLiteral(": the detail holds %1 stages").arg(copies.size());
    }
    long long source = production.job.quantity;
    for (size_t index = 0; index < copies.size(); ++index) {
        const ProductionStageInfo& stage = production.stages[index];
        const Json& copy = copies[index];
        const QString where = controlNo + QStringLiteral(" stage %1: ").arg(stage.stageNo);
        if (stage.goodQty + stage.ngQty != stage.processedQty) {
            return where
                + QStringLiteral("good %1 + NG %2 of %3").arg(stage.goodQty).arg(stage.ngQty).arg(stage.processedQty);
        }
        // A running run's NG pieces are processed ones, within what it is to make.
        const long long running = stage.activeRun ? stage.activeRun->plannedQty : 0;
        // The running run's NG is already in processedQty and also inside its plannedQty, so it is
        // taken out once. With 100 pieces, 50 from completed runs and a running run of 30 holding
        // 2 NG, processed is 52, counted is 50 and the offer is 100 - 50 - 30 = 20; without this
        // it would come out as 18.
        const long long counted = stage.processedQty - (stage.activeRun ? stage.activeRun->ngQty : 0);
        // The offer stops at 0: if the stage before made 40 good and the running run is to make
        // 50, the stage offers 0, not -10.
        if (stage.availableQty != std::max(0LL, source - counted - running)) {
            return where
                + QStringLiteral("offers %1 of %2 less %3 and its running %4")
                      .arg(stage.availableQty)
                      .arg(source)
                      .arg(counted)
                      .arg(running);
        }
        // Compared only after the production reply has passed its own arithmetic, so this message
        // means that the two replies disagree, not that the sums are wrong.
        if (jsonInt(copy, "good_qty") != stage.goodQty || jsonInt(copy, "ng_qty") != stage.ngQty
            || jsonInt(copy, "processed_qty") != stage.processedQty
            || jsonInt(copy, "available_qty") != stage.availableQty) {
            return where + QStringLiteral("the detail's copy differs");
        }
        // The next stage can take only the good pieces of this one; its NG goes no further.
        source = stage.goodQty;
    }
    return {};
}

// Why an order's lathe or mill step does not read as its production stages; empty when it does:
// it processed what its first stage took in, its NG is every stage's and its good what its last
// stage made good, and the step after it offers that.
QString machineStepAmiss(const QString& controlNo, const char* processName, const QString& cookie)
{
    const ProductionPayload production = awaitTask(ProductionApi(cookie, QStringLiteral("zh-TW")).lookup(controlNo));
    const JobDetailData detail = workOrderDetail(controlNo);
    const Json& step = processNamed(detail, processName);
    // front() and back() below are undefined on an empty list, so an order without stages is
    // reported here.
    if (production.stages.empty()) {
        return controlNo + QStringLiteral(": no production stages");
    }
    long long ng = 0;
    for (const ProductionStageInfo& stage : production.stages) {
        ng += stage.ngQty;
    }
    // Pieces enter at the first stage and leave at the last. If stage 1 processes 80 with 3 NG and
    // stage 2 processes 77 with 1 NG, the step must read 80 / 4 / 76. Good is not taken as
    // processed less NG, because pieces still waiting between two stages are in neither figure.
    const long long processed = production.stages.front().processedQty;
    const long long good = production.stages.back().goodQty;
    if (jsonInt(step, "processed_qty") != processed || jsonInt(step, "ng_qty") != ng
        || jsonInt(step, "good_qty") != good) {
        return controlNo + QLatin1Char(' ') + QString::fromUtf8(processName)
            + QStringLiteral(": %1 / %2 / %3, its stages %4 / %5 / %6")
                  .arg(jsonInt(step, "processed_qty"))
                  .arg(jsonInt(step, "ng_qty"))
                  .arg(jsonInt(step, "good_qty"))
                  .arg(processed)
                  .arg(ng)
                  .arg(good);
    }
    // Adds the check of the whole order, which covers what the following step offers from this
    // one.
    return workOrderAmiss(detail);
}

// Returns an empty string when the request was applied, otherwise the reply body as text, so a
// refusal shows up in the test's message. The default endpoint serves the start and
// temporary-close bodies; a forced close and its undo pass their own.
QString sendBatch(const Json& body, const QString& cookie, BatchEndpoint endpoint = BatchEndpoint::ProcessBatch)
{
    const BatchReply reply = awaitTask(sendBatchRequest(endpoint, body, cookie, BatchRequestHabits::detail()));
    return reply.applied() ? QString() : QStringLiteral("refused: ") + QString::fromStdString(reply.body.dump());
}

// Overload for bodies that carry an NG count. The body is moved into the request, and no endpoint
// is named here.
QString sendBatch(NgBatchBody body, const QString& cookie)
{
    const BatchReply reply = awaitTask(sendBatchRequest(std::move(body), cookie, BatchRequestHabits::detail()));
    return reply.applied() ? QString() : QStringLiteral("refused: ") + QString::fromStdString(reply.body.dump());
}

// Fetches the completed list anew on each call, so checks can compare it before and after a write.
bool listedAsCompleted(const QString& controlNo)
{
    for (const Json& order :
         awaitTask(fetchRecordsList(QStringLiteral("completed"), QString(), QStringLiteral("zh-TW")))) {
        if (jsonText(order, "control_no") == controlNo) {
            return true;
        }
    }
    return false;
}

// Each check writes on a stand-in of its own and says what does not hold; empty when all does.
using OrderCheck = std::function<QString(const QString& cookie)>;

// Completes batch 5005 of the tapping step with 2 NG and follows the pieces into the batch, its
// step and the step after it.
QString batchesAddUpBeforeAndAfterACompletion(const QString& cookie)
{
    const JobDetailData before = workOrderDetail(kTurningOrder);
    if (QString amiss = workOrderAmiss(before); !amiss.isEmpty()) {
        return QStringLiteral("before: ") + amiss;
    }
    // Kept as a baseline so that the later comparison rests on the change and not on the seeded
    // total.
    const long long tappedBefore = jsonInt(processNamed(before, "攻牙"), "processed_qty");
    if (QString refused = sendBatch(
            completeBatchBody(productionGate(kTurningOrder), NgOrder::production(kTurningOrder), 5005, ngQty(2)),
            cookie);
        !refused.isEmpty()) {
        return refused;
    }
    const JobDetailData after = workOrderDetail(kTurningOrder);
    if (QString amiss = workOrderAmiss(after); !amiss.isEmpty()) {
        return QStringLiteral("after: ") + amiss;
    }
    const Json& tapping = processNamed(after, "攻牙");
    // The whole batch of 30 counts as processed, NG included, while its good is 30 - 2 = 28.
    if (jsonInt(tapping, "processed_qty") != tappedBefore + 30
        || jsonInt(batchNumbered(tapping, 5005), "good_qty") != 28) {
        return QStringLiteral("the completed batch is not counted");
    }
    // Equality holds because no drilling batch has taken pieces yet. The next check starts one of
    // 10 and expects 10 fewer.
    if (jsonInt(processNamed(after, "鑽孔"), "available_now") != jsonInt(tapping, "good_qty")) {
        return QStringLiteral("drilling does not offer what tapping made good");
    }
    return {};
}

// Checks several seeded orders as they stand, then starts a batch to see that its pieces leave the
// offer at once, before they count as processed.
QString noStepOffersMoreThanTheOneBeforeMadeGood(const QString& cookie)
{
    const QStringList orders{kTurningOrder, QStringLiteral("JC20261015-007"), QStringLiteral("JC20261005-021"),
                             QStringLiteral("JC20260930-009"), QStringLiteral("JC20261001-003")};
    for (const QString& order : orders) {
        if (QString amiss = workOrderAmiss(workOrderDetail(order)); !amiss.isEmpty()) {
            return amiss;
        }
    }
    // The temporary detail lives until the end of this statement, long enough for jsonInt to copy
    // the id out. Storing the reference from processNamed instead would leave it dangling.
    const long long drillingId = jsonInt(processNamed(workOrderDetail(kTurningOrder), "鑽孔"), "id");
    if (QString refused = sendBatch(startBatchBody(drillingId, 10), cookie); !refused.isEmpty()) {
        return refused;
    }
    const JobDetailData started = workOrderDetail(kTurningOrder);
    // If tapping made 28 good and drilling had taken none, drilling would offer 18 once a batch of
    // 10 has started.
    if (jsonInt(processNamed(started, "鑽孔"), "available_now")
        != jsonInt(processNamed(started, "攻牙"), "good_qty") - 10) {
        return QStringLiteral("a started batch is not taken from what drilling offers");
    }
    // Runs the full check again with the batch running: it must lower the offer without entering
    // the processed sum.
    return workOrderAmiss(started);
}

// Compares the setup reply with the detail's copy for a two-stage order, then completes the
// running run of stage 1 and checks that the detail still shows who started it and on which
// machine.
QString setUpStagesShowInTheDetailAndTheSetup(const QString& cookie)
{
    const SetupPayload setup = awaitTask(SetupApi(cookie, QStringLiteral("zh-TW")).lookup(kTwoStageOrder));
    const JobDetailData detail = workOrderDetail(kTwoStageOrder);
    if (setup.job.quantity != jsonInt(*detail.job, "quantity")) {
        return QStringLiteral("the setup holds %1 pieces of a %2-piece order")
            .arg(setup.job.quantity)
            .arg(jsonInt(*detail.job, "quantity"));
    }
    // `detail.setup` is tested before its stages are read; a missing copy is reported as 0 stages.
    if (setup.stages.size() != 2 || !detail.setup || detail.setup->stages.size() != 2) {
        return QStringLiteral("%1 set-up stages, the detail's copy %2")
            .arg(setup.stages.size())
            .arg(detail.setup ? detail.setup->stages.size() : 0);
    }
    for (const SetupStageInfo& stage : setup.stages) {
        if (stage.status != QStringLiteral("completed")) {
            return QStringLiteral("set-up stage %1 is %2").arg(stage.stageNo).arg(stage.status);
        }
    }
    if (jsonText(processNamed(detail, "車床"), "current_setup_status") != QStringLiteral("completed_waiting")) {
        return QStringLiteral("the detail's setup reads ")
            + jsonText(processNamed(detail, "車床"), "current_setup_status");
    }
    // Refetches the detail on each call, so the same test serves before and after the completion.
    // `first` is a copy because the list that at(0) points into is gone after the statement; at(0)
    // throws if the detail has no stages.
    const auto startedStage = [&]() -> QString {
        const Json first =
            jsonObjectList(workOrderDetail(kTwoStageOrder).production.value_or(Json::object()), "stages").at(0);
        // A start time is required, but either of the two name fields is enough to say who started
        // the stage.
        if (jsonText(first, "start_at").isEmpty()
            || (jsonText(first, "operator_name").isEmpty() && jsonText(first, "started_by_name").isEmpty())) {
            return QStringLiteral("stage 1 names no start or operator: ") + QString::fromStdString(first.dump());
        }
        return {};
    };
    if (QString missing = startedStage(); !missing.isEmpty()) {
        return missing;
    }
    const ProductionApi production(cookie, QStringLiteral("zh-TW"));
    const ProductionPayload running = awaitTask(production.lookup(kTwoStageOrder));
    // Run 603 is completed with exactly its planned pieces, read just before, and no NG. The reply
    // in `done` is what the detail's completed runs are compared with below.
    const ProductionPayload done = awaitTask(
        production.completeRun(productionGate(kTwoStageOrder), 603, running.stages[0].activeRun->plannedQty, ngQty(0)));
    // The run is no longer active now, so the start time and name must survive the completion.
    if (QString missing = startedStage(); !missing.isEmpty()) {
        return QStringLiteral("completed: ") + missing;
    }
    // The detail names the completed runs' machines as the production reply does.
    const Json first =
        jsonObjectList(workOrderDetail(kTwoStageOrder).production.value_or(Json::object()), "stages").at(0);
    const std::vector<Json> copies = jsonObjectList(first, "completed_runs");
    for (const ProductionRunInfo& run : done.stages[0].completedRuns) {
        const auto copy =
            std::find_if(copies.begin(), copies.end(), [&](const Json& one) { return jsonInt(one, "id") == run.id; });
        // The missing-copy test comes first because `copy` is dereferenced in the last one. An
        // empty label fails by itself; otherwise two empty labels would count as a match.
        if (copy == copies.end() || run.machineLabel.isEmpty()
            || jsonText(*copy, "machine_label") != run.machineLabel) {
            return QStringLiteral("run %1 on %2, the detail's copy on %3")
                .arg(run.id)
                .arg(run.machineLabel)
                .arg(copy == copies.end() ? QString() : jsonText(*copy, "machine_label"));
        }
    }
    return {};
}

// Takes one order through booking 2 NG on run 604 and voiding them, with the full stage check at
// each point.
QString goodAndNgMakeWhatAStageProcessed(const QString& cookie)
{
    if (QString amiss = stagesAmiss(kNgOrder, cookie); !amiss.isEmpty()) {
        return QStringLiteral("seeded: ") + amiss;
    }
    const ProductionApi production(cookie, QStringLiteral("zh-TW"));
    const long long reason = jsonInt(awaitTask(production.ngOptions()).front(), "id");
    const ProductionPayload added =
        awaitTask(production.addNg(productionGate(kNgOrder), ngQty(2), ngEntry(reason, 604), QString()));
    if (QString amiss = stagesAmiss(kNgOrder, cookie); !amiss.isEmpty()) {
        return QStringLiteral("after an NG: ") + amiss;
    }
    // Takes the highest id as the record just booked, so the order of the records in the reply
    // does not matter.
    long long newest = 0;
    for (const Json& record : added.ngRecords) {
        newest = std::max(newest, jsonInt(record, "id"));
    }
    awaitTask(production.voidNg(productionGate(kNgOrder), productionRecord(kNgOrder, newest)));
    if (QString amiss = stagesAmiss(kNgOrder, cookie); !amiss.isEmpty()) {
        return QStringLiteral("after its void: ") + amiss;
    }
    return {};
}

// Completes run 601 and expects its planned quantity to give way to the pieces it really
// processed.
QString aStageOffersNothingItsRunningRunMakes(const QString& cookie)
{
    if (QString amiss = stagesAmiss(kRunningOrder, cookie); !amiss.isEmpty()) {
        return QStringLiteral("running: ") + amiss;
    }
    const ProductionApi production(cookie, QStringLiteral("zh-TW"));
    const ProductionPayload done = awaitTask(production.completeRun(productionGate(kRunningOrder), 601, 50, ngQty(0)));
    // With the run ended, nothing is reserved for it and only its 50 pieces are counted, so stage
    // 1 offers the order's quantity less 50. This relies on the stage having no other completed
    // runs.
    if (done.stages[0].availableQty != done.job.quantity - 50) {
        return QStringLiteral("after 50 pieces the stage offers %1").arg(done.stages[0].availableQty);
    }
    return stagesAmiss(kRunningOrder, cookie);
}

QString machineStepsReadAsTheirStages(const QString& cookie)
{
    // Each order is paired with the name of its own machine step, 車床 (lathe) or 銑床 (mill);
    // processNamed throws if the pair does not match.
    const std::pair<const char*, const char*> steps[] = {{"JC20261102-021", "車床"}, {"JC20261105-033", "車床"},
                                                         {"JC20261105-034", "銑床"}, {"JC20261028-011", "車床"},
                                                         {"JC20261105-031", "車床"}, {"JC20261105-032", "銑床"}};
    for (const auto& [order, process] : steps) {
        if (QString amiss = machineStepAmiss(QString::fromUtf8(order), process, cookie); !amiss.isEmpty()) {
            return amiss;
        }
    }
    return {};
}

// Books 3 NG on run 601 while it runs, completes the run, then voids the NG, checking the lathe
// step against its stages after each write.
QString aMachineStepFollowsARunCompletedWithNgAndItsVoid(const QString& cookie)
{
    const ProductionApi production(cookie, QStringLiteral("zh-TW"));
    const long long reason = jsonInt(awaitTask(production.ngOptions()).front(), "id");
    const ProductionPayload added =
        awaitTask(production.addNg(productionGate(kRunningOrder), ngQty(3), ngEntry(reason, 601), QString()));
    if (QString amiss = machineStepAmiss(kRunningOrder, "車床", cookie); !amiss.isEmpty()) {
        return QStringLiteral("NG on the running run: ") + amiss;
    }
    // The 3 passed here are the ones already booked, not 3 more: the step must read 3 NG
    // afterwards, not 6.
    awaitTask(production.completeRun(productionGate(kRunningOrder), 601, 80, ngQty(3)));
    // Reads the step anew on each call. `detail` is a named local because `lathe` refers into it.
    const auto figures = [] {
        const JobDetailData detail = workOrderDetail(kRunningOrder);
        const Json& lathe = processNamed(detail, "車床");
        return QStringLiteral("%1 / %2 / %3")
            .arg(jsonInt(lathe, "processed_qty"))
            .arg(jsonInt(lathe, "ng_qty"))
            .arg(jsonInt(lathe, "good_qty"));
    };
    if (QString amiss = machineStepAmiss(kRunningOrder, "車床", cookie); !amiss.isEmpty()) {
        return QStringLiteral("completed: ") + amiss;
    }
    // machineStepAmiss only compares one reply with another, so both could be wrong in the same
    // way. Fixed figures rule that out: 80 processed, 3 NG, 80 - 3 = 77 good.
    if (figures() != QStringLiteral("80 / 3 / 77")) {
        return QStringLiteral("completed with 3 NG of 80, the step reads ") + figures();
    }
    long long newest = 0;
    for (const Json& record : added.ngRecords) {
        newest = std::max(newest, jsonInt(record, "id"));
    }
    awaitTask(production.voidNg(productionGate(kRunningOrder), productionRecord(kRunningOrder, newest)));
    if (QString amiss = machineStepAmiss(kRunningOrder, "車床", cookie); !amiss.isEmpty()) {
        return QStringLiteral("voided: ") + amiss;
    }
    // Voiding turns the 3 pieces back into good ones, 77 + 3 = 80, and leaves the processed count
    // alone.
    if (figures() != QStringLiteral("80 / 0 / 80")) {
        return QStringLiteral("its NG voided, the step reads ") + figures();
    }
    return {};
}

// Force-closes the order and undoes it, checking after each that the tapping step and its batch
// 5005 change status together and that the completed list follows.
QString aForcedCloseClosesTheStepWithItsBatch(const QString& cookie)
{
    const auto states = [](const JobDetailData& detail) {
        const Json& tapping = processNamed(detail, "攻牙");
        return jsonText(tapping, "status_code") + QLatin1Char('/')
            + jsonText(batchNumbered(tapping, 5005), "status_code");
    };
    // The order must be absent first, or finding it in the list after the close would prove
    // nothing.
    if (listedAsCompleted(kTurningOrder)) {
        return QStringLiteral("listed as completed before its close");
    }
    if (QString refused = sendBatch(forceCloseJobBody(kTurningOrder), cookie, BatchEndpoint::ForceCloseJob);
        !refused.isEmpty()) {
        return refused;
    }
    const JobDetailData closed = workOrderDetail(kTurningOrder);
    if (states(closed) != QStringLiteral("暫時結案/暫時結案")) {
        return QStringLiteral("closed: step/batch ") + states(closed);
    }
    // A closed batch is not a completed one, so the close must not bring its pieces into the
    // step's sums.
    if (QString amiss = workOrderAmiss(closed); !amiss.isEmpty()) {
        return QStringLiteral("closed: ") + amiss;
    }
    if (!listedAsCompleted(kTurningOrder)) {
        return QStringLiteral("the closed order is missing from the completed orders");
    }
    // The undo goes to the same endpoint as the close; only the body tells them apart.
    if (QString refused = sendBatch(undoForceCloseJobBody(kTurningOrder), cookie, BatchEndpoint::ForceCloseJob);
        !refused.isEmpty()) {
        return refused;
    }
    const JobDetailData reopened = workOrderDetail(kTurningOrder);
    // Both must be back in progress (進行中), the step as well as the batch.
    if (states(reopened) != QStringLiteral("進行中/進行中")) {
        return QStringLiteral("reopened: step/batch ") + states(reopened);
    }
    if (listedAsCompleted(kTurningOrder)) {
        return QStringLiteral("the reopened order is still listed as completed");
    }
    return workOrderAmiss(reopened);
}

QString anOrderWhoseStepsAreClosedIsCompleted(const QString& cookie)
{
    const QString order = QStringLiteral("JC20261015-007"); // its second step closed for now
    if (listedAsCompleted(order)) {
        return QStringLiteral("listed as completed with a step to do");
    }
    // The grinding step is the one left to do. Closing it temporarily is enough: the order must
    // count as completed although the step was not finished.
    const long long grinding = jsonInt(processNamed(workOrderDetail(order), "研磨"), "id");
    if (QString refused = sendBatch(tempCloseProcessBody(grinding), cookie); !refused.isEmpty()) {
        return refused;
    }
    return listedAsCompleted(order) ? QString() : QStringLiteral("missing from the completed orders");
}

// Resumes a setup from a fault and checks that the board shows the setup's own running time for
// that machine.
QString theWarRoomTimesASetupWithoutItsFault(const QString& cookie)
{
    const QString order = QStringLiteral("JC20261102-021");
    const QString lathe = QStringLiteral("LATHE_02");
    const SetupApi setup(cookie, QStringLiteral("zh-TW"));
    awaitTask(setup.resumeFromFault(order, lathe, QStringLiteral("orders-resume-1"), 302, QStringLiteral("setup")));
    // The time goes on between requests, so the board's figure cannot be compared for equality.
    // Reading the setup before and after it gives a range: with 600 s before and 601 s after, the
    // board may show either. A missing duration reads as -1, and if both are missing no elapsed
    // time from 0 up fits the range.
    const long long least = awaitTask(setup.lookup(order)).activeRun->durationSeconds.value_or(-1);
    const WarRoomDashboard board = awaitTask(WarRoomApi(cookie, QStringLiteral("zh-TW")).dashboard());
    const long long most = awaitTask(setup.lookup(order)).activeRun->durationSeconds.value_or(-1);
    for (const WarRoomMachine& machine : board.machines) {
        if (machine.code != lathe) {
            continue;
        }
        if (machine.statusGroup != QStringLiteral("setup") || machine.elapsedSeconds < least
            || machine.elapsedSeconds > most) {
            return QStringLiteral("%1 for %2 s; its setup ran %3 to %4 s")
                .arg(machine.statusGroup)
                .arg(machine.elapsedSeconds)
                .arg(least)
                .arg(most);
        }
        // The first machine with that code settles the result; the text after the loop is reached
        // only when none has it.
        return {};
    }
    return QStringLiteral("no LATHE_02 on the board");
}

// Why a pending outsourced item is not what its order holds; empty when it is: the running batch
// of a step of that code and name, of its quantity, no more than the step before made good.
QString pendingItemAmiss(const OutsourceOrderItem& item)
{
    const JobDetailData detail = workOrderDetail(item.controlNo);
    const QString where = item.controlNo + QLatin1Char(' ') + item.processName;
    if (jsonText(*detail.job, "drawing_no") != item.drawingNo) {
        return where + QStringLiteral(": drawing ") + item.drawingNo;
    }
    for (int index = 0; index < int(detail.processes.size()); ++index) {
        const Json& process = *detail.processes[size_t(index)];
        // Code and name must both match. The first step that matches decides the result, because
        // the branch below returns in either case.
        if (jsonText(process, "process_code") != item.processCode
            || jsonText(process, "process_name") != item.processName) {
            continue;
        }
        for (const Json& batch : jsonMember(process, "batches")) {
            // An item of 20 needs a running batch planned for exactly 20, and at least 20 pieces
            // made good by the step before.
            if (jsonText(batch, "status_code") == QStringLiteral("進行中")
                && jsonInt(batch, "planned_qty") == item.quantity && item.quantity <= detail.sourceQtyAt(index)) {
                // Finding the batch is not enough: the order's own figures have to add up as well.
                return workOrderAmiss(detail);
            }
        }
        return where
            + QStringLiteral(": no running batch of %1 within %2").arg(item.quantity).arg(detail.sourceQtyAt(index));
    }
    return where + QStringLiteral(": the order has no such step");
}

QString outsourcedItemsAreStartedSteps(const QString& cookie)
{
    const OutsourceOrderApi outsourcing(cookie);
    const std::vector<OutsourceOrderItem> pending = awaitTask(outsourcing.load()).items;
    // With no items the loop below would pass without having checked anything.
    if (pending.empty()) {
        return QStringLiteral("nothing pending");
    }
    for (const OutsourceOrderItem& item : pending) {
        if (QString amiss = pendingItemAmiss(item); !amiss.isEmpty()) {
            return amiss;
        }
    }
    // Deletes one item to see that the ones still pending keep matching their orders; the list is
    // loaded again because `pending` holds the state before the deletion.
    awaitTask(outsourcing.deletePending({pending.front().id}));
    for (const OutsourceOrderItem& item : awaitTask(outsourcing.load()).items) {
        if (QString amiss = pendingItemAmiss(item); !amiss.isEmpty()) {
            return QStringLiteral("after a deletion: ") + amiss;
        }
    }
    return {};
}

} // namespace

// Needed to use OrderCheck as a test data column. The macro has to stand at global scope, outside
// the anonymous namespace.
Q_DECLARE_METATYPE(OrderCheck)

// The work orders' figures follow from the same records on every screen that shows them, before
// and after a write: batches, steps, production stages, setups, the completed list and the war
// room.
class WorkOrdersAddUpEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void figuresAgree_data()
    {
        // The rows wrap each function in OrderCheck because the type of the streamed value must be
        // that of the column; a bare function would arrive as a function pointer.
        QTest::addColumn<OrderCheck>("check");
        QTest::newRow("batches and steps add up, before and after a batch completes")
            << OrderCheck(batchesAddUpBeforeAndAfterACompletion);
        QTest::newRow("no step offers more than the one before made good")
            << OrderCheck(noStepOffersMoreThanTheOneBeforeMadeGood);
        QTest::newRow("set-up stages show in the setup and the detail, before and after a run")
            << OrderCheck(setUpStagesShowInTheDetailAndTheSetup);
        QTest::newRow("good and NG make what a stage processed, before and after an NG and its void")
            << OrderCheck(goodAndNgMakeWhatAStageProcessed);
        QTest::newRow("a stage offers nothing its running run makes, before and after it completes")
            << OrderCheck(aStageOffersNothingItsRunningRunMakes);
        QTest::newRow("a lathe or mill step reads as its production stages")
            << OrderCheck(machineStepsReadAsTheirStages);
        QTest::newRow("a lathe step follows a run completed with NG and the NG's void")
            << OrderCheck(aMachineStepFollowsARunCompletedWithNgAndItsVoid);
        QTest::newRow("a forced close closes the step with its batch, its undo reopens them")
            << OrderCheck(aForcedCloseClosesTheStepWithItsBatch);
        QTest::newRow("an order whose steps are all closed is completed")
            << OrderCheck(anOrderWhoseStepsAreClosedIsCompleted);
        QTest::newRow("outsourcing's pending items are the started steps of their orders")
            << OrderCheck(outsourcedItemsAreStartedSteps);
        QTest::newRow("the war room times a resumed setup without its fault")
            << OrderCheck(theWarRoomTimesASetupWithoutItsFault);
    }

    void figuresAgree()
    {
        QFETCH(OrderCheck, check);
        StandIn standIn;
        QVERIFY(standIn.port > 0);
        const QString problem = check(standInCookie("A001", "admin123"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

TOVRA_TEST(WorkOrdersAddUpEndToEndTest)
#include "work_orders_add_up_e2e_test.moc"

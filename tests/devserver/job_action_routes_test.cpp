#include "core/jobs/batch_request_sender.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/jobs/job_request_error.h"
#include "core/jobs/job_structure_request.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <mutex>
#include <string>
#include <vector>

namespace {

// The stand-in with the client pointed at it.
struct JobActionStandIn : StandIn {
    // The reply's status is not looked at; a body that is not a JSON object comes back as an empty
    // one.
    Json order(const char* controlNo)
    {
        const HttpReply reply = awaitTask(fetchJobDetail(QLatin1String(controlNo), QStringLiteral("zh-TW")));
        return parseJsonObject(reply.body).value_or(Json::object());
    }

    BatchReply post(BatchEndpoint endpoint, const Json& body, const QString& cookie)
    {
        return awaitTask(sendBatchRequest(endpoint, body, cookie, BatchRequestHabits::detail()));
    }
    // An NgBatchBody is sent without naming an endpoint. It is taken by value and moved on, so it
    // must not be used here after the send.
    BatchReply post(NgBatchBody body, const QString& cookie)
    {
        return awaitTask(sendBatchRequest(std::move(body), cookie, BatchRequestHabits::detail()));
    }
};

// The index is the step's place in the order, counted from 0, not its process id. The result
// refers into the order passed in, so that order must stay alive: the tests keep it in a local or
// finish with it in the same expression.
const Json& processAt(const Json& order, int index)
{
    return order["processes"][size_t(index)];
}

// Every work order the stand-in holds.
std::vector<std::string> everyOrder(devserver::DevServer& server)
{
    // The numbers are copied out under the lock, which ends with this function, so the caller can
    // send requests that change orders while it walks the list.
    std::lock_guard lock(server.state().mutex);
    std::vector<std::string> controlNumbers;
    for (const auto& [controlNo, order] : server.state().jobs.items()) {
        controlNumbers.push_back(controlNo);
    }
    return controlNumbers;
}

// What a close by force and its undo may change: the job and its steps with their batches.
Json closable(const Json& order)
{
    return Json{{"job", order["job"]}, {"processes", order["processes"]}};
}

// Why an open order does not stand at its first step still open (a closed step is completed or
// closed temporarily); empty when it does.
QString standingAmiss(const Json& order)
{
    const Json& job = order["job"];
    // The first step still open decides, and the steps after it are not looked at. With steps
    // completed, closed temporarily and not started, the job must carry the third step's code and
    // the status 生產中.
    for (const Json& process : order["processes"]) {
        const QString status = jsonText(process, "status_code");
        if (status == QStringLiteral("已完成") || status == QStringLiteral("暫時結案")) {
            continue;
        }
        if (jsonText(job, "current_process_code") != jsonText(process, "process_code")
            || jsonText(job, "status") != QStringLiteral("生產中")) {
            return QStringLiteral("stands at %1 (%2), not at %3")
                .arg(jsonText(job, "current_process_code"), jsonText(job, "status"), jsonText(process, "process_code"));
        }
        return {};
    }
    // Reached only when no step is open, which includes an order without steps: the job itself
    // must then be completed.
    return jsonText(job, "status") == QStringLiteral("已完成") ? QString()
                                                               : QStringLiteral("all closed, not completed");
}

} // namespace

// The batch, closing and content requests of the client against the stand-in.
class JobActionRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void forceCloseAndItsUndo()
    {
        JobActionStandIn standIn;
        const QString admin = standInCookie("A001", "admin123");
        // The number as the screen was given it, blanks included.
        const BatchReply closed =
            standIn.post(BatchEndpoint::ForceCloseJob, forceCloseJobBody(QStringLiteral(" JC20261020-001 ")), admin);
        QVERIFY(closed.applied());
        const Json closedOrder = standIn.order("JC20261020-001");
        // The close replaces the job's current step with this marker, so the undo has to bring the
        // real step code back, which is B05 further down.
        QCOMPARE(jsonText(closedOrder["job"], "current_process_code"), "FORCE_CLOSED");
        // The close ends the batch that ran; its undo lets it run again.
        QCOMPARE(jsonText(processAt(closedOrder, 2)["batches"][1], "status_code"), QStringLiteral("暫時結案"));
        QVERIFY(!jsonText(processAt(closedOrder, 2)["batches"][1], "completed_at").isEmpty());
        QVERIFY(!processAt(closedOrder, 2)["has_active_batch"].get<bool>());

        // A second close is refused with a key of its own instead of passing as applied.
        const BatchReply again =
            standIn.post(BatchEndpoint::ForceCloseJob, forceCloseJobBody(QStringLiteral("JC20261020-001")), admin);
        QCOMPARE(again.outcome, BatchReply::Outcome::Refused);
        QCOMPARE(jsonText(again.body, "message_key"), "job_already_force_closed");

        QVERIFY(
            standIn.post(BatchEndpoint::ForceCloseJob, undoForceCloseJobBody(QStringLiteral("JC20261020-001")), admin)
                .applied());
        // Position, status and batch must all come back. It is not enough that the marker is gone:
        // the batch has to run again with completed_at null, not with the time the close gave it.
        const Json reopened = standIn.order("JC20261020-001");
        const Json& job = reopened["job"];
        QCOMPARE(jsonText(job, "current_process_code"), "B05");
        QCOMPARE(jsonText(job, "status"), QStringLiteral("生產中"));
        QCOMPARE(jsonText(processAt(reopened, 2)["batches"][1], "status_code"), QStringLiteral("進行中"));
        QVERIFY(processAt(reopened, 2)["batches"][1]["completed_at"].is_null());
        QVERIFY(processAt(reopened, 2)["has_active_batch"].get<bool>());
    }

    // On every order: an undo puts back what the close changed, on an order closed by force as
    // seeded too, or is refused and changes nothing; never a success that leaves it closed.
    void undoRestoresOrRefusesOnEveryOrder()
    {
        JobActionStandIn standIn;
        const QString admin = standInCookie("A001", "admin123");
        int seededClosed = 0;
        for (const std::string& number : everyOrder(standIn.server)) {
            const QString controlNo = QString::fromStdString(number);
            // Snapshots are taken before the close, after it and after the undo; which pair is
            // compared depends on how the undo ended.
            const Json before = closable(standIn.order(number.c_str()));
            const bool closedAsSeeded = jsonText(before["job"], "current_process_code") == "FORCE_CLOSED";
            seededClosed += closedAsSeeded;
            // An order seeded as closed is not closed again, as a second close would be refused.
            // For such an order the first snapshot already shows the closed state.
            if (!closedAsSeeded) {
                QVERIFY2(standIn.post(BatchEndpoint::ForceCloseJob, forceCloseJobBody(controlNo), admin).applied(),
                         number.c_str());
            }
            const Json closed = closable(standIn.order(number.c_str()));
            const BatchReply undo = standIn.post(BatchEndpoint::ForceCloseJob, undoForceCloseJobBody(controlNo), admin);
            const Json after = closable(standIn.order(number.c_str()));
            if (!undo.applied()) {
                QVERIFY2(undo.outcome == BatchReply::Outcome::Refused, number.c_str());
                // A refusal passes only if the order still equals its closed state.
                QVERIFY2(after == closed, number.c_str());
                continue;
            }
            QVERIFY2(jsonText(after["job"], "current_process_code") != "FORCE_CLOSED", number.c_str());
            QVERIFY2(jsonText(after["job"], "status") != QStringLiteral("強制結案"), number.c_str());
            // An order closed as seeded has no open state to compare with, so its undo is judged
            // by rule: the job must stand at its first open step. Any other order must equal the
            // snapshot from before the close, batches included.
            if (closedAsSeeded) {
                QVERIFY2(standingAmiss(after).isEmpty(), (number + ": " + standingAmiss(after).toStdString()).c_str());
            } else {
                QVERIFY2(after == before, (number + ": " + after.dump() + " after " + before.dump()).c_str());
            }
        }
        // If the seed held no order closed by force, that case would go untested without a
        // failure.
        QVERIFY(seededClosed > 0);
    }

    // An order closed without a close on record has nothing to put back: its undo is refused.
    void undoWithoutItsCloseIsRefused()
    {
        JobActionStandIn standIn;
        const QString admin = standInCookie("A001", "admin123");
        QVERIFY(standIn.post(BatchEndpoint::ForceCloseJob, forceCloseJobBody(QStringLiteral("JC20261015-007")), admin)
                    .applied());
        {
            // The inner block releases the mutex before the undo is sent; held over the request,
            // it could block the server's own use of the same state. Erasing the record leaves the
            // order closed but takes away what the undo would restore from.
            std::lock_guard lock(standIn.server.state().mutex);
            standIn.server.state().forceClosures.erase("JC20261015-007");
        }
        const BatchReply undo =
            standIn.post(BatchEndpoint::ForceCloseJob, undoForceCloseJobBody(QStringLiteral("JC20261015-007")), admin);
        QCOMPARE(undo.outcome, BatchReply::Outcome::Refused);
        QCOMPARE(jsonText(undo.body, "message_key"), "undo_force_close_failed");
        QCOMPARE(jsonText(standIn.order("JC20261015-007")["job"], "current_process_code"), "FORCE_CLOSED");
    }

    // Rights come from the session's keys; the scope word a body names grants nothing.
    void rightsAreTheSessionsKeys()
    {
        JobActionStandIn standIn;
        const QString office = standInCookie("O001", "office123");
        // The empty cookie stands for no session, the other for a session that lacks the rights.
        // Both must be refused on both endpoints.
        for (const QString& cookie : {QString(), office}) {
            Json body = tempCloseProcessBody(1023);
            QCOMPARE(standIn.post(BatchEndpoint::ProcessBatch, body, cookie).outcome, BatchReply::Outcome::Refused);
            QCOMPARE(
                standIn.post(BatchEndpoint::ForceCloseJob, forceCloseJobBody(QStringLiteral("JC20261015-007")), cookie)
                    .outcome,
                BatchReply::Outcome::Refused);
        }
        // Process 1023 is the third step of this order. It is still not started, so the refused
        // requests left it alone.
        QCOMPARE(jsonText(processAt(standIn.order("JC20261015-007"), 2), "status_code"), QStringLiteral("未開始"));
        const QString admin = standInCookie("A001", "admin123");
        Json otherScope = tempCloseProcessBody(1023);
        // The scope word is overwritten, yet the request applies, because the admin session holds
        // the right.
        otherScope["operation_scope"] = "area2_offline";
        QVERIFY(standIn.post(BatchEndpoint::ProcessBatch, otherScope, admin).applied());
        QCOMPARE(jsonText(processAt(standIn.order("JC20261015-007"), 2), "status_code"), QStringLiteral("暫時結案"));
    }

    void materialCompletesTheStepOnce()
    {
        JobActionStandIn standIn;
        const QString admin = standInCookie("A001", "admin123");
        const Json body = completeMaterialQtyBody(1011, 200, QStringLiteral("1011_200_1"), OperationScope::ErpMaterial);
        // The very same body goes out twice. Both sends must be reported as applied, but the order
        // may show the effect of one only: a single batch and 200 processed, not two batches and
        // 400.
        for (int twice = 0; twice < 2; ++twice) {
            const BatchReply reply = standIn.post(BatchEndpoint::ProcessBatch, body, admin);
            QVERIFY2(reply.applied(), reply.body.dump().c_str());
        }
        const Json order = standIn.order("JC20261022-014");
        const Json& material = processAt(order, 0);
        QCOMPARE(jsonText(material, "status_code"), QStringLiteral("已完成"));
        QCOMPARE(material["batches"].size(), size_t(1));
        QCOMPARE(jsonInt(material, "processed_qty"), 200LL);
        // Completing the material step also moves the job on to its next step.
        QCOMPARE(jsonText(order["job"], "current_process_code"), "B03");
    }

    void batchCorrectionRecountsTheProcess()
    {
        JobActionStandIn standIn;
        const QString admin = standInCookie("A001", "admin123");
        // A batch of 40 cannot hold 41 bad pieces, so this edit is refused. The same edit with 2
        // is applied and leaves 40 - 2 = 38 good ones.
        QCOMPARE(standIn
                     .post(editBatchBody(productionGate(QStringLiteral("JC20261020-001")),
                                         NgOrder::production(QStringLiteral("JC20261020-001")), 5004, 40, ngQty(41)),
                           admin)
                     .outcome,
                 BatchReply::Outcome::Refused);
        QVERIFY(standIn
                    .post(editBatchBody(productionGate(QStringLiteral("JC20261020-001")),
                                        NgOrder::production(QStringLiteral("JC20261020-001")), 5004, 40, ngQty(2)),
                          admin)
                    .applied());
        const Json order = standIn.order("JC20261020-001");
        const Json& tapping = processAt(order, 2);
        QCOMPARE(jsonInt(tapping["batches"][0], "good_qty"), 38LL);
        // The completed batch 40 / 2; the one closed before it was counted and the running one
        // count nothing.
        QCOMPARE(jsonInt(tapping, "processed_qty"), 40LL);
        QCOMPARE(jsonInt(tapping, "ng_qty"), 2LL);
    }

    void contentChangeKeepsAddsAndGuardsProcesses()
    {
        JobActionStandIn standIn;
        const QString admin = standInCookie("A001", "admin123");
        // The rows are the whole new list of steps. An id such as 1011 keeps that process, while 0
        // asks for a new one, which gets its id from the server.
        const std::vector<JobStructureRow> rows{{1011, QStringLiteral("材料"), QString()},
                                                {0, QStringLiteral("研磨"), QStringLiteral("宏達")}};
        // The job id goes out as a string here and as a number further down; both forms are
        // accepted.
        awaitTask(updateJobStructure(Json("102"), 150, rows, admin));
        const Json order = standIn.order("JC20261022-014");
        QCOMPARE(jsonInt(order["job"], "quantity"), 150LL);
        QCOMPARE(order["processes"].size(), size_t(2));
        QCOMPARE(jsonText(processAt(order, 1), "process_name"), QStringLiteral("研磨"));
        QCOMPARE(jsonText(processAt(order, 1), "default_vendor"), QStringLiteral("宏達"));
        QVERIFY(jsonInt(processAt(order, 1), "id") > 0);

        // Dropping a process that has batches is refused.
        try {
            // Only step 1001 is listed, so the other steps of job 101 would be dropped. The call
            // has to throw: coming back normally leads to QFAIL, and the catch checks the reason.
            awaitTask(updateJobStructure(Json(101), 100, {{1001, QStringLiteral("材料"), QString()}}, admin));
            QFAIL("a process with batches was dropped");
        } catch (const JobRequestError& refusal) {
            QCOMPARE(refusal.messageKey, QStringLiteral("job_process_has_activity"));
        }
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp and not
// in a header.
TOVRA_TEST(JobActionRoutesTest)
#include "job_action_routes_test.moc"

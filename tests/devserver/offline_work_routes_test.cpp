#include "core/field_work/offline_work_order.h"
#include "core/jobs/batch_request_sender.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// The stand-in with the client pointed at it, answering as the off-line screen asks.
struct OfflineWorkStandIn : StandIn {
    // Each call is a new request, so a result obtained before a post() does not follow the change.
    // The language asked for here is fixed, while the replies to post() are worded for the
    // account.
    OfflineWorkOrder order(const char* controlNo, const QString& cookie)
    {
        return OfflineWorkOrder::fromReply(
            awaitTask(fetchOfflineJobDetail(QLatin1String(controlNo), QStringLiteral("zh-TW"), cookie)));
    }

    // The body is taken by value and moved on, so a caller can send the same Json again. The scope
    // given here shapes the request habits; it is separate from an operation_scope written in the
    // body.
    BatchReply post(BatchEndpoint endpoint, Json body, const QString& cookie, OperationScope scope)
    {
        return awaitTask(sendBatchRequest(endpoint, std::move(body), cookie, BatchRequestHabits::offline(scope)));
    }
    // Overload for bodies that carry an NG count. They are sent without naming an endpoint.
    BatchReply post(NgBatchBody body, const QString& cookie, OperationScope scope)
    {
        return awaitTask(sendBatchRequest(std::move(body), cookie, BatchRequestHabits::offline(scope)));
    }
};

// A step that is not listed is read as an empty object instead of throwing, so a test that cares
// whether the step is there asks processWithId itself.
long long availableOf(const OfflineWorkOrder& order, long long id)
{
    return offlineAvailableQty(order.processWithId(id).value_or(Json::object()));
}

} // namespace

// The off-line screen's requests against the stand-in.
class OfflineWorkRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // Follows 48 pieces through step 3013: starting 49 is refused, starting 48 leaves 0 available,
    // and ending with 3 NG passes 48 - 3 = 45 on to step 3014.
    void batchesMoveTheAvailableQuantityAlong()
    {
        OfflineWorkStandIn standIn;
        const QString technician = standInCookie("T001", "tech123");
        QCOMPARE(availableOf(standIn.order("JC20261110-031", technician), 3013), 48LL);

        const BatchReply tooMany = standIn.post(BatchEndpoint::ProcessBatch, startBatchBody(Json(3013), 49), technician,
                                                OperationScope::Area2Offline);
        QCOMPARE(tooMany.outcome, BatchReply::Outcome::Refused);
        // The server words its messages in the technician's language.
        QCOMPARE(jsonText(tooMany.body, "message"), QStringLiteral(u"Batch ini paling banyak 48 PCS"));

        const BatchReply started = standIn.post(BatchEndpoint::ProcessBatch, startBatchBody(Json(3013), 48), technician,
                                                OperationScope::Area2Offline);
        QVERIFY(started.applied());
        QCOMPARE(jsonText(started.body, "message"), QStringLiteral(u"Batch ini telah dimulai"));
        OfflineWorkOrder order = standIn.order("JC20261110-031", technician);
        // value() throws if the step has left the order. It must still be listed here, because its
        // batch is running.
        const std::optional<Json> batch = offlineActiveBatch(order.processWithId(3013).value());
        QVERIFY(batch);
        // Pieces stop being available when the batch starts, not when it ends: 48 - 48 = 0.
        QCOMPARE(availableOf(order, 3013), 0LL);
        QCOMPARE(jsonText(*batch, "started_by"), QStringLiteral("Budi Santoso"));

        QVERIFY(standIn
                    .post(completeBatchBody(productionGate(QStringLiteral("JC20261110-031")),
                                            NgOrder::production(QStringLiteral("JC20261110-031")),
                                            jsonMember(*batch, "id"), ngQty(3)),
                          technician, OperationScope::Area2Offline)
                    .applied());
        // The earlier order still shows the batch running, so it is replaced before the next
        // checks.
        order = standIn.order("JC20261110-031", technician);
        // Every piece worked: the step is done and its 45 good pieces go on to tapping.
        QVERIFY(!order.processWithId(3013));
        QCOMPARE(availableOf(order, 3014), 45LL);
        QCOMPARE(jsonText(order.job, "current_process_code"), QStringLiteral("A50"));
    }

    // A batch of 20 cannot end with 25 NG: refused, and the batch still runs with nothing booked.
    void aBatchEndingWithMoreNgThanItsPiecesIsRefusedAndNothingStored()
    {
        OfflineWorkStandIn standIn;
        const QString technician = standInCookie("T001", "tech123");
        QVERIFY(standIn
                    .post(BatchEndpoint::ProcessBatch, startBatchBody(Json(3013), 20), technician,
                          OperationScope::Area2Offline)
                    .applied());
        const std::optional<Json> batch =
            offlineActiveBatch(standIn.order("JC20261110-031", technician).processWithId(3013).value());
        QVERIFY(batch);
        const BatchReply refused = standIn.post(completeBatchBody(productionGate(QStringLiteral("JC20261110-031")),
                                                                  NgOrder::production(QStringLiteral("JC20261110-031")),
                                                                  jsonMember(*batch, "id"), ngQty(25)),
                                                technician, OperationScope::Area2Offline);
        // 25 NG against 20 started pieces. The outcome is compared with Refused, so a failure of
        // another kind does not pass for a refusal.
        QCOMPARE(refused.outcome, BatchReply::Outcome::Refused);
        QCOMPARE(jsonText(refused.body, "message"), QStringLiteral("Jumlah NG tidak boleh melebihi jumlah diproses"));
        const std::optional<Json> still =
            offlineActiveBatch(standIn.order("JC20261110-031", technician).processWithId(3013).value());
        QVERIFY(still);
        // The same id shows that the old batch is still running and was not replaced. The null
        // ng_qty shows that no part of the 25 was kept.
        QVERIFY(jsonMember(*still, "id") == jsonMember(*batch, "id"));
        QVERIFY(jsonMember(*still, "ng_qty").is_null());
        // The limit itself is allowed, 20 NG of 20 pieces, and taking it proves that the refusal
        // left the batch able to end.
        QVERIFY(standIn
                    .post(completeBatchBody(productionGate(QStringLiteral("JC20261110-031")),
                                            NgOrder::production(QStringLiteral("JC20261110-031")),
                                            jsonMember(*batch, "id"), ngQty(20)),
                          technician, OperationScope::Area2Offline)
                    .applied());
    }

    // The body is built once, so both posts carry the same request id. The repeat must be answered
    // as applied too, so that a client sending again does not see an error.
    void materialWithTheSameRequestIdIsAppliedOnce()
    {
        OfflineWorkStandIn standIn;
        const QString office = standInCookie("O001", "office123");
        const Json body = completeMaterialQtyBody(Json(3031), 120, QStringLiteral("area1-material-3031-1"));
        for (int twice = 0; twice < 2; ++twice) {
            QVERIFY(standIn.post(BatchEndpoint::ProcessBatch, body, office, OperationScope::Area1Other).applied());
        }
        const OfflineWorkOrder order = standIn.order("JC20261110-033", office);
        // The material step is finished and the next one has 120 pieces, not the 240 that two
        // bookings would give.
        QVERIFY(!order.processWithId(3031));
        QCOMPARE(availableOf(order, 3032), 120LL);
    }

    // Each caller reads the refusal in the language of their account.
    void refusalsInTheCallersLanguage_data()
    {
        // Account and password are byte arrays because the sign-in helper is handed plain C
        // strings.
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("zh-TW") << QByteArray("O001") << QByteArray("office123") << QStringLiteral(u"數量必須大於 0");
        QTest::newRow("id") << QByteArray("T001") << QByteArray("tech123")
                            << QStringLiteral(u"Jumlah harus lebih dari 0");
    }
    // A quantity of 0 is refused for both accounts. The request names no language, so the account
    // is what decides the wording.
    void refusalsInTheCallersLanguage()
    {
        QFETCH(QByteArray, account);
        QFETCH(QByteArray, password);
        QFETCH(QString, message);
        OfflineWorkStandIn standIn;
        const BatchReply refused =
            standIn.post(BatchEndpoint::ProcessBatch, startBatchBody(Json(3013), 0),
                         standInCookie(account.constData(), password.constData()), OperationScope::Area2Offline);
        QCOMPARE(refused.outcome, BatchReply::Outcome::Refused);
        QCOMPARE(jsonText(refused.body, "message"), message);
    }

    // The scope a body names grants nothing: closing needs the session's right.
    void closesNeedTheRightWhateverTheScope()
    {
        OfflineWorkStandIn standIn;
        const QString technician = standInCookie("T001", "tech123");
        // Only the scope inside the body varies; the one handed to post() stays Area1Other. Each
        // pass tries to close a single step and then the whole order, which makes six refusals.
        for (const char* scope : {"area1_other", "area2_offline", "admin_recovery"}) {
            Json close{{"action", "temp_close_process"}, {"process_id", 3032}, {"operation_scope", scope}};
            QCOMPARE(standIn.post(BatchEndpoint::ProcessBatch, close, technician, OperationScope::Area1Other).outcome,
                     BatchReply::Outcome::Refused);
            Json force{{"action", "force_close_job"}, {"control_no", "JC20261110-033"}, {"operation_scope", scope}};
            QCOMPARE(standIn.post(BatchEndpoint::ForceCloseJob, force, technician, OperationScope::Area1Other).outcome,
                     BatchReply::Outcome::Refused);
        }
        // The step is still open after the six attempts, so none of them took effect behind its
        // refusal.
        QVERIFY(standIn.order("JC20261110-033", technician).processWithId(3032));
    }
};

TOVRA_TEST(OfflineWorkRoutesTest)
#include "offline_work_routes_test.moc"

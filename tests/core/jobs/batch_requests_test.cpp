/*
 * Checks the requests that change batches, from the body through the sending to the verdict on the
 * reply. Builders make JSON bodies that are compared byte for byte, and sendBatchRequest sends
 * them to a scripted local server under one of two sets of habits, detail or off-line. The habits
 * differ in the cookie header, in whether a scope is added, in how the HTTP status is judged and
 * in how long the client waits. A fixed clock is shared by the whole class, because the request
 * ids contain the current time.
 */
#include "core/base/clock.h"
#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "support/await.h"
#include "support/ng_gate.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString kBatchPath = QStringLiteral("/process_batch.php");
const QString kForceClosePath = QStringLiteral("/api/force_close_job_api.php");

// 2027-01-15 08:00:00.123456 UTC: 16 digits of microseconds.
const auto kAt = std::chrono::system_clock::time_point(std::chrono::microseconds(1'799'913'600'123'456LL));

// The comparison is made on the written text, so a change in key order or in a value's type shows
// up and not only a change in content.
QByteArray dumped(const Json& body)
{
    return QByteArray::fromStdString(body.dump());
}

// The complete and edit builders return their own body type instead of plain JSON; this overload
// lets the tables treat both alike.
QByteArray dumped(const NgBatchBody& body)
{
    return dumped(body.json());
}

// A habits value a table names.
BatchRequestHabits habitsNamed(const QString& name)
{
    // The tables hold names because a habits value is not a ready column type. A name that is
    // neither area1 nor area2, even a mistyped one, gives the detail habits.
    if (name == QLatin1String("area1")) {
        return BatchRequestHabits::offline(OperationScope::Area1Other);
    }
    if (name == QLatin1String("area2")) {
        return BatchRequestHabits::offline(OperationScope::Area2Offline);
    }
    return BatchRequestHabits::detail();
}

// Turns the outcome into words, so that a failed comparison prints something readable and a table
// can state the outcome as text.
QString outcomeName(BatchReply::Outcome outcome)
{
    switch (outcome) {
    case BatchReply::Outcome::Applied:
        return QStringLiteral("applied");
    case BatchReply::Outcome::Refused:
        return QStringLiteral("refused");
    case BatchReply::Outcome::NotAnObject:
        return QStringLiteral("not an object");
    case BatchReply::Outcome::Failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the listed outcomes. With no default in the switch, a
    // compiler can still warn when a new outcome is left out.
    return {};
}

} // namespace

class BatchRequestsTest : public QObject {
    Q_OBJECT
private slots:
    // Before the data functions, which build the ids.
    void initTestCase() { Clock::install(std::make_unique<FixedClock>(kAt)); }
    // Installing null brings the real clock back, so the fixed time does not leak into test
    // classes that run later in the same process.
    void cleanupTestCase() { Clock::install(nullptr); }

    // The builders already run while the table is filled, and the test itself only compares bytes.
    // Where a body has operation_scope, it is expected as the last key.
    void bodiesKeepTheirKeyOrderWithTheScopeLast_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        // The blanks around C1 are expected to survive, so any trimming has to happen before the
        // builder is called.
        QTest::newRow("force close, untrimmed")
            << dumped(forceCloseJobBody(QStringLiteral(" C1 ")))
            << QByteArray(R"({"action":"force_close_job","control_no":" C1 ","operation_scope":"admin_recovery"})");
        QTest::newRow("undo force close")
            << dumped(undoForceCloseJobBody(QStringLiteral("C1")))
            << QByteArray(R"({"action":"undo_force_close_job","control_no":"C1","operation_scope":"admin_recovery"})");
        QTest::newRow("temporary close") << dumped(tempCloseProcessBody(
            57)) << QByteArray(R"({"action":"temp_close_process","process_id":57,"operation_scope":"admin_recovery"})");
        QTest::newRow("material on the detail")
            << dumped(completeMaterialQtyBody(57, 120, QStringLiteral("57_120_1"), OperationScope::ErpMaterial))
            << QByteArray(R"({"action":"complete_material_qty","process_id":57,"qty":120,"request_id":"57_120_1",)"
                          R"("operation_scope":"erp_material"})");
        // The gate and the order both name control number C1, but neither leaves a trace in the
        // body: only the batch id, the quantities and the scope are sent.
        QTest::newRow("edit batch")
            << dumped(editBatchBody(productionGate(QStringLiteral("C1")), NgOrder::production(QStringLiteral("C1")), 9,
                                    30, ngQty(2)))
            << QByteArray(
                   R"({"action":"edit_batch","batch_id":9,"qty":30,"ng_qty":2,"operation_scope":"admin_recovery"})");
        // The off-line screen passes ids as received and leaves the scope to its sender.
        QTest::newRow("start, text id") << dumped(startBatchBody(Json("57"), 5))
                                        << QByteArray(R"({"action":"start_batch","process_id":"57","qty":5})");
        // A count of 0 is sent explicitly, so ng_qty does not disappear when there is nothing to
        // report.
        QTest::newRow("complete, area 2")
            << dumped(completeBatchBody(productionGate(QStringLiteral("C1")), NgOrder::production(QStringLiteral("C1")),
                                        Json(9), ngQty(0), OperationScope::Area2Offline))
            << QByteArray(R"({"action":"complete_batch","batch_id":9,"ng_qty":0,"operation_scope":"area2_offline"})");
        // Built by the overload without a scope: the body must not contain the key at all, so that
        // the sender can add its own.
        QTest::newRow("off-line material without scope")
            << dumped(completeMaterialQtyBody(Json("57"), 3, QStringLiteral("r")))
            << QByteArray(R"({"action":"complete_material_qty","process_id":"57","qty":3,"request_id":"r"})");
    }
    void bodiesKeepTheirKeyOrderWithTheScopeLast()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    // The ids are built while the table is filled, which works because initTestCase has already
    // installed the fixed clock. Its microseconds, 1799913600123456, end each id.
    void requestIdsCarryTheClocksMicroseconds_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // The detail form joins process id, quantity and time with underscores: 57, 120 and the
        // microseconds.
        QTest::newRow("detail") << detailMaterialRequestId(57, 120) << "57_120_1799913600123456";
        QTest::newRow("area 1, number id")
            << offlineMaterialRequestId(OperationScope::Area1Other, Json(57)) << "area1-material-57-1799913600123456";
        // The text id goes in without its JSON quotes and keeps its leading zeros, so "0057" does
        // not become 57.
        QTest::newRow("area 2, text id") << offlineMaterialRequestId(OperationScope::Area2Offline, Json("0057"))
                                         << "area2-material-0057-1799913600123456";
    }
    void requestIdsCarryTheClocksMicroseconds()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // The fixed clock could hide a wrong unit, so the real one is used once. Microseconds since
    // 1970 have 16 digits today, where milliseconds would have 13.
    void theRealClockGivesSixteenDigits()
    {
        Clock::install(nullptr);
        QVERIFY(
            QRegularExpression(QStringLiteral("^57_120_\\d{16}$")).match(detailMaterialRequestId(57, 120)).hasMatch());
        // The fixed clock belongs to the whole class, so it is put back for the tests that follow.
        Clock::install(std::make_unique<FixedClock>(kAt));
    }

    void headersAndScopeFollowTheHabits_data()
    {
        QTest::addColumn<QString>("habits");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("sendsCookie");
        QTest::addColumn<QByteArray>("body");
        // Left without its closing brace, so that a row can end it with a brace alone or with the
        // scope and a brace.
        const QByteArray start = R"({"action":"start_batch","process_id":1,"qty":5)";
        // With the detail habits the Cookie header is sent even when it is empty, and no scope is
        // added to the body.
        QTest::newRow("detail, empty cookie") << "detail"
                                              << "" << true << start + "}";
        QTest::newRow("detail, cookie") << "detail"
                                        << "SID=1" << true << start + "}";
        // The off-line habits leave out an empty cookie altogether and append the scope as the
        // last key.
        QTest::newRow("off-line, empty cookie") << "area1"
                                                << "" << false << start + R"(,"operation_scope":"area1_other"})";
        QTest::newRow("off-line, cookie") << "area2"
                                          << "SID=1" << true << start + R"(,"operation_scope":"area2_offline"})";
    }
    void headersAndScopeFollowTheHabits()
    {
        QFETCH(QString, habits);
        QFETCH(QString, cookie);
        QFETCH(bool, sendsCookie);
        QFETCH(QByteArray, body);
        ServerScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true})"));
        const BatchReply reply =
            awaitTask(sendBatchRequest(BatchEndpoint::ProcessBatch, startBatchBody(1, 5), cookie, habitsNamed(habits)));
        QVERIFY(reply.applied());
        const QList<FakeServer::Request> requests = scene.server.requestsTo(kBatchPath);
        // Exactly one request is expected; the count is also checked before first() is used, which
        // needs a list that is not empty.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().body, body);
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        // This tells an empty Cookie header from a missing one; the value compared in the next
        // check is empty in both cases.
        QCOMPARE(requests.first().hasHeader("Cookie"), sendsCookie);
        QCOMPARE(requests.first().header("Cookie"), cookie.toUtf8());
        // The language is not sent with these requests, unlike the job detail read, which carries
        // it in the query.
        QVERIFY(!requests.first().hasQuery(QStringLiteral("lang")));
    }

    // The habits would add area1_other, but the body already says admin_recovery. The sender only
    // fills in a missing scope; it neither replaces one nor writes the key twice.
    void aBodyWithAScopeKeepsIt()
    {
        ServerScene scene;
        scene.server.on("POST", kForceClosePath, FakeServer::Response::json(R"({"success":true})"));
        awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, forceCloseJobBody(QStringLiteral("C1")), {},
                                   BatchRequestHabits::offline(OperationScope::Area1Other)));
        QCOMPARE(scene.server.requestsTo(kForceClosePath).first().body,
                 QByteArray(R"({"action":"force_close_job","control_no":"C1","operation_scope":"admin_recovery"})"));
    }

    // Separates four outcomes: applied, refused by an object that does not confirm success, valid
    // JSON that is no object, and failed when the body cannot be read.
    void replies_data()
    {
        QTest::addColumn<QString>("habits");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("detail, applied") << "detail" << 200 << QByteArray(R"({"success":true})") << "applied";
        // This row and the next send the same reply with different habits. The detail side needs a
        // good HTTP status as well, while the off-line side goes by the success field alone.
        QTest::newRow("detail, 500 with success") << "detail" << 500 << QByteArray(R"({"success":true})") << "refused";
        QTest::newRow("off-line, 500 with success") << "area1" << 500 << QByteArray(R"({"success":true})") << "applied";
        // Success has to be the boolean true; the number 1 counts as a refusal.
        QTest::newRow("success 1") << "area2" << 200 << QByteArray(R"({"success":1})") << "refused";
        QTest::newRow("refused") << "detail" << 200 << QByteArray(R"({"success":false,"message":"no"})") << "refused";
        QTest::newRow("detail, HTML") << "detail" << 200 << QByteArray("<html></html>") << "failed";
        QTest::newRow("off-line, HTML") << "area1" << 200 << QByteArray("<html></html>") << "failed";
        QTest::newRow("a list") << "area1" << 200 << QByteArray("[1]") << "not an object";
        // A quoted text is valid JSON, so it is not a failed reading, but it has no fields to look
        // into.
        QTest::newRow("a text") << "detail" << 200 << QByteArray(R"("ok")") << "not an object";
    }
    void replies()
    {
        QFETCH(QString, habits);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ServerScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(body, status));
        const BatchReply reply =
            awaitTask(sendBatchRequest(BatchEndpoint::ProcessBatch, tempCloseProcessBody(1), {}, habitsNamed(habits)));
        QCOMPARE(outcomeName(reply.outcome), outcome);
        // For these two outcomes the reply's object must be handed on unchanged, since a refusal
        // may carry a message to show. The rows are written without spaces so that they equal the
        // dumped text.
        if (outcome == QLatin1String("refused") || outcome == QLatin1String("applied")) {
            QCOMPARE(dumped(reply.body), body);
        }
        // There is no usable body after a failure, so the failure text must say something.
        if (outcome == QLatin1String("failed")) {
            QVERIFY(!reply.failure.isEmpty());
        }
    }

    // A dropped connection must come back as a reply with the outcome failed, not as an exception
    // out of awaitTask.
    void aLostConnectionIsAFailure()
    {
        ServerScene scene;
        FakeServer::Response dropped;
        dropped.drop = true;
        scene.server.on("POST", kBatchPath, dropped);
        const BatchReply reply = awaitTask(
            sendBatchRequest(BatchEndpoint::ProcessBatch, tempCloseProcessBody(1), {}, BatchRequestHabits::detail()));
        QCOMPARE(outcomeName(reply.outcome), QStringLiteral("failed"));
        // The count of one shows that the sender does not try again on its own; repeating a
        // request that changes data could apply it twice.
        QCOMPARE(scene.server.requestsTo(kBatchPath).size(), 1);
    }

    void offlineWaitsFifteenSeconds()
    {
        ServerScene scene;
        // Kept in scope for the whole check, as it shortens the waiting time that the silenced
        // server makes the client use up.
        ScopedTimeLimitCut divisor("POST", kBatchPath);
        ScopedTimeLimitCut::silence(scene.server, "POST", kBatchPath);
        const QString problem = ScopedTimeLimitCut::checkTimesOutAt(std::chrono::seconds(15), [] {
            const BatchReply reply =
                awaitTask(sendBatchRequest(BatchEndpoint::ProcessBatch, tempCloseProcessBody(1), {},
                                           BatchRequestHabits::offline(OperationScope::Area1Other)));
            // sendBatchRequest reports a timeout through its outcome instead of throwing, so the
            // failure is turned back into the exception form that the time check works with.
            if (reply.outcome == BatchReply::Outcome::Failed) {
                throw HttpException(HttpException::Kind::Timeout, reply.failure);
            }
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The detail habits must set no limit of their own. The cut divides the limits in force, so an
    // answer after 3 seconds would come too late for any of them.
    void detailWaitsWithoutALimit()
    {
        ServerScene scene;
        ScopedTimeLimitCut divisor("POST", kBatchPath);
        // Far past every limit of the client once divided (100 s / 40 = 2.5 s is the longest).
        FakeServer::Response late = FakeServer::Response::json(R"({"success":true})");
        late.delayMs = 3000;
        scene.server.on("POST", kBatchPath, late);
        const BatchReply reply = awaitTask(
            sendBatchRequest(BatchEndpoint::ProcessBatch, tempCloseProcessBody(1), {}, BatchRequestHabits::detail()));
        // Only a client that is still waiting can see the late answer, so an applied reply proves
        // that no limit ended the request.
        QVERIFY(reply.applied());
    }
};

TOVRA_TEST(BatchRequestsTest)
#include "batch_requests_test.moc"

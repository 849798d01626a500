/*
 * The tests send updateJobStructure to a fake server and check the exact request, the text shown
 * for a refusal, the error for a reply that is no object, and the time limit. Each test builds its
 * own ServerScene and sets up the reply for the POST route before it awaits the call, since the
 * request goes out during that await. Refusals surface as a thrown JobRequestError, so a call that
 * simply returns counts as success.
 */
#include "core/jobs/job_request_error.h"
#include "core/jobs/job_structure_request.h"
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

// One row has an id and an empty vendor, the other id 0 with Chinese text.
// bodyKeepsTheJobIdAsReceived spells out their JSON by hand, so a change here must be repeated
// there.
const std::vector<JobStructureRow> kRows{{7, QStringLiteral("A01"), QStringLiteral("")},
                                         {0, QStringLiteral("研磨"), QStringLiteral("宏達")}};

} // namespace

class JobStructureRequestTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row too, so the texts expected by refusals do not depend
    // on what an earlier test loaded.
    void init() { AppText::clear(); }

    void bodyKeepsTheJobIdAsReceived_data()
    {
        // Holds raw JSON, quotes included, so that the string "42" and the number 42 stay
        // different values.
        QTest::addColumn<QByteArray>("jobId");
        QTest::newRow("text") << QByteArray(R"("42")");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("none") << QByteArray("null");
    }
    void bodyKeepsTheJobIdAsReceived()
    {
        QFETCH(QByteArray, jobId);
        ServerScene scene;
        scene.server.on("POST", kUpdateJobStructureApiPath, FakeServer::Response::json(R"({"success":true})"));
        awaitTask(updateJobStructure(Json::parse(jobId.toStdString()), 120, kRows, {}));
        const FakeServer::Request request = scene.server.requestsTo(kUpdateJobStructureApiPath).first();
        // A byte for byte comparison: key order, the lack of spaces and unescaped UTF-8 are all
        // fixed by it. The "text" row must begin {"job_id":"42","quantity":120.
        QCOMPARE(request.body,
                 R"({"job_id":)" + jobId
                     + R"(,"quantity":120,"processes":[{"id":7,"process_name":"A01","default_vendor":""},)"
                       R"({"id":0,"process_name":"研磨","default_vendor":"宏達"}]})");
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Sent even when empty.
        QVERIFY(request.hasHeader("Cookie"));
        QCOMPARE(request.header("Cookie"), QByteArray());
        QVERIFY(request.rawQuery.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("message before key")
            << 200 << QByteArray(R"({"success":false,"message":"工序使用中","message_key":"job_not_found"})")
            << QStringLiteral("工序使用中");
        // An empty message counts as none, so the key decides the text.
        QTest::newRow("key, translated") << 200
                                         << QByteArray(
                                                R"({"success":false,"message":"","message_key":"dialog_cancel"})")
                                         << QStringLiteral("取消");
        QTest::newRow("neither") << 200 << QByteArray(R"({"success":false,"message_key":""})")
                                 << QStringLiteral("製令內容更新失敗");
        // The HTTP status outweighs the body: success is true, yet 500 is still a refusal, shown
        // with the general text.
        QTest::newRow("500 with success")
            << 500 << QByteArray(R"({"success":true})") << QStringLiteral("製令內容更新失敗");
    }
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ServerScene scene;
        scene.server.on("POST", kUpdateJobStructureApiPath, FakeServer::Response::json(body, status));
        try {
            awaitTask(updateJobStructure(Json(1), 1, kRows, QStringLiteral("SID=1")));
            // Reached only when nothing was thrown; without it a refusal taken for success would
            // pass unnoticed.
            QFAIL("a refusal passed as success");
        } catch (const JobRequestError& refusal) {
            QCOMPARE(refusal.shownText(), shown);
        }
    }

    void replyThatIsNoObjectIsATransportFailure()
    {
        ServerScene scene;
        scene.server.on("POST", kUpdateJobStructureApiPath, FakeServer::Response::text("<html>"));
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(updateJobStructure(Json(1), 1, kRows, {})));
    }

    void waitsTenSeconds()
    {
        ServerScene scene;
        ScopedTimeLimitCut divisor("POST", kUpdateJobStructureApiPath);
        ScopedTimeLimitCut::silence(scene.server, "POST", kUpdateJobStructureApiPath);
        // The result is a description of what went wrong, empty when the call ended at the limit.
        // The expected time is the shared constant, so it follows any change made there.
        const QString problem = ScopedTimeLimitCut::checkTimesOutAt(
            kJobStructureTimeLimit, [] { awaitTask(updateJobStructure(Json(1), 1, kRows, {})); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

TOVRA_TEST(JobStructureRequestTest)
#include "job_structure_request_test.moc"

/*
 * Checks the two halves of getting a job's details: fetchJobDetail, which sends the GET request,
 * and takeJobDetailReply, which reads the reply. The second half is fed hand-made HttpReply
 * values, so it needs no server. It has three outcomes: the data is filled and no error returned,
 * an error text is returned and the job stays unset, or a reply of the wrong shape throws.
 */
#include "core/jobs/job_detail_data.h"
#include "core/jobs/job_detail_endpoint.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <stdexcept>

class JobDetailEndpointTest : public QObject {
    Q_OBJECT
private slots:
    void requestIsAHeaderlessGetWithControlNoThenLang()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kJobDetailApiPath, FakeServer::Response::json(R"({"success":true,"job":{}})"));
        const HttpReply reply = awaitTask(fetchJobDetail(QStringLiteral("A+B&C#1 中"), QStringLiteral("vi")));
        QCOMPARE(reply.status, 200);
        QCOMPARE(server.requests().size(), 1);
        const FakeServer::Request& request = server.requests().first();
        // Each reserved character would change the meaning if sent raw: + can be read as a blank,
        // & starts a new parameter and # ends the query. 中 becomes its three UTF-8 bytes, E4 B8
        // AD.
        QCOMPARE(request.rawQuery, QByteArray("control_no=A%2BB%26C%231%20%E4%B8%AD&lang=vi"));
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(!request.hasHeader("Accept"));
    }

    void givesUpAfterTenSeconds()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut::silence(server, "GET", kJobDetailApiPath);
        ScopedTimeLimitCut divisor("GET", kJobDetailApiPath);
        // The result is empty when the timeout came at the expected 10000 ms; otherwise it serves
        // as the failure message below.
        const QString wrongTime = ScopedTimeLimitCut::checkTimesOutAt(std::chrono::milliseconds(10000), [] {
            awaitTask(fetchJobDetail(QStringLiteral("C1"), QStringLiteral("zh-TW")));
        });
        QVERIFY2(wrongTime.isEmpty(), qPrintable(wrongTime));
    }

    void readsTheReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorKey"); // null: taken
        QTest::newRow("taken") << 200 << QByteArray(R"({"success":true,"job":{"control_no":"C1"},"processes":[{}]})")
                               << QString();
        QTest::newRow("404 with a good body") << 404 << QByteArray(R"({"success":true,"job":{}})") << "HTTP 404";
        // The status is judged before the body is parsed. With status 200 the same body throws, as
        // the shape test below shows.
        QTest::newRow("500 page") << 500 << QByteArray("<html>") << "HTTP 500";
        QTest::newRow("refusal without key")
            << 200 << QByteArray(R"({"success":false,"message":"nope"})") << "job_not_found";
        // The empty literal makes an empty but non-null QString, so this row expects an error
        // whose text is empty. A missing or null key falls back to job_not_found instead.
        QTest::newRow("refusal with empty key") << 200 << QByteArray(R"({"success":false,"message_key":""})") << "";
        QTest::newRow("refusal with null key")
            << 200 << QByteArray(R"({"success":false,"message_key":null})") << "job_not_found";
        QTest::newRow("refusal with server key")
            << 200 << QByteArray(R"({"success":false,"message_key":"job_locked"})") << "job_locked";
        QTest::newRow("success 1 is a refusal") << 200 << QByteArray(R"({"success":1,"job":{}})") << "job_not_found";
        // 1e400 overflows a double, whose largest value is about 1.8e308, yet the reply must still
        // be taken rather than rejected as malformed.
        QTest::newRow("quantity beyond double range")
            << 200 << QByteArray(R"({"success":true,"job":{"quantity":1e400}})") << QString();
    }
    void readsTheReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, errorKey);
        HttpReply reply;
        reply.status = status;
        reply.body = body;
        JobDetailData data;
        const std::optional<QString> error = takeJobDetailReply(reply, data);
        // Has to use isNull: QString equality treats null and empty as equal, so the next
        // comparison alone could not tell "no error" from an empty error key.
        QCOMPARE(error.has_value(), !errorKey.isNull());
        QCOMPARE(error.value_or(QString()), errorKey);
        QCOMPARE(data.job.has_value(), errorKey.isNull());
    }

    // All these bodies arrive with status 200, and the last two also claim success, so only their
    // shape is at fault. An empty job map and absent processes are accepted, as the rows above
    // show.
    void repliesOfAnotherShapeThrow_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("a list") << QByteArray(R"([{"success":true}])");
        QTest::newRow("no job map") << QByteArray(R"({"success":true,"job":[]})");
        QTest::newRow("processes not a list") << QByteArray(R"({"success":true,"job":{},"processes":"x"})");
    }
    void repliesOfAnotherShapeThrow()
    {
        QFETCH(QByteArray, body);
        HttpReply reply;
        reply.status = 200;
        reply.body = body;
        JobDetailData data;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, takeJobDetailReply(reply, data));
    }
};

TOVRA_TEST(JobDetailEndpointTest)
#include "job_detail_endpoint_test.moc"

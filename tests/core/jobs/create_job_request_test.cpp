/*
 * Checks what createJob sends to a fake HTTP server, how it turns the answer into a created flag
 * and a message, when it gives up, and how quantity text becomes a number. The request tests build
 * a CreateJobScene, set up how its server treats the POST path, and only then await createJob.
 * Display texts sit in AppText, which outlives a scene, so they are cleared before every data row
 * and loaded only by the test that compares messages.
 */
#include "core/jobs/create_job_request.h"
#include "core/jobs/order_quantity.h"
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

struct CreateJobScene : ServerScene {
    // Texts of the keys a creation reply may name.
    void loadTexts()
    {
        server.on(
            "", QStringLiteral("/api/language_api.php"),
            FakeServer::Response::json(
                R"({"status":"ok","translations":{"job_create_success":"建立成功","job_create_failed":"建立失敗"}})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"),
                                        {QStringLiteral("job_create_success"), QStringLiteral("job_create_failed")})));
    }
};

// Fixes the control number, drawing number and quantity so that tests vary only the processes. The
// body test spells these three values out in its expected JSON, so a change here must be repeated
// there.
NewJobOrder order(std::variant<QStringList, std::vector<NewJobProcess>> processes)
{
    return NewJobOrder{QStringLiteral("JC-1"), QStringLiteral("D-1"), 12, std::move(processes)};
}

} // namespace

class CreateJobRequestTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void bodyKeepsTheServersKeyOrder_data()
    {
        // The column is the expected JSON fragment and also selects the input, so a row with other
        // processes needs a matching branch in the test.
        QTest::addColumn<QByteArray>("processes");
        QTest::newRow("names") << QByteArray(R"(["車削","研磨"])");
        QTest::newRow("no names") << QByteArray("[]");
        QTest::newRow("coded steps") << QByteArray(
            R"([{"process_name":"車削","process_code":"A01","default_vendor":"甲"},)"
            R"({"process_name":"研磨","process_code":"","default_vendor":""}])");
    }
    void bodyKeepsTheServersKeyOrder()
    {
        QFETCH(QByteArray, processes);
        CreateJobScene scene;
        scene.server.on("POST", kCreateJobApiPath, FakeServer::Response::json(R"({"success":true})"));
        const bool coded = processes.contains("process_code");
        const NewJobOrder sent = coded ? order(std::vector<NewJobProcess>{{"車削", "A01", "甲"}, {"研磨", "", ""}})
                                       : order(processes == "[]" ? QStringList{} : QStringList{"車削", "研磨"});
        QVERIFY(awaitTask(createJob(sent, QStringLiteral("PHPSESSID=s1"))).created);

        const FakeServer::Request request = scene.server.requestsTo(kCreateJobApiPath).first();
        // Compared as bytes, since a comparison of parsed JSON could hide a changed key order.
        QCOMPARE(request.body,
                 R"({"control_no":"JC-1","drawing_no":"D-1","quantity":12,"processes":)" + processes + "}");
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=s1"));
        QVERIFY(request.rawQuery.isEmpty());
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("message");
        QTest::newRow("created") << 200 << QByteArray(R"({"success":true,"message_key":"job_create_success"})") << true
                                 << QStringLiteral("建立成功");
        // The key wins over the message, so "x" is not shown. loadTexts serves no text for this
        // key, so the row also shows that messages do not depend on the loaded texts alone.
        QTest::newRow("refused, known key")
            << 200 << QByteArray(R"({"success":false,"message_key":"control_no_already_exists","message":"x"})")
            << false << QStringLiteral("此管制編號已存在");
        QTest::newRow("key as a number") << 200 << QByteArray(R"({"success":false,"message_key":42})") << false
                                         << QStringLiteral("42");
        QTest::newRow("empty key, message")
            << 200 << QByteArray(R"({"success":false,"message_key":"","message":"重複"})") << false
            << QStringLiteral("重複");
        // An empty message is still an answer, so the success text does not replace it. A null
        // one, as in the next row, counts as absent and gives way to the failure text.
        QTest::newRow("empty message counts")
            << 200 << QByteArray(R"({"success":true,"message":""})") << true << QString();
        QTest::newRow("nothing to say") << 200 << QByteArray(R"({"success":false,"message":null})") << false
                                        << QStringLiteral("建立失敗");
        // A success flag cannot outweigh the HTTP status, yet the message is still taken from the
        // body of the failed reply.
        QTest::newRow("success on 500") << 500 << QByteArray(R"({"success":true,"message_key":"job_create_success"})")
                                        << false << QStringLiteral("建立成功");
        QTest::newRow("success 1") << 200 << QByteArray(R"({"success":1})") << false << QStringLiteral("建立失敗");
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, created);
        QFETCH(QString, message);
        CreateJobScene scene;
        scene.loadTexts();
        scene.server.on("POST", kCreateJobApiPath, FakeServer::Response::json(body, status));
        const CreateJobReply reply = awaitTask(createJob(order(QStringList{}), QStringLiteral("c=1")));
        QCOMPARE(reply.created, created);
        QCOMPARE(reply.message, message);
    }

    // The 500 row above still yields a reply because its body is an object. Here even "[]", which
    // is valid JSON, ends in an HttpException.
    void bodiesThatAreNoObjectFailTheTransport_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>502</html>");
        QTest::newRow("list") << QByteArray("[]");
        QTest::newRow("empty") << QByteArray();
    }
    void bodiesThatAreNoObjectFailTheTransport()
    {
        QFETCH(QByteArray, body);
        CreateJobScene scene;
        scene.server.on("POST", kCreateJobApiPath, FakeServer::Response::text(body));
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(createJob(order(QStringList{}), QStringLiteral("c=1"))));
    }

    void givesUpAfterEightSeconds()
    {
        CreateJobScene scene;
        ScopedTimeLimitCut::silence(scene.server, "POST", kCreateJobApiPath);
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // before the check below runs.
        ScopedTimeLimitCut divisor("POST", kCreateJobApiPath);
        const QString wrongTime = ScopedTimeLimitCut::checkTimesOutAt(
            std::chrono::milliseconds(8000), [] { awaitTask(createJob(order(QStringList{}), QStringLiteral("c=1"))); });
        QVERIFY2(wrongTime.isEmpty(), qPrintable(wrongTime));
    }

    // Zero is both a valid quantity and the result for unreadable text, so a caller cannot tell
    // the two apart. Negative numbers pass through unchanged.
    void quantityIsAWholeNumberOrZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("quantity");
        QTest::newRow("plain") << " 12 " << 12LL;
        QTest::newRow("signed") << "+7" << 7LL;
        QTest::newRow("negative") << "-3" << -3LL;
        QTest::newRow("zero") << "0" << 0LL;
        QTest::newRow("letters") << "abc" << 0LL;
        QTest::newRow("empty") << "" << 0LL;
        QTest::newRow("decimal") << "12.5" << 0LL;
        QTest::newRow("whole decimal") << "12.0" << 0LL;
        QTest::newRow("grouped") << "1,000" << 0LL;
        QTest::newRow("full-width digits") << "１２" << 0LL;
        // Overflow gives 0 rather than the nearest limit. The next row is 2^63 - 1, the largest
        // signed 64-bit value, which still fits.
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << 0LL;
        QTest::newRow("largest") << "9223372036854775807" << 9223372036854775807LL;
    }
    void quantityIsAWholeNumberOrZero()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, quantity);
        QCOMPARE(orderQuantityFromText(text), quantity);
    }
};

TOVRA_TEST(CreateJobRequestTest)
#include "create_job_request_test.moc"

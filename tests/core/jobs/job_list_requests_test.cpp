/*
 * Runs the job search, the record counts, the records list and the deletion against a fake server
 * and checks both directions: the exact request sent and what becomes of each reply. A reply ends
 * as data, as a JobRequestError with a text to show, or as an HttpException when it cannot be used
 * at all. The reads share one time limit and send no cookie, while the deletion sends one. The
 * replies are table rows, so a new case is mostly a new row.
 */
#include "core/jobs/delete_job_request.h"
#include "core/jobs/job_request_error.h"
#include "core/jobs/job_search_request.h"
#include "core/jobs/records_requests.h"
#include "core/l10n/app_text.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

const QString kSearchPath = QStringLiteral("/api/search_api.php");
const QString kCountsPath = QStringLiteral("/api/records_api.php");
const QString kListPath = QStringLiteral("/api/records_list_api.php");
const QString kDeletePath = QStringLiteral("/api/delete_job_api.php");

// The server has to be declared first: the address is taken from it, and members are destroyed in
// reverse order, so the address is withdrawn while the server still exists.
struct JobListScene {
    FakeServer server;
    ScopedServerUrl url{server.baseUrl()};
};

// What a request ended with: the work orders' drawing numbers, the refusal's shown text, or
// "transport" for an HttpException.
struct Outcome {
    // Kept as text, so a drawing number sent as the number 7 is expected as "7".
    QStringList drawings;
    // Empty when nothing was refused, so a row for a good reply also checks that no refusal came.
    QString refusal;
    bool transport = false;
};

// Takes the request as a callable, so that it runs inside the try block. Exceptions of other kinds
// are not caught and fail the test.
template <typename Run>
Outcome outcomeOf(Run run)
{
    Outcome outcome;
    try {
        for (const Json& job : run()) {
            outcome.drawings << jsonText(job, "drawing_no");
        }
    } catch (const JobRequestError& error) {
        outcome.refusal = error.shownText();
    } catch (const HttpException&) {
        outcome.transport = true;
    }
    return outcome;
}

// Rows must give their values in this order. The first two form the server's reply, the other
// three the expected Outcome.
void addReplyColumns()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("drawings");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("transport");
}

} // namespace

class JobListRequestsTest : public QObject {
    Q_OBJECT
private slots:
    // With no texts loaded, the refusals expected below, such as 查詢失敗, are the wording used
    // without a server translation.
    void init() { AppText::clear(); }

    void searchIsAHeaderlessGetWithQueryThenLang()
    {
        JobListScene scene;
        // The reply has no jobs entry at all, which counts as an empty result.
        scene.server.on("GET", kSearchPath, FakeServer::Response::json(R"({"status":"ok","success":true})"));
        QVERIFY(awaitTask(searchJobs(QStringLiteral("X1+/中"), QStringLiteral("vi"))).empty());
        const FakeServer::Request request = scene.server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The plus sign must be sent as %2B, since a bare one in a query is commonly read as a
        // space. 中 is sent as its three UTF-8 bytes E4 B8 AD.
        QCOMPARE(request.rawQuery, QByteArray("q=X1%2B%2F%E4%B8%AD&lang=vi"));
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(!request.hasHeader("Accept"));
    }

    void searchReplies_data()
    {
        addReplyColumns();
        QTest::newRow("three") << 200 << QByteArray(R"({"status":"ok","success":true,"jobs":[{"drawing_no":"A"},
                                                {"drawing_no":"B"},{"drawing_no":7}]})")
                               << QStringList{"A", "B", "7"} << QString() << false;
        QTest::newRow("no jobs") << 200 << QByteArray(R"({"status":"ok","success":true})") << QStringList() << QString()
                                 << false;
        QTest::newRow("entries that are no maps are skipped")
            << 200 << QByteArray(R"({"status":"ok","success":true,"jobs":[1,{"drawing_no":"A"}]})") << QStringList{"A"}
            << QString() << false;
        QTest::newRow("refusal with message")
            << 200 << QByteArray(R"({"status":"ok","success":false,"message":"查無"})") << QStringList() << "查無"
            << false;
        QTest::newRow("refusal without message")
            << 200 << QByteArray(R"({"status":"ok","success":false})") << QStringList() << "查詢失敗" << false;
        // Unlike the deletion, the search ignores message_key and falls back to its general text.
        QTest::newRow("message_key is not read") << 200 << QByteArray(R"({"success":false,"message_key":"job_locked"})")
                                                 << QStringList() << "查詢失敗" << false;
        // A good search reply needs both status "ok" and success true; here one of the two is
        // wrong.
        QTest::newRow("success without status ok")
            << 200 << QByteArray(R"({"status":"error","success":true,"jobs":[]})") << QStringList() << "查詢失敗"
            << false;
        // The HTTP status outweighs the body, so a 500 is a refusal even when the body claims
        // success.
        QTest::newRow("500 with a good body")
            << 500 << QByteArray(R"({"status":"ok","success":true,"jobs":[]})") << QStringList() << "查詢失敗" << false;
        QTest::newRow("HTML") << 200 << QByteArray("<html>") << QStringList() << QString() << true;
        // A message of the wrong type makes the whole reply unusable here, whereas the record
        // counts take a number as text.
        QTest::newRow("message that is no text")
            << 200 << QByteArray(R"({"success":false,"message":5})") << QStringList() << QString() << true;
        QTest::newRow("jobs that is no list")
            << 200 << QByteArray(R"({"status":"ok","success":true,"jobs":{}})") << QStringList() << QString() << true;
    }
    void searchReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        JobListScene scene;
        scene.server.on("GET", kSearchPath, FakeServer::Response::json(body, status));
        const Outcome outcome =
            outcomeOf([] { return awaitTask(searchJobs(QStringLiteral("X"), QStringLiteral("zh-TW"))); });
        QTEST(outcome.drawings, "drawings");
        QTEST(outcome.refusal, "refusal");
        QTEST(outcome.transport, "transport");
    }

    void readsGiveUpAfterEightSeconds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("search") << kSearchPath;
        QTest::newRow("counts") << kCountsPath;
        QTest::newRow("list") << kListPath;
    }
    void readsGiveUpAfterEightSeconds()
    {
        QFETCH(QString, path);
        JobListScene scene;
        // The server must be silent before the request starts, so that the client's own limit is
        // what ends it.
        ScopedTimeLimitCut::silence(scene.server, "GET", path);
        ScopedTimeLimitCut divisor("GET", path);
        // The check returns a description when the time is wrong and an empty text when it fits,
        // so the failure message says what was measured.
        const QString wrongTime = ScopedTimeLimitCut::checkTimesOutAt(std::chrono::milliseconds(8000), [&] {
            if (path == kSearchPath) {
                awaitTask(searchJobs(QStringLiteral("X"), QStringLiteral("zh-TW")));
            } else if (path == kCountsPath) {
                awaitTask(fetchRecordCounts());
            } else {
                awaitTask(fetchRecordsList(QStringLiteral("active"), QStringLiteral("lathe"), QStringLiteral("zh-TW")));
            }
        });
        QVERIFY2(wrongTime.isEmpty(), qPrintable(wrongTime));
    }

    void countsAreAHeaderlessGetWithoutQuery()
    {
        JobListScene scene;
        // Each count tests another form: whole numbers as number or text, fractions, a boolean,
        // padded text and a number too large for 64 bits.
        scene.server.on("GET", kCountsPath,
                        FakeServer::Response::json(
                            R"({"status":"ok","success":true,"counts":{"material":"12","lathe":4,"mill":2.5,
                               "offline":"7.0","category_a":true,"category_b":" 3 ","other":99999999999999999999}})"));
        const RecordCounts counts = awaitTask(fetchRecordCounts());
        const FakeServer::Request request = scene.server.requests().first();
        QCOMPARE(request.rawQuery, QByteArray());
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Content-Type"));
        // The reply names seven counts but nine come back, so the missing ones are filled in.
        QCOMPARE(counts.size(), 9);
        QCOMPARE(counts.value(QStringLiteral("material")), 12LL);
        QCOMPARE(counts.value(QStringLiteral("lathe")), 4LL);
        // 2.5 is not rounded to 2: a value that is not whole counts as 0, and so does the text
        // "7.0".
        QCOMPARE(counts.value(QStringLiteral("mill")), 0LL);
        QCOMPARE(counts.value(QStringLiteral("offline")), 0LL);
        QCOMPARE(counts.value(QStringLiteral("category_a")), 0LL);
        // Blanks around a number in text are ignored.
        QCOMPARE(counts.value(QStringLiteral("category_b")), 3LL);
        // Beyond 64 bits a count saturates rather than showing 0.
        QCOMPARE(counts.value(QStringLiteral("other")), 9223372036854775807LL);
        // Asked separately, because value() also returns 0 for a key that is not there.
        QVERIFY(counts.contains(QStringLiteral("completed")));
        QCOMPARE(counts.value(QStringLiteral("completed")), 0LL);
    }

    void countRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal"); // empty: a transport failure
        QTest::newRow("no message") << 200 << QByteArray(R"({"status":"ok","success":false})")
                                    << QStringLiteral("NAS 伺服器無法連線");
        // The number 404 is shown as the text "404".
        QTest::newRow("number message as text") << 200 << QByteArray(R"({"success":false,"message":404})") << "404";
        QTest::newRow("success without status")
            << 200 << QByteArray(R"({"success":true,"counts":{}})") << QStringLiteral("NAS 伺服器無法連線");
        // An empty list in place of the map is a transport failure, not a reply without counts.
        QTest::newRow("counts that is no map")
            << 200 << QByteArray(R"({"status":"ok","success":true,"counts":[]})") << QString();
        QTest::newRow("not JSON") << 200 << QByteArray("oops") << QString();
    }
    void countRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        JobListScene scene;
        scene.server.on("GET", kCountsPath, FakeServer::Response::json(body, status));
        try {
            awaitTask(fetchRecordCounts());
            QFAIL("accepted");
        } catch (const JobRequestError& error) {
            // For a row with an empty refusal this comparison fails, so a transport failure cannot
            // pass as a refusal without text.
            QCOMPARE(error.shownText(), refusal);
        } catch (const HttpException&) {
            QVERIFY(refusal.isEmpty());
        }
    }

    void listSendsTypeProcessAndLang()
    {
        JobListScene scene;
        scene.server.on("GET", kListPath,
                        FakeServer::Response::json(R"({"status":"ok","success":true,"jobs":[{"drawing_no":"D"}]})"));
        // The empty process is still sent, as "process=" with nothing behind it, so the server
        // gets all three parameters each time.
        const Outcome outcome = outcomeOf(
            [] { return awaitTask(fetchRecordsList(QStringLiteral("completed"), QString(), QStringLiteral("id"))); });
        QCOMPARE(outcome.drawings, QStringList{"D"});
        const FakeServer::Request request = scene.server.requests().first();
        QCOMPARE(request.rawQuery, QByteArray("type=completed&process=&lang=id"));
        QVERIFY(!request.hasHeader("Cookie"));
    }

    void listReplies_data()
    {
        addReplyColumns();
        QTest::newRow("no jobs") << 200 << QByteArray(R"({"status":"ok","success":true})") << QStringList() << QString()
                                 << false;
        QTest::newRow("refusal") << 200 << QByteArray(R"({"status":"ok","success":false,"message":"忙碌"})")
                                 << QStringList() << "忙碌" << false;
        QTest::newRow("jobs that is no list")
            << 200 << QByteArray(R"({"status":"ok","success":true,"jobs":"x"})") << QStringList() << QString() << true;
    }
    void listReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        JobListScene scene;
        scene.server.on("GET", kListPath, FakeServer::Response::json(body, status));
        const Outcome outcome = outcomeOf([] {
            return awaitTask(
                fetchRecordsList(QStringLiteral("active"), QStringLiteral("mill"), QStringLiteral("zh-TW")));
        });
        QTEST(outcome.drawings, "drawings");
        QTEST(outcome.refusal, "refusal");
        QTEST(outcome.transport, "transport");
    }

    void deletionPostsOnlyTheIdWithTheCookie()
    {
        JobListScene scene;
        // The deletion is content with success true; it needs no status "ok" as the reads do.
        scene.server.on("POST", kDeletePath, FakeServer::Response::json(R"({"success":true})"));
        awaitTask(deleteJob(42, QStringLiteral("PHPSESSID=abc")));
        const FakeServer::Request request = scene.server.requests().first();
        // Compared as bytes, so the id must go out as a number and no other field may be added.
        QCOMPARE(request.body, QByteArray(R"({"job_id":42})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        QCOMPARE(request.rawQuery, QByteArray());
    }

    // The deletion waits for the server as long as it takes: a reply later than any client's
    // limit still counts.
    void deletionHasNoTimeLimit()
    {
        JobListScene scene;
        FakeServer::Response late = FakeServer::Response::json(R"({"success":true})");
        late.delayMs = 2600;
        scene.server.on("POST", kDeletePath, late);
        ScopedTimeLimitCut divisor("POST", kDeletePath);
        awaitTask(deleteJob(1, QStringLiteral("c=1")));
        // One request in total shows that the long wait did not lead to the deletion being sent
        // again.
        QCOMPARE(scene.server.requestsTo(kDeletePath).size(), 1);
    }

    void deletionRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal"); // empty: a transport failure
        // A translated message_key goes before the message in the same reply.
        QTest::newRow("translated key")
            << 200 << QByteArray(R"({"success":false,"message_key":"delete_no_permission","message":"no"})")
            << QStringLiteral("沒有刪除權限");
        QTest::newRow("message") << 200 << QByteArray(R"({"success":false,"message":"已有生產紀錄"})")
                                 << "已有生產紀錄";
        QTest::newRow("empty key falls to message")
            << 200 << QByteArray(R"({"success":false,"message_key":"","message":"m"})") << "m";
        QTest::newRow("nothing") << 200 << QByteArray(R"({"success":false})") << QStringLiteral("刪除失敗");
        QTest::newRow("500 with success") << 500 << QByteArray(R"({"success":true})") << QStringLiteral("刪除失敗");
        // Only the boolean true counts as success; the number 1 is a refusal.
        QTest::newRow("success 1") << 200 << QByteArray(R"({"success":1})") << QStringLiteral("刪除失敗");
        QTest::newRow("HTML") << 200 << QByteArray("<html>") << QString();
        // Valid JSON that is not an object is treated like a body that is no JSON.
        QTest::newRow("a list") << 200 << QByteArray("[]") << QString();
    }
    void deletionRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        JobListScene scene;
        // These texts are needed because init cleared the table: one translates the message_key,
        // the other is the general text for a refusal without a reason.
        scene.server.on(
            "", QStringLiteral("/api/language_api.php"),
            FakeServer::Response::json(
                R"({"status":"ok","translations":{"delete_no_permission":"沒有刪除權限","delete_failed":"刪除失敗"}})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"),
                                        {QStringLiteral("delete_no_permission"), QStringLiteral("delete_failed")})));
        scene.server.on("POST", kDeletePath, FakeServer::Response::json(body, status));
        try {
            awaitTask(deleteJob(7, QStringLiteral("c=1")));
            QFAIL("accepted");
        } catch (const JobRequestError& error) {
            QCOMPARE(error.shownText(), refusal);
        } catch (const HttpException&) {
            QVERIFY(refusal.isEmpty());
        }
    }

    // 0 stands for an entry without a usable id, so a missing id, a word and a real 0 all give the
    // same answer.
    void deletableIds_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<qlonglong>("id");
        QTest::newRow("number") << QByteArray(R"({"id":42})") << 42LL;
        QTest::newRow("text") << QByteArray(R"({"id":"42"})") << 42LL;
        QTest::newRow("missing") << QByteArray(R"({})") << 0LL;
        QTest::newRow("zero") << QByteArray(R"({"id":0})") << 0LL;
        QTest::newRow("word") << QByteArray(R"({"id":"x"})") << 0LL;
        // 42.0 is refused although its value is whole: what counts is that the number is written
        // as an integer.
        QTest::newRow("decimal") << QByteArray(R"({"id":42.0})") << 0LL;
        // 9223372036854775807 is the largest signed 64-bit value, the same limit at which the
        // record counts stop.
        QTest::newRow("beyond 64 bits saturates")
            << QByteArray(R"({"id":99999999999999999999})") << 9223372036854775807LL;
    }
    void deletableIds()
    {
        QFETCH(QByteArray, entry);
        QFETCH(qlonglong, id);
        // The parse result is dereferenced without a check, so each row has to hold a valid JSON
        // object.
        QCOMPARE(deletableJobId(*parseJsonObject(entry)), id);
    }
};

TOVRA_TEST(JobListRequestsTest)
#include "job_list_requests_test.moc"

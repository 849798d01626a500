/*
 * Runs the machine fault client against a fake HTTP server and checks both directions: the exact
 * requests it sends and how it judges the replies. A test sets up a server, directs the client to
 * its address, registers a canned reply for the one API path, awaits a call and then inspects the
 * recorded request or the error key. Ordinary posts, photo uploads and photo downloads are tested
 * apart, because they turn timeouts, lost connections and bad replies into different failures.
 */
#include "core/machine_fault/machine_fault_api.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <functional>

using FaultCall = std::function<void(const MachineFaultApi&)>;
// Lets a test data column hold a function, so that a table row can carry the call it wants to run.
// The macro has to stand outside any namespace, which is why the alias is not in the anonymous one
// below.
Q_DECLARE_METATYPE(FaultCall)

namespace {

// The actions share this one path. The action value in the body, form or query tells them apart,
// so one registered reply per HTTP method serves any call a test makes.
const QString kPath = QStringLiteral("/api/machine_fault_api.php");

// The two values come back in the expectations: the first as the Cookie header, the second as the
// lang value that the client adds to its requests.
MachineFaultApi client()
{
    return MachineFaultApi(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
}

// The key of the fault client's failure, or "" when the call succeeded.
template <typename T>
QString failureKey(QCoro::Task<T>&& task)
{
    // Only the client's own exception is turned into a key. Another type, such as the
    // HttpException of a refused connection, passes through to the test, which must expect it
    // there.
    try {
        awaitTask(std::move(task));
    } catch (const MachineFaultApiException& error) {
        return error.messageKey;
    }
    return {};
}

} // namespace

// Test functions create their own server, so requests().first() is the first call made in that
// function, with nothing left over from another.
class MachineFaultApiTest : public QObject {
    Q_OBJECT

private slots:
    // The rows compare whole bodies, so a key that is renamed, moved, added or left out fails its
    // row. The parameters of several calls come in another order than the keys they fill.
    void writesPostTheirKeysInOrderWithLangLast_data()
    {
        using Call = FaultCall;
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("start")
            << Call([](const MachineFaultApi& api) {
                   // The control number is the first argument but the fourth key, and the work
                   // type is the last argument but the third key. The numbers 55 and 2 must be
                   // written as JSON numbers, without quotes.
                   awaitTask(api.start(QStringLiteral("C-1"), 55, QStringLiteral("LATHE_01"), QStringLiteral("車削"), 2,
                                       QStringLiteral("setup")));
               })
            << QByteArray(R"({"action":"start","machine_code":"LATHE_01","work_type":"setup","control_no":"C-1",)"
                          R"("job_id":55,"process_name":"車削","stage_no":2,"lang":"zh-TW"})");
        QTest::newRow("status") << Call([](const MachineFaultApi& api) {
            awaitTask(api.status(QStringLiteral("MILL_01")));
        }) << QByteArray(R"({"action":"status","machine_code":"MILL_01","lang":"zh-TW"})");
        QTest::newRow("clear") << Call([](const MachineFaultApi& api) {
            awaitTask(api.clear(QStringLiteral("MILL_01")));
        }) << QByteArray(R"({"action":"clear","machine_code":"MILL_01","lang":"zh-TW"})");
        QTest::newRow("list") << Call([](const MachineFaultApi& api) {
            // The machine code is passed first, yet status precedes it in the body.
            awaitTask(api.list(QStringLiteral("MILL_01"), QStringLiteral("active")));
        }) << QByteArray(R"({"action":"list","status":"active","machine_code":"MILL_01","lang":"zh-TW"})");
        // Filters that are not given are sent as empty strings; their keys are not left out.
        QTest::newRow("list of all") << Call([](const MachineFaultApi& api) { awaitTask(api.list()); })
                                     << QByteArray(R"({"action":"list","status":"","machine_code":"","lang":"zh-TW"})");
        QTest::newRow("detail") << Call([](const MachineFaultApi& api) { awaitTask(api.detail(7)); })
                                << QByteArray(R"({"action":"detail","fault_id":7,"lang":"zh-TW"})");
        QTest::newRow("update maintenance")
            << Call([](const MachineFaultApi& api) {
                   // The texts are passed as reason, method, parts but written as reason, parts,
                   // method. The distinct letters r, m and p would show a mix-up of the last two.
                   awaitTask(api.updateMaintenance(7, QStringLiteral("r"), QStringLiteral("m"), QStringLiteral("p")));
               })
            << QByteArray(R"({"action":"update_maintenance","fault_id":7,"fault_reason":"r","replaced_parts":"p",)"
                          R"("repair_method":"m","lang":"zh-TW"})");
        QTest::newRow("complete") << Call([](const MachineFaultApi& api) { awaitTask(api.completeMaintenance(7)); })
                                  << QByteArray(R"({"action":"complete_maintenance","fault_id":7,"lang":"zh-TW"})");
        QTest::newRow("delete photo") << Call([](const MachineFaultApi& api) { awaitTask(api.deletePhoto(12)); })
                                      << QByteArray(R"({"action":"delete_photo","photo_id":12,"lang":"zh-TW"})");
        QTest::newRow("delete record") << Call([](const MachineFaultApi& api) { awaitTask(api.deleteRecord(7)); })
                                       << QByteArray(R"({"action":"delete_record","fault_id":7,"lang":"zh-TW"})");
        QTest::newRow("time summary")
            << Call([](const MachineFaultApi& api) {
                   // The dates come first in the call and the period last, while the body begins
                   // with the period. The empty machine code is still sent.
                   awaitTask(api.timeSummary(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), QString(),
                                             QStringLiteral("custom")));
               })
            << QByteArray(R"({"action":"time_summary","period":"custom","machine_code":"","date_from":"2026-03-01",)"
                          R"("date_to":"2026-03-31","lang":"zh-TW"})");
    }
    void writesPostTheirKeysInOrderWithLangLast()
    {
        QFETCH(FaultCall, call);
        QFETCH(QByteArray, body);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true})"));
        // The temporary client lives until the end of this statement, which is long enough because
        // the row's function awaits its task before it returns.
        call(client());
        QCOMPARE(server.requests().size(), 1);
        const FakeServer::Request& request = server.requests().first();
        // Comparing bytes and not parsed JSON is what makes the key order count.
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
    }

    // A reply is accepted only with status 200, a JSON object and at least one of the flags ok and
    // success set to true. Otherwise the server's message_key is used if there is one, and
    // machine_fault_save_failed if not.
    void repliesAreJudgedByStatusAndFlags_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key"); // "" when accepted
        QTest::newRow("200, success only") << 200 << QByteArray(R"({"success":true})") << "";
        // One true flag is enough: success outweighs an ok that is false.
        QTest::newRow("200, ok false, success true") << 200 << QByteArray(R"({"ok":false,"success":true})") << "";
        QTest::newRow("200, neither, key")
            << 200 << QByteArray(R"({"ok":false,"message_key":"machine_fault_active"})") << "machine_fault_active";
        // A key sent as a number is taken over as its text, so 404 becomes "404".
        QTest::newRow("200, neither, number key") << 200 << QByteArray(R"({"message_key":404})") << "404";
        // A bare message is not a key and does not reach the caller; the general key stands in for
        // it.
        QTest::newRow("200, neither, message only")
            << 200 << QByteArray(R"({"message":"Datenbank kaputt"})") << "machine_fault_save_failed";
        // Even another success status is refused: 201 fails although the body says ok.
        QTest::newRow("201 with ok") << 201 << QByteArray(R"({"ok":true})") << "machine_fault_save_failed";
        QTest::newRow("500 with ok") << 500 << QByteArray(R"({"ok":true})") << "machine_fault_save_failed";
        // An array and null are valid JSON but hold no flags, so they end with the same general
        // key as a body that does not parse.
        QTest::newRow("list body") << 200 << QByteArray("[]") << "machine_fault_save_failed";
        QTest::newRow("null body") << 200 << QByteArray("null") << "machine_fault_save_failed";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << "machine_fault_save_failed";
        // The accepted flags do not help when a member that is present has the wrong type. A
        // missing one is treated differently, as missingMembersGiveDefaults shows.
        QTest::newRow("fault not an object")
            << 200 << QByteArray(R"({"ok":true,"fault":[1,2]})") << "machine_fault_save_failed";
    }
    void repliesAreJudgedByStatusAndFlags()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(body, status));
        QCOMPARE(failureKey(client().detail(1)), key);
    }

    void machineFaultThatIsNoObjectFails()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The status call reads machine_fault where detail reads fault, so its type check needs a
        // test of its own.
        server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true,"machine_fault":"active"})"));
        QCOMPARE(failureKey(client().status(QStringLiteral("LATHE_01"))), QStringLiteral("machine_fault_save_failed"));
    }

    void missingMembersGiveDefaults()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // One reply serves three calls. It has neither machine_fault nor fault, which gives an
        // inactive status and a record with id 0. Its items member is an object and not a list,
        // which gives an empty list and no failure.
        server.on("POST", kPath, FakeServer::Response::json(R"({"success":true,"items":{"id":1}})"));
        const MachineFaultApi api = client();
        QVERIFY(!awaitTask(api.status(QStringLiteral("LATHE_01"))).active);
        QCOMPARE(awaitTask(api.detail(3)).id, 0LL);
        QVERIFY(awaitTask(api.list()).empty());
    }

    void timeOutReadsSaveFailedAndRefusedConnectionPasses()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("POST", kPath);
        // The server takes the request but does not answer, so only the client's own time limit
        // can end the call.
        ScopedTimeLimitCut::silence(server, "POST", kPath);
        QString timeOutKey;
        // The helper returns an empty text when the call ended at the given limit and otherwise a
        // description, which is shown as the failure message. The key is stored from inside the
        // lambda so that it can be compared afterwards.
        const QString pinned = ScopedTimeLimitCut::checkTimesOutAt(
            MachineFaultApi::kTimeSummaryLimit,
            [&] { timeOutKey = failureKey(client().timeSummary({}, {}, {}, QStringLiteral("month"))); }, true);
        QVERIFY2(pinned.isEmpty(), qPrintable(pinned));
        QCOMPARE(timeOutKey, QStringLiteral("machine_fault_save_failed"));
        // The time summary and ordinary posts have separate limit constants, so each is checked
        // with a call of its kind.
        const QString postPinned = ScopedTimeLimitCut::checkTimesOutAt(
            MachineFaultApi::kPostLimit, [&] { failureKey(client().detail(1)); }, true);
        QVERIFY2(postPinned.isEmpty(), qPrintable(postPinned));

        // With the server closed the connection is refused at once. Such a failure is not turned
        // into a message key but reaches the caller as an HttpException.
        server.close();
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(client().clear(QStringLiteral("LATHE_01"))));
    }

    void uploadSendsItsFormAndReadsTheRecord()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on(
            "POST", kPath,
            FakeServer::Response::json(R"({"ok":true,"fault":{"id":7,"photos":[{"id":3,"photo_type":"error"}]}})"));
        const MachineFaultRecord record = awaitTask(
            client().uploadPhoto(QByteArray("\x89PNG-bytes"), QStringLiteral(" image/png "), 7, QStringLiteral("a.png"),
                                 QStringLiteral("  故障 a.png "), QStringLiteral("error")));
        QCOMPARE(record.photos.size(), std::size_t(1));
        const FakeServer::Request& request = server.requests().first();
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QStringList names;
        for (const FakeServer::MultipartPart& part : request.parts) {
            names.append(QString::fromUtf8(part.name));
        }
        // The order of the parts is fixed, with the text fields ahead of the file. The checks that
        // follow rely on it, as they pick parts by index.
        QCOMPARE(names, QStringList({"action", "fault_id", "photo_type", "lang", "original_name", "photo"}));
        QCOMPARE(request.parts.at(0).body, QByteArray("upload_photo"));
        QCOMPARE(request.parts.at(1).body, QByteArray("7"));
        QCOMPARE(request.parts.at(2).body, QByteArray("error"));
        QCOMPARE(request.parts.at(3).body, QByteArray("zh-TW"));
        QCOMPARE(QString::fromUtf8(request.parts.at(4).body), QStringLiteral("故障 a.png"));
        QCOMPARE(request.parts.at(5).fileName, QByteArray("a.png"));
        QCOMPARE(request.parts.at(5).contentType, QByteArray("image/png"));
        QCOMPARE(request.parts.at(5).body, QByteArray("\x89PNG-bytes"));
    }

    void uploadWithBlankNameAndTypeLeavesThemOut()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true,"fault":{"id":7}})"));
        awaitTask(client().uploadPhoto(QByteArray("x"), QStringLiteral("  "), 7, QStringLiteral("photo.jpg"),
                                       QStringLiteral("   "), QStringLiteral("repair")));
        const FakeServer::Request& request = server.requests().first();
        // The blank original name is left out altogether and not sent empty, so five parts remain
        // and the photo moves from index 5 to index 4, right after lang.
        QCOMPARE(request.parts.size(), 5);
        QCOMPARE(request.parts.at(3).name, QByteArray("lang"));
        // A type that is blank after trimming is replaced by the general binary type, so the photo
        // part still has one.
        QCOMPARE(request.parts.at(4).contentType, QByteArray("application/octet-stream"));
    }

    // Uploads tell more failures apart than other posts: a body that is not JSON and a reply
    // without a usable record have keys of their own.
    void uploadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        // A body of white space counts as not being JSON, the same as plain error text.
        QTest::newRow("blank body") << 200 << QByteArray("  \n") << "machine_fault_photo_server_not_json";
        QTest::newRow("not JSON") << 200 << QByteArray("Fatal error") << "machine_fault_photo_server_not_json";
        QTest::newRow("JSON list") << 200 << QByteArray("[]") << "machine_fault_save_failed";
        // The server's own key is kept even when the status is 500, so the user can be told the
        // precise reason.
        QTest::newRow("server key") << 500
                                    << QByteArray(R"({"ok":false,"message_key":"machine_fault_photo_write_failed"})")
                                    << "machine_fault_photo_write_failed";
        // For an upload the record is required: a missing fault is a failure here, while the
        // detail call answers the same reply with a default record.
        QTest::newRow("no fault") << 200 << QByteArray(R"({"ok":true})") << "machine_fault_photo_refresh_failed";
        QTest::newRow("fault not an object")
            << 200 << QByteArray(R"({"ok":true,"fault":"7"})") << "machine_fault_photo_refresh_failed";
    }
    void uploadFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::text(body, status));
        QCOMPARE(failureKey(client().uploadPhoto(QByteArray("x"), {}, 7, QStringLiteral("a.jpg"), {},
                                                 QStringLiteral("error"))),
                 key);
    }

    // The limit covers the whole upload: a reply whose body trickles after its head ends there as
    // one that never comes.
    void uploadTimeOutAndLostConnectionAreItsOwnFailures_data()
    {
        QTest::addColumn<bool>("trickles");
        QTest::newRow("silent server") << false;
        QTest::newRow("body trickling after the head") << true;
    }
    void uploadTimeOutAndLostConnectionAreItsOwnFailures()
    {
        QFETCH(bool, trickles);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("POST", kPath);
        // A silent server tests the wait for the reply, a trickling one the wait for its end. A
        // limit that stopped counting, or started anew, once data arrived would let the second
        // case run on.
        if (trickles) {
            ScopedTimeLimitCut::trickle(server, "POST", kPath);
        } else {
            ScopedTimeLimitCut::silence(server, "POST", kPath);
        }
        QString key;
        const QString pinned = ScopedTimeLimitCut::checkTimesOutAt(
            MachineFaultApi::kUploadLimit,
            [&] {
                key = failureKey(
                    client().uploadPhoto(QByteArray("x"), {}, 7, QStringLiteral("a.jpg"), {}, QStringLiteral("error")));
            },
            true);
        QVERIFY2(pinned.isEmpty(), qPrintable(pinned));
        // An upload that runs out of time has its own key, where other posts report
        // machine_fault_save_failed.
        QCOMPARE(key, QStringLiteral("machine_fault_photo_timeout"));

        // Unlike the other calls, an upload catches the refused connection and reports it as a
        // key. An HttpException here would escape failureKey and fail the test.
        server.close();
        QCOMPARE(failureKey(client().uploadPhoto(QByteArray("x"), {}, 7, QStringLiteral("a.jpg"), {},
                                                 QStringLiteral("error"))),
                 QStringLiteral("machine_fault_save_failed"));
    }

    void photoBytesGetsTheRawBody()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response photo;
        photo.headers = {{"Content-Type", "image/jpeg"}};
        // The length is given as four escaped bytes plus the four letters of jpeg, 8 in all. The
        // bytes are not valid UTF-8, so a detour through text would change them.
        photo.body = QByteArray("\xFF\xD8\xFF\xE0jpeg", 8);
        server.on("GET", kPath, photo);
        QCOMPARE(awaitTask(client().photoBytes(12)), photo.body);
        const FakeServer::Request& request = server.requests().first();
        // The download is a GET, so action, id and lang travel in the query, again with lang last.
        QCOMPARE(request.rawQuery, QByteArray("action=photo&id=12&lang=zh-TW"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        // There is no request body, so no Content-Type may be sent.
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    // Each row has just one thing wrong: JSON in place of an image under status 200, then an image
    // type under status 404. Either is enough to refuse the photo, and both give the same key.
    void photoBytesRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("JSON on 200") << 200 << QByteArray("application/json; charset=utf-8");
        QTest::newRow("404") << 404 << QByteArray("image/png");
    }
    void photoBytesRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response refusal;
        refusal.status = status;
        refusal.headers = {{"Content-Type", contentType}};
        refusal.body = R"({"ok":false})";
        server.on("GET", kPath, refusal);
        QCOMPARE(failureKey(client().photoBytes(12)), QStringLiteral("machine_fault_not_found"));
    }

    // Downloads follow the ordinary posts and not the uploads: running out of time gives
    // machine_fault_save_failed, and a refused connection passes through as an HttpException.
    void photoBytesSilenceAndRefusedConnection()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The cut is made for GET, as that is the method of the photo download; the other timeout
        // tests name POST.
        ScopedTimeLimitCut divisor("GET", kPath);
        ScopedTimeLimitCut::silence(server, "GET", kPath);
        QString key;
        const QString pinned = ScopedTimeLimitCut::checkTimesOutAt(
            MachineFaultApi::kPhotoLimit, [&] { key = failureKey(client().photoBytes(12)); }, true);
        QVERIFY2(pinned.isEmpty(), qPrintable(pinned));
        QCOMPARE(key, QStringLiteral("machine_fault_save_failed"));
        server.close();
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(client().photoBytes(12)));
    }
};

TOVRA_TEST(MachineFaultApiTest)
#include "machine_fault_api_test.moc"

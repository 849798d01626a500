/*
 * Runs the packaging client against a local fake server and checks both directions: the exact
 * requests it sends and the guide, photo bytes or failure key it makes of the replies. A test
 * first points the client at the server through ScopedServerUrl, then sets the reply, makes the
 * call and reads the recorded request. Failures reach the tests as PackagingApiException, which
 * failureKey reduces to its message key so that success and failure fit one comparison. Time-outs
 * are checked against the client's own limit constants.
 */
#include "core/packaging/packaging_api.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <functional>

using PackagingCall = std::function<void(const PackagingApi&)>;
// Lets the std::function be stored in a QVariant, which addColumn and QFETCH need. The macro has
// to stand at global scope, so it cannot move into the anonymous namespace.
Q_DECLARE_METATYPE(PackagingCall)

namespace {

const QString kPath = QStringLiteral("/api/packaging_api.php");
// 8 header bytes plus the 10 of -png-bytes make 18. Keep the number in step with the literal,
// since a larger one would read past its end.
const QByteArray kPng("\x89PNG\r\n\x1a\n-png-bytes", 18);

// Mostly used as a temporary: in awaitTask(client().lookup(...)) the client lives until the full
// expression ends and so outlasts the awaited task. Keeping the task in a variable and awaiting it
// in a later statement would lose that.
PackagingApi client(const QString& cookie = QStringLiteral("PHPSESSID=abc"))
{
    return PackagingApi(cookie, QStringLiteral("zh-TW"));
}

// The key of the client's failure, or "" when the call succeeded.
template <typename T>
QString failureKey(QCoro::Task<T>&& task)
{
    // Only PackagingApiException is turned into a key. Another exception type passes through and
    // fails the test, so a raw network error cannot be mistaken for a handled one.
    try {
        awaitTask(std::move(task));
    } catch (const PackagingApiException& error) {
        return error.messageKey;
    }
    return {};
}

QCoro::Task<PackagingGuide> upload(const PackagingApi& api)
{
    return api.uploadPhoto(kPng, QStringLiteral("image/png"), QStringLiteral(" D1 "), QStringLiteral("a_b.png"),
                           QStringLiteral(" note "), QStringLiteral("a b.png"), 3, QStringLiteral(" V "));
}

} // namespace

class PackagingApiTest : public QObject {
    Q_OBJECT

private slots:
    void jsonRequestsSendTheirBodyInOrder_data()
    {
        QTest::addColumn<PackagingCall>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("lookup, trimmed") << PackagingCall([](const PackagingApi& api) {
            awaitTask(api.lookup(QStringLiteral(" J1 ")));
        }) << QByteArray(R"({"action":"lookup","control_no":"J1","lang":"zh-TW"})");
        // Drawing number and vendor lose their outer blanks, but the note "a " keeps its own. A
        // null note and an empty one both become "" in the body instead of being left out.
        QTest::newRow("save, notes untrimmed in the given order")
            << PackagingCall([](const PackagingApi& api) {
                   awaitTask(api.save(QStringLiteral(" D1 "),
                                      {{1, QStringLiteral("a ")}, {2, {}}, {3, {}}, {4, QStringLiteral("")}},
                                      QStringLiteral("V ")));
               })
            << QByteArray(R"({"action":"save","drawing_no":"D1","vendor":"V","notes":{"1":"a ","2":"","3":"","4":""},)"
                          R"("lang":"zh-TW"})");
        // Putting 4 before 1 shows that the notes are not sorted by slot number on their way into
        // the JSON. Empty drawing number and vendor are sent as empty texts.
        QTest::newRow("save keeps the map's order") << PackagingCall([](const PackagingApi& api) {
            awaitTask(api.save({}, {{4, QStringLiteral("d")}, {1, QStringLiteral("a")}}, {}));
        }) << QByteArray(R"({"action":"save","drawing_no":"","vendor":"","notes":{"4":"d","1":"a"},"lang":"zh-TW"})");
    }
    void jsonRequestsSendTheirBodyInOrder()
    {
        QFETCH(PackagingCall, call);
        QFETCH(QByteArray, body);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true})"));
        call(client());
        QCOMPARE(server.requests().size(), 1);
        const FakeServer::Request& request = server.requests().first();
        // Compared as bytes and not as parsed JSON, so that the order of the members counts too.
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
    }

    void anEmptyCookieIsStillSentOnJsonRequests()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true})"));
        awaitTask(client(QString()).lookup(QStringLiteral("J1")));
        const FakeServer::Request& request = server.requests().first();
        // Presence and value are checked apart, because an empty value alone would not prove that
        // the header was sent.
        QVERIFY(request.hasHeader("Cookie"));
        QCOMPARE(request.header("Cookie"), QByteArray());
    }

    void guideRepliesAreJudgedByStatusAndOk_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key"); // "" when accepted
        const QByteArray json("application/json; charset=utf-8");
        QTest::newRow("200, ok true") << 200 << json << QByteArray(R"({"ok":true,"guide":{"exists":true}})") << "";
        // ok has to be the JSON boolean true; a text or number that resembles it is refused.
        QTest::newRow("ok as text") << 200 << json << QByteArray(R"({"ok":"true"})") << "packaging_save_failed";
        QTest::newRow("ok as 1") << 200 << json << QByteArray(R"({"ok":1})") << "packaging_save_failed";
        // The status outranks ok: a 500 fails even with ok true, and the reply's own message_key
        // is still passed on. Where the reply has no key, the result is packaging_save_failed.
        QTest::newRow("500 with ok and a key")
            << 500 << json << QByteArray(R"({"ok":true,"message_key":"packaging_photo_write_failed"})")
            << "packaging_photo_write_failed";
        QTest::newRow("500 with ok only") << 500 << json << QByteArray(R"({"ok":true})") << "packaging_save_failed";
        QTest::newRow("refusal with a key")
            << 200 << json << QByteArray(R"({"ok":false,"message_key":"packaging_no_permission"})")
            << "packaging_no_permission";
        // A number as key is taken in its text form, so 403 becomes "403", whereas null counts as
        // no key at all.
        QTest::newRow("refusal with a number key")
            << 200 << json << QByteArray(R"({"ok":false,"message_key":403})") << "403";
        QTest::newRow("refusal with a null key")
            << 200 << json << QByteArray(R"({"ok":false,"message_key":null})") << "packaging_save_failed";
        QTest::newRow("list") << 200 << json << QByteArray("[]") << "packaging_save_failed";
        QTest::newRow("not JSON") << 200 << json << QByteArray("<html>busy</html>") << "packaging_save_failed";
        // C3 opens a two-byte UTF-8 sequence and 28 cannot continue it, so the body is refused
        // although its JSON structure is complete.
        QTest::newRow("not UTF-8") << 200 << json << QByteArray("{\"ok\":true,\"guide\":{\"vendor\":\"\xC3\x28\"}}")
                                   << "packaging_save_failed";
        // An absent or null guide is accepted as a new one, but a list in its place makes the
        // whole reply a failure.
        QTest::newRow("guide not an object")
            << 200 << json << QByteArray(R"({"ok":true,"guide":[1]})") << "packaging_save_failed";
        QTest::newRow("UTF-8 under another charset") << 200 << QByteArray("application/json; charset=iso-8859-1")
                                                     << QByteArray(R"({"ok":true,"guide":{"vendor":"宏盛"}})") << "";
    }
    void guideRepliesAreJudgedByStatusAndOk()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response reply;
        reply.status = status;
        reply.headers = {{"Content-Type", contentType}};
        reply.body = body;
        server.on("POST", kPath, reply);
        // The same reply meets all three calls, so lookup, save and upload have to judge it alike.
        QCOMPARE(failureKey(client().lookup(QStringLiteral("J1"))), key);
        QCOMPARE(failureKey(client().save(QStringLiteral("D1"), {}, {})), key);
        QCOMPARE(failureKey(upload(client())), key);
    }

    void aReplyWithoutGuideIsANewEmptyOne()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The order matters: the two replies without a guide go to the loop and the third to the
        // lookup after it. An extra request in between would shift them.
        server.onSequence("POST", kPath,
                          {FakeServer::Response::json(R"({"ok":true})"),
                           FakeServer::Response::json(R"({"ok":true,"guide":null})"),
                           FakeServer::Response::json(R"({"ok":true,"guide":{"vendor":"宏盛","exists":1}})")});
        for (int i = 0; i < 2; ++i) {
            const PackagingGuide guide = awaitTask(client().lookup(QStringLiteral("J1")));
            QVERIFY(!guide.exists);
            QVERIFY(guide.drawingNo.isEmpty() && guide.vendor.isEmpty());
            QVERIFY(!guide.createdAt && !guide.updatedAt);
            QVERIFY(guide.slotList.empty());
        }
        const PackagingGuide read = awaitTask(client().lookup(QStringLiteral("J1")));
        QVERIFY(read.exists);
        QCOMPARE(read.vendor, QStringLiteral("宏盛"));
    }

    void uploadSendsItsFormWithTheFileLast()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on(
            "POST", kPath,
            FakeServer::Response::json(R"({"ok":true,"guide":{"slots":[{"id":5,"slot_no":3,"has_photo":true}]}})"));
        const PackagingGuide guide = awaitTask(upload(client()));
        QCOMPARE(guide.slot(3).id, 5LL);
        const FakeServer::Request& request = server.requests().first();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        QVERIFY(!request.hasHeader("Accept"));
        QStringList names;
        for (const FakeServer::MultipartPart& part : request.parts) {
            names.append(QString::fromUtf8(part.name));
        }
        QCOMPARE(names,
                 QStringList({"action", "drawing_no", "vendor", "slot_no", "note", "original_name", "lang", "photo"}));
        // Seven values for eight parts, since the photo is checked on its own below. Drawing
        // number and vendor arrive trimmed, the note keeps its blanks, and the slot number travels
        // as text.
        const QList<QByteArray> values{"upload_photo", "D1", "V", "3", " note ", "a b.png", "zh-TW"};
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(request.parts.at(i).body, values.at(i));
            QVERIFY(request.parts.at(i).fileName.isEmpty());
        }
        // The file part carries the name a_b.png, while the name with the blank goes in the
        // original_name field.
        const FakeServer::MultipartPart& file = request.parts.last();
        QCOMPARE(file.fileName, QByteArray("a_b.png"));
        QCOMPARE(file.contentType, QByteArray("image/png"));
        QCOMPARE(file.body, kPng);
    }

    void anEmptyCookieIsStillSentOnUploadsAndPhotoReads()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true})"));
        FakeServer::Response photo;
        photo.body = kPng;
        // Uploads and photo reads share one path and differ by method, so both replies can be set
        // up front and the loop below sees both requests.
        server.on("GET", kPath, photo);
        awaitTask(upload(client(QString())));
        awaitTask(client(QString()).photoBytes(1));
        for (const FakeServer::Request& request : server.requests()) {
            QVERIFY(request.hasHeader("Cookie"));
            QCOMPARE(request.header("Cookie"), QByteArray());
        }
    }

    void timeOutsReadConnectionFailedAndOtherFailuresSaveFailed()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("POST", kPath);
        ScopedTimeLimitCut::silence(server, "POST", kPath);
        // Pairs each limit with the call it governs. The calls return their key, so the same list
        // serves the silent server first and the closed one afterwards.
        const QList<std::pair<std::chrono::milliseconds, std::function<QString()>>> calls{
            {PackagingApi::kLookupLimit, [] { return failureKey(client().lookup(QStringLiteral("J1"))); }},
            {PackagingApi::kSaveLimit, [] { return failureKey(client().save(QStringLiteral("D1"), {}, {})); }},
            {PackagingApi::kUploadLimit, [] { return failureKey(upload(client())); }},
        };
        for (const auto& [limit, call] : calls) {
            QString key;
            // The returned text is empty when the call ended at its limit and otherwise serves as
            // the failure message.
            const QString pinned = ScopedTimeLimitCut::checkTimesOutAt(
                limit, [&] { key = call(); }, true);
            QVERIFY2(pinned.isEmpty(), qPrintable(pinned));
            QCOMPARE(key, QStringLiteral("system_connection_failed"));
        }
        // Closed only after the timed round, which needs a server that takes the request and stays
        // silent. A refused connection gives a different key from a time-out.
        server.close();
        for (const auto& [limit, call] : calls) {
            QCOMPARE(call(), QStringLiteral("packaging_save_failed"));
        }
    }

    // The upload's limit covers the reply's body: one that trickles after its head ends there.
    void anUploadReplyTricklingAfterItsHeadEndsAtTheLimit()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("POST", kPath);
        ScopedTimeLimitCut::trickle(server, "POST", kPath);
        QString key;
        // A limit that stopped counting at the reply's head would not end this call. The key has
        // to match the one for total silence.
        const QString pinned = ScopedTimeLimitCut::checkTimesOutAt(
            PackagingApi::kUploadLimit, [&] { key = failureKey(upload(client())); }, true);
        QVERIFY2(pinned.isEmpty(), qPrintable(pinned));
        QCOMPARE(key, QStringLiteral("system_connection_failed"));
    }

    void photoReadsSendCookieOnlyAndGiveTheBytes()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response photo;
        photo.body = kPng; // no content type at all
        server.on("GET", kPath, photo);
        QCOMPARE(awaitTask(client().photoBytes(12)), kPng);
        const FakeServer::Request& request = server.requests().first();
        // The query is compared raw, so the order and encoding of its parameters count.
        QCOMPARE(request.rawQuery, QByteArray("action=photo&id=12&lang=zh-TW"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    void photoRefusals_data()
    {
        // Either condition is enough for a refusal: a JSON content type, in whatever letter case,
        // or a status such as 404 or 201 even with an image type. A 200 without a content type
        // passes, as the previous test shows.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("JSON on 200") << 200 << QByteArray("application/json; charset=utf-8");
        QTest::newRow("JSON in capitals") << 200 << QByteArray("Application/JSON");
        QTest::newRow("404 picture") << 404 << QByteArray("image/png");
        QTest::newRow("201 picture") << 201 << QByteArray("image/png");
    }
    void photoRefusals()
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
        QCOMPARE(failureKey(client().photoBytes(12)), QStringLiteral("packaging_photo_not_found"));
    }

    // For photos a time-out and a refused connection give the same key, unlike the JSON calls,
    // which tell them apart. The server is closed last because the timed check needs it listening.
    void photoSilenceAndRefusedConnectionReadNotFound()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("GET", kPath);
        ScopedTimeLimitCut::silence(server, "GET", kPath);
        QString key;
        const QString pinned = ScopedTimeLimitCut::checkTimesOutAt(
            PackagingApi::kPhotoLimit, [&] { key = failureKey(client().photoBytes(12)); }, true);
        QVERIFY2(pinned.isEmpty(), qPrintable(pinned));
        QCOMPARE(key, QStringLiteral("packaging_photo_not_found"));
        server.close();
        QCOMPARE(failureKey(client().photoBytes(12)), QStringLiteral("packaging_photo_not_found"));
    }
};

TOVRA_TEST(PackagingApiTest)
#include "packaging_api_test.moc"

/*
 * Drives AppText's loading end to end against a fake HTTP server. A load posts the language and
 * the keys as JSON, and when that reply brings no usable text it asks again by GET in chunks of up
 * to forty keys. A lookup falls from the server's cached text to the built-in text of the current
 * language, then to the key itself. This state is shared by the whole process, so init() clears it
 * before each test. Within a test the server and its scoped URL stand before the first load, and a
 * route is registered again to change the reply midway.
 */
#include "core/l10n/app_text.h"
#include "core/l10n/app_text_arrivals.h"
#include "core/net/json_read.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kPath = QStringLiteral("/api/language_api.php");

// The map is spliced in as raw JSON, so a caller can pass nulls, numbers or nothing at all: "{}"
// gives {"status":"ok","translations":{}}.
FakeServer::Response translations(const QByteArray& map)
{
    return FakeServer::Response::json(R"({"status":"ok","translations":)" + map + "}");
}

QStringList numberedKeys(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        // Padding to three digits gives k000, k001 and so on up to k094 for a count of 95, so the
        // number in a key tells which chunk it belongs to.
        keys.append(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    return keys;
}

} // namespace

class AppTextTest : public QObject {
    Q_OBJECT

private slots:
    void init() { AppText::clear(); }

    void postCarriesLanguageAndKeysWithoutCookie()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"back_previous":"Kembali"})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("vi"), {QStringLiteral("back_previous"), QStringLiteral("x")})));
        QCOMPARE(server.requests().size(), 1);
        const auto& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        // The body is compared byte for byte, so the order of the fields, the order of the keys
        // and the compact JSON form are all part of the check.
        QCOMPARE(request.body, QByteArray(R"({"language":"vi","keys":["back_previous","x"]})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Cookie"));
        // In a POST the language travels in the body; the lang parameter belongs to the GET
        // chunks.
        QVERIFY(!request.hasQuery(QStringLiteral("lang")));
        QCOMPARE(appText(QStringLiteral("back_previous")), QStringLiteral("Kembali"));
    }

    void emptyKeyListChangesNothing()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"a":"A"})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("a")})));
        const int generation = AppText::generation();
        // The empty list comes with a different language on purpose: the load must report false
        // before it switches anything, or the cached "A" and the zh-TW setting would be lost for a
        // request that is never made.
        QVERIFY(!awaitTask(AppText::load(QStringLiteral("vi"), {})));
        QCOMPARE(AppText::generation(), generation);
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("zh-TW"));
        QCOMPARE(appText(QStringLiteral("a")), QStringLiteral("A"));
    }

    void unknownLanguageCountsAsTraditionalChinese()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"a":"A"})"));
        // "en" is sent and remembered as zh-TW. The load still succeeds, and a key the reply
        // leaves out shows its Traditional Chinese built-in text.
        QVERIFY(awaitTask(AppText::load(QStringLiteral("en"), {QStringLiteral("a")})));
        QVERIFY(server.requests().first().body.startsWith(R"({"language":"zh-TW")"));
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("zh-TW"));
        QCOMPARE(appText(QStringLiteral("back_previous")), QStringLiteral("返回上一頁"));
    }

    void switchingLanguageEmptiesTheCacheBeforeTheRequest()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"back_previous":"伺服器文字"})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("back_previous")})));
        QString seenDuringRequest;
        QString builtInDuringRequest;
        // The handler looks the texts up while the POST is being answered, which is after the
        // switch to vi and before a new text can be stored. The zh-TW server text must already be
        // gone by then, so both lookups give Vietnamese built-in texts.
        server.on("POST", kPath, [&](const FakeServer::Request&) {
            seenDuringRequest = appText(QStringLiteral("back_previous"));
            builtInDuringRequest = appText(QStringLiteral("setup_minutes"));
            return translations("{}");
        });
        // The empty POST reply sends the load on to a GET. That brings nothing either, so the load
        // reports false although the language has changed.
        server.on("GET", kPath, translations("{}"));
        QVERIFY(!awaitTask(AppText::load(QStringLiteral("vi"), {QStringLiteral("back_previous")})));
        QCOMPARE(seenDuringRequest, QStringLiteral("Quay lại trang trước"));
        QCOMPARE(builtInDuringRequest, QStringLiteral("phút"));
        QCOMPARE(appText(QStringLiteral("no_such_key_anywhere")), QStringLiteral("no_such_key_anywhere"));
    }

    void cachedKeysAreNotAskedAgain()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"a":"A","b":"B"})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("a"), QStringLiteral("b")})));
        // When every key is cached the load succeeds without a request, whatever order the keys
        // are named in.
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("b"), QStringLiteral("a")})));
        QCOMPARE(server.requests().size(), 1);
    }

    void keysAreTrimmedAndDeduplicated()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"a":"A"})"));
        // " a " is trimmed to "a", the later "a" is then a duplicate and the blank key is dropped,
        // which leaves ["a","b"] in order of first appearance.
        QVERIFY(awaitTask(
            AppText::load(QStringLiteral("zh-TW"),
                          {QStringLiteral(" a "), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("  ")})));
        QCOMPARE(server.requests().first().body, QByteArray(R"({"language":"zh-TW","keys":["a","b"]})"));
        // A list of nothing but blank keys has nothing left to ask for and counts as loaded
        // without a request, whereas the empty list in emptyKeyListChangesNothing gives false.
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral(" "), QString()})));
        QCOMPARE(server.requests().size(), 1);
    }

    void uselessPostRepliesFallBackToChunks_data()
    {
        QTest::addColumn<QByteArray>("postBody");
        QTest::addColumn<int>("postStatus");
        // "a" is empty and "b" only repeats its own key, so neither counts as a text although the
        // reply is well formed.
        QTest::newRow("texts empty or equal to their key")
            << QByteArray(R"({"status":"ok","translations":{"a":"","b":"b"}})") << 200;
        QTest::newRow("translations as an array") << QByteArray(R"({"status":"ok","translations":[]})") << 200;
        QTest::newRow("status not ok") << QByteArray(R"({"status":"error","translations":{"a":"A"}})") << 200;
        // The body alone would do; the HTTP status is what rules it out.
        QTest::newRow("http 500") << QByteArray(R"({"status":"ok","translations":{"a":"A"}})") << 500;
        QTest::newRow("not json") << QByteArray("<html>") << 200;
        // The byte 0xFF never occurs in valid UTF-8, so the reply is not used although its JSON
        // structure is complete.
        QTest::newRow("broken utf-8") << QByteArray("{\"status\":\"ok\",\"translations\":{\"a\":\"\xff\"}}") << 200;
    }
    void uselessPostRepliesFallBackToChunks()
    {
        QFETCH(QByteArray, postBody);
        QFETCH(int, postStatus);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(postBody, postStatus));
        server.on("GET", kPath, translations(R"({"a":"從 GET 來"})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("a"), QStringLiteral("b")})));
        // One POST and one GET, since two keys fit into a single chunk.
        QCOMPARE(server.requestsTo(kPath).size(), 2);
        QCOMPARE(server.requests().at(1).method, QByteArray("GET"));
        QCOMPARE(appText(QStringLiteral("a")), QStringLiteral("從 GET 來"));
    }

    void ninetyFiveKeysGoAsChunksOfForty()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::text("down", 503));
        server.on("GET", kPath, translations(R"({"k000":"first"})"));
        const QStringList keys = numberedKeys(95);
        QVERIFY(awaitTask(AppText::load(QStringLiteral("id"), keys)));
        // The first request is the POST that failed. The 95 keys then go as 40, 40 and 15: k000 to
        // k039, k040 to k079 and k080 to k094.
        const auto gets = server.requests().mid(1);
        QCOMPARE(gets.size(), 3);
        QCOMPARE(gets[0].queryValue(QStringLiteral("keys")), keys.mid(0, 40).join(','));
        QCOMPARE(gets[1].queryValue(QStringLiteral("keys")), keys.mid(40, 40).join(','));
        QCOMPARE(gets[2].queryValue(QStringLiteral("keys")), keys.mid(80).join(','));
        QVERIFY(gets[0].rawQuery.startsWith("lang=id&keys=k000%2Ck001%2C"));
        QVERIFY(!gets[0].hasHeader("Cookie"));
        QVERIFY(!gets[0].hasHeader("Content-Type"));
        QCOMPARE(gets[0].header("Accept"), QByteArray("application/json"));
    }

    void chunkQueryIsFormEncoded()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::text("down", 503));
        server.on("GET", kPath, translations(R"({"a b":"AB"})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("a b"), QStringLiteral("c&d")})));
        const auto& get = server.requests().at(1);
        // A space becomes "+", the comma between keys %2C and the ampersand %26. An unescaped
        // ampersand would end the keys parameter after "c".
        QCOMPARE(get.rawQuery, QByteArray("lang=zh-TW&keys=a+b%2Cc%26d"));
        QCOMPARE(get.queryValue(QStringLiteral("keys")), QStringLiteral("a b,c&d"));
        QCOMPARE(appText(QStringLiteral("a b")), QStringLiteral("AB"));
    }

    void failingChunkIsSkipped()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::text("down", 503));
        // Sixty keys make two chunks. The first, k000 to k039, gets the 500; the second, k040 to
        // k059, brings k050, and that one text is enough for the load to succeed.
        server.onSequence("GET", kPath, {FakeServer::Response::text("oops", 500), translations(R"({"k050":"fifty"})")});
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), numberedKeys(60))));
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(appText(QStringLiteral("k050")), QStringLiteral("fifty"));
    }

    void nullOrEmptyValueRemovesTheCachedText()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"back_previous":"A","dialog_cancel":"B","x":"X"})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"),
                                        {QStringLiteral("back_previous"), QStringLiteral("dialog_cancel")})));
        // Both keys come back although cached: the server sent them unasked along with a new one.
        server.on("POST", kPath, translations(R"({"back_previous":null,"dialog_cancel":"","y":"Y"})"));
        // The null and the empty string each drop the cached text, so those two keys fall back to
        // their built-in words, while "y" is stored and makes the load succeed.
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("y")})));
        QCOMPARE(appText(QStringLiteral("back_previous")), QStringLiteral("返回上一頁"));
        QCOMPARE(appText(QStringLiteral("dialog_cancel")), QStringLiteral("取消"));
        QCOMPARE(appText(QStringLiteral("y")), QStringLiteral("Y"));
    }

    void nonTextValuesAreTakenInTheirTextForm()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, translations(R"({"n":7,"d":7.0})"));
        // The two numbers must stay apart: 7.0 keeps its decimal, which a plain conversion through
        // a double would print as 7.
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("n"), QStringLiteral("d")})));
        QCOMPARE(appText(QStringLiteral("n")), QStringLiteral("7"));
        QCOMPARE(appText(QStringLiteral("d")), QStringLiteral("7.0"));
    }

    void clearDuringChunksDropsTheLateReply()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::text("down", 503));
        FakeServer::Response slow = translations(R"({"k000":"late"})");
        slow.held = true;
        server.on("GET", kPath, slow);
        // With 95 keys two more chunks would follow the held one, so the count of two requests
        // below, the POST and the first GET, proves that the load stops once the cache is cleared.
        auto task = AppText::load(QStringLiteral("zh-TW"), numberedKeys(95));
        // Waits until the first chunk is in flight; a clear() before that would test an earlier
        // point of the load.
        QTRY_COMPARE(server.heldCount(), 1);
        AppText::clear();
        server.releaseHeld();
        QVERIFY(!awaitTask(std::move(task)));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(appText(QStringLiteral("k000")), QStringLiteral("k000"));
    }

    void newerLoadSupersedesAnEarlierOne()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response slow = translations(R"({"a":"early"})");
        slow.held = true;
        // Only the request that asks for "a" is held, so the second load can finish while the
        // first still waits for its reply.
        server.on("POST", kPath, [&](const FakeServer::Request& request) {
            return request.body.contains("\"a\"") ? slow : translations(R"({"b":"late"})");
        });
        auto first = AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("a")});
        QTRY_COMPARE(server.heldCount(), 1);
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("b")})));
        server.releaseHeld();
        // The held reply arrives last but belongs to the older load: its text is not stored, the
        // load reports false, and it sends no GET, which leaves two requests in all.
        QVERIFY(!awaitTask(std::move(first)));
        QCOMPARE(appText(QStringLiteral("a")), QStringLiteral("a"));
        QCOMPARE(appText(QStringLiteral("b")), QStringLiteral("late"));
        QCOMPARE(server.requests().size(), 2);
    }

    // What was drawn before the texts came is told when they come, the language changes or the
    // cache is cleared, for as long as what drew it lives; a load that stores nothing tells
    // nothing.
    void changesAreToldToWhatDrewBeforeThem()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response held = translations(R"({"a":"A"})");
        held.held = true;
        server.on("POST", kPath, held);
        // Held by pointer so that the test can end the follower's life halfway through.
        auto context = std::make_unique<QObject>();
        QStringList drawn;
        AppText::followChanges(context.get(), [&drawn] { drawn << appText(QStringLiteral("a")); });
        auto task = AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("a")});
        QTRY_COMPARE(server.heldCount(), 1);
        // Neither registering the follower nor starting this load calls it.
        QVERIFY(drawn.isEmpty());
        server.releaseHeld();
        QVERIFY(awaitTask(std::move(task)));
        QCOMPARE(drawn, QStringList{QStringLiteral("A")});

        server.on("POST", kPath, FakeServer::Response::text("down", 500));
        server.on("GET", kPath, FakeServer::Response::text("down", 500));
        QVERIFY(!awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("b")})));
        QCOMPARE(drawn.size(), 1);
        // This load fails as well, but the change of language empties the cache, so the follower
        // is told and draws the bare key "a".
        QVERIFY(!awaitTask(AppText::load(QStringLiteral("vi"), {QStringLiteral("b")})));
        QCOMPARE(drawn, (QStringList{QStringLiteral("A"), QStringLiteral("a")}));
        AppText::clear();
        QCOMPARE(drawn.size(), 3);
        // The third call came from the clear() above. With its context gone the follower must not
        // be called again, so the count stays at three after the next one.
        context.reset();
        AppText::clear();
        QCOMPARE(drawn.size(), 3);
    }

    // A load in flight is told until it ends, failed or not, and its end is announced once.
    void loadingLastsUntilTheLoadsInFlightEnd()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        QVERIFY(!AppText::loading());
        // Counts the announcements from before the load starts. The failed POST leads to a failed
        // GET, yet the two requests together must give a single one.
        QSignalSpy settled(&AppTextArrivals::instance(), &AppTextArrivals::loadsSettled);
        FakeServer::Response held = FakeServer::Response::text("down", 500);
        held.held = true;
        server.on("POST", kPath, held);
        server.on("GET", kPath, FakeServer::Response::text("down", 500));
        auto load = AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("a")});
        QTRY_COMPARE(server.heldCount(), 1);
        QVERIFY(AppText::loading());
        QCOMPARE(settled.count(), 0);
        server.releaseHeld();
        QVERIFY(!awaitTask(std::move(load)));
        QVERIFY(!AppText::loading());
        QCOMPARE(settled.count(), 1);
    }

    // The POST and each GET chunk wait twelve seconds each.
    void eachRequestGivesUpAfterTwelveSeconds_data()
    {
        QTest::addColumn<QByteArray>("silentMethod");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("GET chunk") << QByteArray("GET");
    }
    void eachRequestGivesUpAfterTwelveSeconds()
    {
        QFETCH(QByteArray, silentMethod);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // Gives POST and GET the same failing answer, before the method under test is silenced on
        // the same path.
        server.on("", kPath, FakeServer::Response::text("down", 500));
        ScopedTimeLimitCut::silence(server, silentMethod, kPath);
        ScopedTimeLimitCut divisor(silentMethod, kPath);
        // The other request fails at once, so the load takes one limit.
        bool loaded = true;
        const QString wrongTime = ScopedTimeLimitCut::checkTimesOutAt(
            std::chrono::milliseconds(12000),
            [&] { loaded = awaitTask(AppText::load(QStringLiteral("vi"), {QStringLiteral("a")})); }, true);
        // The flag starts as true, so this also fails if the timed call never ran.
        QVERIFY(!loaded);
        QVERIFY2(wrongTime.isEmpty(), qPrintable(wrongTime));
        // Holds for both rows: a POST that times out is followed by the GET just as a refused one
        // is.
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(0).method, QByteArray("POST"));
        QCOMPARE(server.requests().at(1).method, QByteArray("GET"));
    }

    void builtInTextsFallBackPerKey()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("", kPath, translations("{}"));
        // No text arrives and the load reports false, yet the language stays at id, so the lookups
        // below use the Indonesian built-in table. A key missing from that table too comes back as
        // itself.
        QVERIFY(!awaitTask(AppText::load(QStringLiteral("id"), {QStringLiteral("not_on_the_server")})));
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("id"));
        QCOMPARE(appText(QStringLiteral("setup_minutes")), QStringLiteral("menit"));
        QCOMPARE(appText(QStringLiteral("dialog_cancel")), QStringLiteral("Batal"));
        QCOMPARE(appText(QStringLiteral("a_server_word")), QStringLiteral("a_server_word"));
    }
};

TOVRA_TEST(AppTextTest)
#include "app_text_test.moc"

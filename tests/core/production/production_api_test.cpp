/*
 * Runs the production client against a scripted server and checks both directions: the exact bytes
 * and query items it sends, and the value or exception a given reply ends in. A test starts a
 * FakeServer, points the client at it with ScopedServerUrl, registers an answer for the production
 * path and then awaits the call; that order matters. The table-driven tests name an operation by a
 * string: callOf turns it into a call, and outcomeOf folds the result into one comparable string.
 * The time of the last reply and the clock are shared by the process.
 */
#include "core/base/clock.h"
#include "core/net/api_debug.h"
#include "core/production/production_api.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <functional>

namespace {

// Serves reads and writes alike in the tests that look at requests or time stamps. It has to count
// as a success, since a refused reply would throw out of awaitTask and end the test before its
// comparisons.
const QByteArray kPayload = R"({"success":true,"job":{"control_no":"C1"}})";

using Call = std::function<void(const ProductionApi&)>;

// The table is built on the first call and then kept. An unknown name gives an empty function, and
// calling that throws std::bad_function_call, which outcomeOf does not catch, so a new operation
// in a data table needs its entry here first.
Call callOf(const QString& name)
{
    static const QHash<QString, Call> calls{
        {"home_lists", [](const ProductionApi& api) { awaitTask(api.homeLists()); }},
        {"lookup", [](const ProductionApi& api) { awaitTask(api.lookup("C1")); }},
        {"overdue_active", [](const ProductionApi& api) { awaitTask(api.overdueActive()); }},
        {"start_run", [](const ProductionApi& api) { awaitTask(api.startRun("C1", 1, 1, 10)); }},
        {"complete_run",
         [](const ProductionApi& api) { awaitTask(api.completeRun(productionGate("C1"), 9, 10, ngQty(0))); }},
        {"delete_abnormal", [](const ProductionApi& api) { awaitTask(api.deleteAbnormal(3)); }},
    };
    return calls.value(name);
}

// What a call ended with: "ok", "production:<key>", "plain:<key>", "http:<kind>" or "type".
QString outcomeOf(const QString& name, const ProductionApi& api)
{
    // Handlers are tried from top to bottom and the first match wins. ProductionApiException has
    // to stand before ApiError, or a production error that is also an ApiError would come out as
    // "plain:".
    try {
        callOf(name)(api);
    } catch (const ProductionApiException& error) {
        return QStringLiteral("production:") + error.messageKey;
    } catch (const ApiError& error) {
        return QStringLiteral("plain:") + error.messageKey;
    } catch (const HttpException& error) {
        // The number is the enumerator's value, so the "http:0" and "http:2" in the tables depend
        // on the order of HttpException::Kind.
        return QStringLiteral("http:%1").arg(int(error.kind()));
    } catch (const std::invalid_argument&) {
        return QStringLiteral("type");
    }
    // Reached when nothing was thrown. The returned value is dropped in callOf, so "ok" says that
    // the reply was accepted, not what was read from it.
    return QStringLiteral("ok");
}

// Puts the status first, so a call reads in the same order as the columns of the reply table.
FakeServer::Response jsonReply(int status, const QByteArray& body)
{
    return FakeServer::Response::json(body, status);
}

} // namespace

// The production client against the scripted server.
class ProductionApiTest : public QObject {
    Q_OBJECT
private slots:
    // The machine code is trimmed before it is sent: " M1 " goes out as "M1". When nothing but
    // blanks is given, the machine_code key is left out instead of being sent empty.
    void startRunBody_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("machine with blanks")
            << " M1 "
            << QByteArray(R"({"action":"start_run","control_no":"C1","stage_no":2,)"
                          R"("mold_qty":1,"planned_qty":50,"machine_code":"M1","lang":"zh-TW"})");
        QTest::newRow("blank machine") << "  "
                                       << QByteArray(R"({"action":"start_run","control_no":"C1","stage_no":2,)"
                                                     R"("mold_qty":1,"planned_qty":50,"lang":"zh-TW"})");
    }
    void startRunBody()
    {
        QFETCH(QString, machine);
        QFETCH(QByteArray, body);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kProductionApiPath, FakeServer::Response::json(kPayload));
        const ProductionApi api(QString(), QStringLiteral("zh-TW"));
        awaitTask(api.startRun(QStringLiteral("C1"), 2, 1, 50, machine));
        const FakeServer::Request& request = server.requests().at(0);
        // Compared byte for byte, so the order of the keys counts as well as their values: action
        // comes first, lang last, and no blanks stand between them.
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The client was made without a cookie. The header is still sent, with an empty value, and
        // the two checks together tell that apart from a missing header, which the second alone
        // might not.
        QVERIFY(request.hasHeader("Cookie"));
        QCOMPARE(request.header("Cookie"), QByteArray());
    }

    // Sends each write once, in a fixed order, and compares the recorded bodies by position. A
    // call added or moved here needs its expected body at the same place in the list below.
    void writeBodies()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kProductionApiPath, FakeServer::Response::json(kPayload));
        const ProductionApi api(QStringLiteral("S=1"), QStringLiteral("id"));
        // The note keeps its blanks: " n " is expected in the body as it stands, unlike the
        // machine code of a started run, which is trimmed.
        awaitTask(api.addNg(productionGate(QStringLiteral("C1")), ngQty(2), ngEntry(7), QStringLiteral(" n ")));
        awaitTask(
            api.updateNg(productionGate(QStringLiteral("C1")), productionRecord(QStringLiteral("C1"), 4), ngQty(3)));
        // The last argument holds blanks alone, and the expected body has no key for it. The
        // update above sends the record's id, 4, without a control number, while this one sends
        // both.
        awaitTask(api.voidNg(productionGate(QStringLiteral("C1")), productionRecord(QStringLiteral("C1"), 4),
                             QStringLiteral("  ")));
        awaitTask(api.updateCompletedQty(QStringLiteral("C1"), 9, 40, QStringLiteral("recount")));
        awaitTask(api.completeRun(productionGate(QStringLiteral("C1")), 9, 40, ngQty(1)));
        // The note is a null QString and still appears as "note":"" in the body, so an omitted
        // note is not dropped here the way the blank text of voidNg is.
        awaitTask(api.startAbnormal(QStringLiteral("C1"), 9, QStringLiteral("M1"), QStringLiteral("tool_wear"),
                                    QString(), QStringLiteral("abn_start_9_1")));
        awaitTask(api.resumeAbnormal(QStringLiteral("C1"), 9, QStringLiteral("M1"), QStringLiteral("abn_resume_9_2"),
                                     QStringLiteral("ok")));
        awaitTask(api.resumeFromFault(QStringLiteral("C1"), 9, QStringLiteral("M1"), QStringLiteral("r")));
        awaitTask(
            api.updateAbnormal(3, QStringLiteral("other"), QStringLiteral("n"), QString(), QStringLiteral("why")));
        awaitTask(api.deleteAbnormal(3));
        const QList<QByteArray> expected{
            R"({"action":"add_ng","control_no":"C1","ng_option_id":7,"quantity":2,"note":" n ","lang":"id"})",
            R"({"action":"update_ng","ng_id":4,"quantity":3,"lang":"id"})",
            R"({"action":"void_ng","control_no":"C1","ng_id":4,"lang":"id"})",
            R"({"action":"update_completed_qty","control_no":"C1","run_id":9,"processed_qty":40,"reason":"recount","lang":"id"})",
            R"({"action":"complete_run","control_no":"C1","run_id":9,"processed_qty":40,"ng_qty":1,"lang":"id"})",
            R"({"action":"start_abnormal","control_no":"C1","run_id":9,"machine_code":"M1","reason_code":"tool_wear",)"
            R"("note":"","request_id":"abn_start_9_1","lang":"id"})",
            R"({"action":"resume_abnormal","control_no":"C1","run_id":9,"machine_code":"M1",)"
            R"("request_id":"abn_resume_9_2","resume_note":"ok","lang":"id"})",
            R"({"action":"resume_from_fault","control_no":"C1","run_id":9,"machine_code":"M1","request_id":"r","lang":"id"})",
            R"({"action":"update_abnormal","abnormal_id":3,"reason_code":"other","note":"n","resume_note":"",)"
            R"("reason":"why","lang":"id"})",
            R"({"action":"delete_abnormal","abnormal_id":3,"lang":"id"})",
        };
        // The count is checked first because the loop indexes both lists with the same i; it also
        // catches a write that sent two requests or none.
        QCOMPARE(server.requests().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(server.requests().at(i).body, expected.at(i));
        }
    }

    // One answer serves all four reads, so it carries only what ngOptions needs; the other three
    // accept it without their own data. The recorded queries are compared by position, in the
    // order of the calls.
    void readQueries()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The second entry of the list is a number, not an object. It is skipped without failing
        // the reply, which is why ngOptions returns one option out of two.
        server.on("GET", kProductionApiPath, FakeServer::Response::json(R"({"success":true,"options":[{"id":1},2]})"));
        const ProductionApi api(QStringLiteral("S=1"), QStringLiteral("vi"));
        // The plus, the ampersand, the blank and the Chinese character must survive the trip
        // through the URL. An unescaped ampersand would end the value after "A+B" and start
        // another parameter.
        awaitTask(api.lookup(QStringLiteral("A+B&C 中")));
        QCOMPARE(awaitTask(api.ngOptions()).size(), size_t(1));
        // The caller's filters must not take over the request: the given action and lang are
        // dropped, and the client's own abnormal_history and vi are sent once each. The other
        // filters keep their order between the two.
        awaitTask(
            api.abnormalHistory({{"status", "open"}, {"action", "delete_abnormal"}, {"lang", "xx"}, {"q", "刀"}}));
        awaitTask(api.abnormalDetail(12));
        using Query = QList<QPair<QString, QString>>;
        const QList<Query> expected{
            {{"action", "lookup"}, {"control_no", QStringLiteral("A+B&C 中")}, {"lang", "vi"}},
            {{"action", "ng_options"}, {"lang", "vi"}},
            {{"action", "abnormal_history"}, {"status", "open"}, {"q", QStringLiteral(u"刀")}, {"lang", "vi"}},
            {{"action", "abnormal_detail"}, {"abnormal_id", "12"}, {"lang", "vi"}},
        };
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const FakeServer::Request& request = server.requests().at(i);
            QCOMPARE(request.query, expected.at(i));
            QCOMPARE(request.header("Cookie"), QByteArray("S=1"));
            // A GET carries no body here, so no content type may be announced; the session cookie
            // is sent all the same.
            QVERIFY(!request.hasHeader("Content-Type"));
        }
    }

    // Each row pairs an operation with a status and a body and names the outcome. Reads and writes
    // differ on purpose: an unusable reply is reported in its own way by each, and a refusal
    // without a message key falls back to prod_save_failed on the reads.
    void replies_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("GET refused without key")
            << "lookup" << 200 << QByteArray(R"({"success":false})") << "production:prod_save_failed";
        QTest::newRow("GET refused with key")
            << "lookup" << 200 << QByteArray(R"({"success":false,"message_key":"job_not_found"})")
            << "production:job_not_found";
        // The status outweighs the body: a 500 is a refusal even when success is true.
        QTest::newRow("GET 500 success true")
            << "lookup" << 500 << QByteArray(R"({"success":true})") << "production:prod_save_failed";
        // homeLists has a key of its own for a reply that is not an object, while a proper refusal
        // without a key, in the next row, still gets the general one.
        QTest::newRow("home lists list") << "home_lists" << 200 << QByteArray("[]") << "production:home_lists_failed";
        QTest::newRow("home lists keyless refusal")
            << "home_lists" << 200 << QByteArray(R"({"success":false})") << "production:prod_save_failed";
        QTest::newRow("GET HTML unchanged") << "lookup" << 502 << QByteArray("<html/>") << "http:2";
        QTest::newRow("POST list") << "complete_run" << 200 << QByteArray("[]") << "plain:system_connection_failed";
        QTest::newRow("POST refused") << "complete_run" << 409
                                      << QByteArray(R"({"success":true,"message_key":"prod_already_active"})")
                                      << "production:prod_already_active";
        QTest::newRow("POST empty body unchanged") << "complete_run" << 200 << QByteArray() << "http:2";
        // The server saved the run but could not refresh the data. startRun reports this as an
        // error of its own, and the next row shows a successful reply with unreadable permissions
        // ending in the same key.
        QTest::newRow("start refresh failed")
            << "start_run" << 200 << QByteArray(R"({"success":true,"refresh_failed":true})")
            << "production:setup_refresh_failed";
        QTest::newRow("start unreadable") << "start_run" << 200 << QByteArray(R"({"success":true,"permissions":[]})")
                                          << "production:setup_refresh_failed";
        // The same body as for the unreadable start, but completeRun lets the
        // std::invalid_argument through instead of turning it into a production error.
        QTest::newRow("complete unreadable")
            << "complete_run" << 200 << QByteArray(R"({"success":true,"permissions":[]})") << "type";
        QTest::newRow("reply without payload") << "delete_abnormal" << 200 << QByteArray(R"({"success":true})") << "ok";
        QTest::newRow("overdue runs not a list")
            << "overdue_active" << 200 << QByteArray(R"({"success":true,"runs":"x"})") << "type";
    }
    void replies()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The rows mix GET and POST operations, so this one registration has to answer both.
        server.on("", kProductionApiPath, jsonReply(status, body));
        QCOMPARE(outcomeOf(operation, ProductionApi(QStringLiteral("S=1"), QStringLiteral("zh-TW"))), outcome);
    }

    // The three reads report a time-out as a production error, each with the key it also uses for
    // other failures; startRun lets the HttpException out as it is, so its caller can still see
    // that it was a time-out.
    void timeLimits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("home lists") << "home_lists" << 20000 << "production:home_lists_failed";
        QTest::newRow("lookup") << "lookup" << 12000 << "production:prod_save_failed";
        QTest::newRow("overdue") << "overdue_active" << 10000 << "production:prod_save_failed";
        QTest::newRow("start run") << "start_run" << 12000 << "http:0";
    }
    void timeLimits()
    {
        QFETCH(QString, operation);
        QFETCH(int, limitMs);
        QFETCH(QString, outcome);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("", kProductionApiPath);
        ScopedTimeLimitCut::silence(server, "", kProductionApiPath);
        const ProductionApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        // Kept outside the lambda because the lambda rethrows any failure as a time-out. Without
        // the last comparison, a wrong error such as "type" would pass as the expected one.
        QString seen;
        const QString problem = ScopedTimeLimitCut::checkTimesOutAt(std::chrono::milliseconds(limitMs), [&] {
            seen = outcomeOf(operation, api);
            // The check wants the HTTP time-out, which the reads turn into their own error.
            if (seen != QLatin1String("ok")) {
                throw HttpException(HttpException::Kind::Timeout, seen);
            }
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(seen, outcome);
    }

    // The charset named in the content type decides how the bytes are read, and UTF-8 is used when
    // none is named. Bytes that do not fit the charset fail the read; they are not replaced by a
    // substitute character.
    void charset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name"); // empty: the read fails unchanged
        const QByteArray utf8 = QStringLiteral(R"({"success":true,"job":{"current_process":"攻牙"}})").toUtf8();
        QTest::newRow("no charset") << QByteArray("application/json") << utf8 << QStringLiteral(u"攻牙");
        QTest::newRow("UTF-8 named") << QByteArray("application/json; charset=UTF-8") << utf8
                                     << QStringLiteral(u"攻牙");
        // The byte E9 is é in Latin-1, so the four bytes of the name must come out as "café".
        QTest::newRow("Latin-1 named") << QByteArray("application/json; charset=ISO-8859-1")
                                       << QByteArray("{\"success\":true,\"job\":{\"current_process\":\"caf\xE9\"}}")
                                       << QStringLiteral(u"café");
        // In UTF-8, E9 opens a sequence of three bytes, but the closing quote follows it, so the
        // text is malformed.
        QTest::newRow("malformed UTF-8") << QByteArray("application/json")
                                         << QByteArray("{\"success\":true,\"job\":{\"current_process\":\"\xE9\"}}")
                                         << QString();
        // The same bytes as in the first row, yet the Chinese characters use bytes above 7F, which
        // ASCII does not have.
        QTest::newRow("not ASCII") << QByteArray("application/json; charset=us-ascii") << utf8 << QString();
    }
    void charset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // Built by hand because the tests above use a helper that takes no content type, and here
        // the header is what varies.
        FakeServer::Response reply;
        reply.headers = {{"Content-Type", contentType}};
        reply.body = body;
        server.on("GET", kProductionApiPath, reply);
        const ProductionApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        if (name.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(api.lookup(QStringLiteral("C1"))));
        } else {
            QCOMPARE(awaitTask(api.lookup(QStringLiteral("C1"))).job.currentProcess, name);
        }
    }

    // Moves the clock between calls so that a wrong stamp would show: the read at 1766000000 is
    // recorded, while the write and the refused read, both at 1766000100, must leave that value
    // alone.
    void onlyReadsStampTheLastReply()
    {
        using namespace std::chrono;
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("", kProductionApiPath, FakeServer::Response::json(kPayload));
        const ProductionApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        // Dereferences the stamp without a check, so a successful read has to come before the
        // first use.
        const auto stampedAt = [] { return lastApiSuccessAt()->taipei.toSecsSinceEpoch(); };
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(seconds(1766000000))));
        awaitTask(api.lookup(QStringLiteral("C1")));
        QCOMPARE(stampedAt(), 1766000000);
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(seconds(1766000100))));
        awaitTask(api.completeRun(productionGate(QStringLiteral("C1")), 9, 1, ngQty(0)));
        QCOMPARE(stampedAt(), 1766000000);
        // Replaces the earlier answer for the same path; from here on the server refuses the read.
        server.on("", kProductionApiPath, jsonReply(404, R"({"success":false})"));
        QCOMPARE(outcomeOf("lookup", api), QStringLiteral("production:prod_save_failed"));
        QCOMPARE(stampedAt(), 1766000000);
        // The clock is shared by the process, so the fixed one must not stay behind for later
        // tests.
        Clock::install(nullptr);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file; its
// slots are found through that generated code.
TOVRA_TEST(ProductionApiTest)
#include "production_api_test.moc"

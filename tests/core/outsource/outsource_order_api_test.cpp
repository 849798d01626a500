/*
 * Checks the client of the outsourcing orders against a fake server: what its requests look like
 * byte by byte, how replies become results or errors, how long the calls wait and which text a
 * screen shows for a failure. Calls are passed around as OutsourceCall values, so one test body
 * can serve several API methods. Tests that talk to the server follow one path: start it, point
 * the base URL at it, set the answer, make the call and look at the result or at the recorded
 * request.
 */
#include "core/l10n/app_text.h"
#include "core/outsource/outsource_order_api.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <functional>

using OutsourceCall = std::function<void(const OutsourceOrderApi&)>;
// Makes the type known to Qt's meta-type system, which test data columns and QFETCH go through.
// The macro specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(OutsourceCall)

namespace {

// Reads and writes share this one path; the action in the query or in the body tells them apart.
const QString kPath = QStringLiteral("/api/outsource_order_api.php");

// requestsHaveTheirShape expects the default cookie in its header check, so the two texts have to
// change together.
OutsourceOrderApi client(const QString& cookie = QStringLiteral("PHPSESSID=abc"))
{
    return OutsourceOrderApi(cookie);
}

// One read and one write, used wherever a rule has to hold for both kinds of call.
const OutsourceCall kLoad([](const OutsourceOrderApi& api) { awaitTask(api.load()); });
// The id 9 shows up again in the body expected by the "delete history" row.
const OutsourceCall kDeleteHistory([](const OutsourceOrderApi& api) { awaitTask(api.deleteHistory(9)); });

} // namespace

class OutsourceOrderApiTest : public QObject {
    Q_OBJECT

private slots:
    void requestsHaveTheirShape_data()
    {
        QTest::addColumn<OutsourceCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        // A read names its action in the query and has no body; the writes below do the reverse.
        QTest::newRow("list") << kLoad << QByteArray("GET") << QByteArray("action=list") << QByteArray();
        QTest::newRow("history") << OutsourceCall([](const OutsourceOrderApi& api) { awaitTask(api.loadHistory()); })
                                 << QByteArray("GET") << QByteArray("action=history") << QByteArray();
        // The ids are neither rising nor falling, so sorting them either way would change the
        // body.
        QTest::newRow("delete pending, ids in the caller's order") << OutsourceCall([](const OutsourceOrderApi& api) {
            awaitTask(api.deletePending({3, 1, 2}));
        }) << QByteArray("POST") << QByteArray() << QByteArray(R"({"action":"delete_pending","item_ids":[3,1,2]})");
        // The vendor keeps the blanks around it: " V " has to reach the server untrimmed.
        QTest::newRow("mark printed, texts unchanged")
            << OutsourceCall([](const OutsourceOrderApi& api) {
                   awaitTask(api.markPrinted({5}, QStringLiteral(" V "), QStringLiteral("2026-12-01"),
                                             QStringLiteral("N1"), QStringLiteral("2026-12-08"), QStringLiteral("林"),
                                             QStringLiteral("r")));
               })
            << QByteArray("POST") << QByteArray()
            << QByteArray(R"({"action":"mark_printed","item_ids":[5],"vendor_name":" V ","process_date":"2026-12-01",)"
                          R"("order_no":"N1","due_date":"2026-12-08","handler_name":"林","remarks":"r"})");
        QTest::newRow("mark labels printed")
            << OutsourceCall([](const OutsourceOrderApi& api) { awaitTask(api.markLabelsPrinted(7)); })
            << QByteArray("POST") << QByteArray() << QByteArray(R"({"action":"mark_labels_printed","order_id":7})");
        // The id and the quantity go out as JSON numbers, the other fields as texts.
        QTest::newRow("update item")
            << OutsourceCall([](const OutsourceOrderApi& api) {
                   awaitTask(api.updateItem(4, QStringLiteral("V"), QStringLiteral("S"), 12, QStringLiteral("PCS"),
                                            QStringLiteral("n")));
               })
            << QByteArray("POST") << QByteArray()
            << QByteArray(R"({"action":"update_item","id":4,"vendor_name":"V","product_spec":"S","quantity":12,)"
                          R"("unit":"PCS","item_note":"n"})");
        QTest::newRow("delete history") << kDeleteHistory << QByteArray("POST") << QByteArray()
                                        << QByteArray(R"({"action":"delete_history","order_id":9})");
    }
    void requestsHaveTheirShape()
    {
        QFETCH(OutsourceCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The bare success is enough for each of the calls in the rows. The lists and the order id
        // that are missing do not make them fail.
        server.on("", kPath, FakeServer::Response::json(R"({"success":true})"));
        call(client());
        // One call makes one request; this also makes sure that there is a first one to look at.
        QCOMPARE(server.requests().size(), 1);
        const FakeServer::Request& request = server.requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.rawQuery, query);
        // Compared as bytes, not as JSON, so the order of the members and the lack of blanks
        // between them are part of what is checked.
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // Expected for the reads as well, although they send no body.
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        // No language is sent in either place, so the server cannot choose one for its messages
        // from the request.
        QVERIFY(!request.rawQuery.contains("lang") && !request.body.contains("\"lang\""));
    }

    void cookieIsLeftOutOnlyWhenBlank_data()
    {
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("sent");
        QTest::newRow("blanks") << "   " << false;
        // Has the same outcome as blanks alone: no Cookie header at all, not one with an empty
        // value.
        QTest::newRow("empty") << "" << false;
        // Sent as it is; the reading side of HTTP drops the blanks around a header's value.
        QTest::newRow("blanks around") << " a=b " << true;
    }
    void cookieIsLeftOutOnlyWhenBlank()
    {
        QFETCH(QString, cookie);
        QFETCH(bool, sent);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("", kPath, FakeServer::Response::json(R"({"success":true})"));
        // A read and then a write, as the rule for the cookie has to hold for both.
        awaitTask(client(cookie).load());
        awaitTask(client(cookie).deleteHistory(1));
        for (const FakeServer::Request& request : server.requests()) {
            QCOMPARE(request.hasHeader("Cookie"), sent);
            if (sent) {
                // " a=b " is expected back as "a=b", with the blanks gone from its ends.
                QCOMPARE(request.header("Cookie"), cookie.trimmed().toUtf8());
            }
        }
    }

    void replyCheck_data()
    {
        QTest::addColumn<OutsourceCall>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A success needs a mark of its own, as this column otherwise holds the text of the error.
        QTest::addColumn<QString>("failure"); // "-" for success
        const QString loadFailed = QStringLiteral("outsource_order_load_failed");
        // Builds the ten rows below once for the read and once for the write, twenty in total.
        // Both share the expected text, so even a failed delete falls back to the key of the load
        // failure.
        for (const auto& [name, call] : {std::pair{"read", kLoad}, std::pair{"write", kDeleteHistory}}) {
            // Returns the new row, so that the values can be streamed into it as with newRow. The
            // name comes out as, for example, "read: HTML page".
            const auto row = [&](const char* what) -> QTestData& { return QTest::addRow("%s: %s", name, what); };
            // The status need not be 200 exactly: 201 is accepted too.
            row("201 with success true") << call << 201 << QByteArray(R"({"success":true})") << "-";
            // Just the JSON value true counts as success. The text "true" is a refusal, and the
            // message sent with it becomes the error.
            row("success as a text") << call << 200 << QByteArray(R"({"success":"true","message":"m1"})") << "m1";
            // The number 1 is no success either.
            row("success 1") << call << 200 << QByteArray(R"({"success":1,"message":"m2"})") << "m2";
            // The status outweighs the body. As there is no message in it, the fallback key is
            // used.
            row("500 with success true") << call << 500 << QByteArray(R"({"success":true})") << loadFailed;
            // A number as the message is not dropped but turned into its text, "42".
            row("message a number") << call << 200 << QByteArray(R"({"success":false,"message":42})") << "42";
            row("message_key never read")
                << call << 200 << QByteArray(R"({"success":false,"message_key":"k","message":"m"})") << "m";
            // The message_key is there but is not used in place of the missing message.
            row("no message") << call << 200 << QByteArray(R"({"success":false,"message_key":"k"})") << loadFailed;
            row("HTML page") << call << 200 << QByteArray("<html>error</html>") << loadFailed;
            // Valid JSON, but not an object, so it is handled like the HTML page.
            row("JSON list") << call << 200 << QByteArray("[1]") << loadFailed;
            // The success flag itself is intact; the byte 0xff in another member is enough to make
            // the whole body unreadable.
            row("broken UTF-8") << call << 200 << QByteArray("{\"success\":true,\"m\":\"\xff\"}") << loadFailed;
        }
    }
    void replyCheck()
    {
        QFETCH(OutsourceCall, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("", kPath, FakeServer::Response::json(body, status));
        // Both ways out are checked. A call that returns is right only in a row marked "-", and
        // one that throws must carry the text of its row.
        try {
            call(client());
            QCOMPARE(QStringLiteral("-"), failure);
        } catch (const OutsourceOrderError& error) {
            QCOMPARE(error.message(), failure);
            // The text form is the message with "Exception: " in front. outsourceFailureText has
            // to take that prefix off again, as the last test shows.
            QCOMPARE(error.textForm(), QStringLiteral("Exception: ") + failure);
        }
    }

    void listIsRead()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The fixture mixes good values with wrong types: a number sent as text, a null, a missing
        // unit, an entry that is no object and a vendor that is a number. The read has to go
        // through all the same.
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":true,"items":[
            {"id":"007","control_no":" C1 ","drawing_no":"D1","process_code":"C30","process_name":"電鍍",
             "vendor_name":"","product_spec":"S","quantity":12,"source_quantity":"20","due_date":"2026-12-01",
             "item_note":null,"process_batch_id":3},
            "skipped",
            {"id":7.5,"quantity":"12.0","unit":""}],
            "vendors":[" B ","A","","B",7],"current_user_name":"林美玲","can_delete_order":true})"));
        const OutsourceOrderListResult result = awaitTask(client().load());
        // The text "skipped" among the items is passed over; the two objects stay.
        QCOMPARE(result.items.size(), std::size_t(2));
        const OutsourceOrderItem& first = result.items[0];
        // The text "007" is read as the number 7.
        QCOMPARE(first.id, 7LL);
        // The blanks around a control number are kept, unlike those around a vendor name.
        QCOMPARE(first.controlNo, QStringLiteral(" C1 "));
        QCOMPARE(first.processName, QStringLiteral("電鍍"));
        QCOMPARE(first.quantity, 12LL);
        QCOMPARE(first.sourceQuantity, 20LL);
        // The first item has no unit at all and gets the default. The second sends an empty one,
        // which stays empty.
        QCOMPARE(first.unit, QStringLiteral("PCS"));
        QCOMPARE(first.itemNote, QString());
        // 7.5 is not a whole number, so the id becomes 0, and the item is kept.
        QCOMPARE(result.items[1].id, 0LL);
        // "12.0" is not read as 12: a text has to be a plain integer.
        QCOMPARE(result.items[1].quantity, 0LL);
        QCOMPARE(result.items[1].unit, QString());
        // From " B ", "A", "", "B" and 7: blanks are trimmed, the empty name is dropped, the
        // second B is merged and the number becomes text. The list is sorted, and a digit comes
        // before the letters.
        QCOMPARE(result.vendors, QStringList({"7", "A", "B"}));
        QCOMPARE(result.currentUserName, QStringLiteral("林美玲"));
        QVERIFY(result.canDeleteOrder);
    }

    void canDeleteOrderOnlyForTheLiteralTrue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("1") << QByteArray("1");
        QTest::newRow("text 1") << QByteArray(R"("1")");
        QTest::newRow("text true") << QByteArray(R"("true")");
        // What is sent is the member with the value null.
        QTest::newRow("missing") << QByteArray("null");
    }
    void canDeleteOrderOnlyForTheLiteralTrue()
    {
        QFETCH(QByteArray, value);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The value is put into the text as it stands, so the rows that mean a JSON text bring
        // their own quotes.
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":true,"can_delete_order":)" + value + "}"));
        const OutsourceOrderListResult result = awaitTask(client().load());
        QVERIFY(!result.canDeleteOrder);
        // The reply has no items and no vendors. Both read as empty lists, without an error.
        QVERIFY(result.items.empty() && result.vendors.isEmpty());
    }

    void historyIsRead()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The first entry is a text and is passed over, while the last is an object whose id is no
        // number and is kept.
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":true,"orders":["t",
            {"id":3,"vendor_name":"V","process_name":"電鍍","process_date":"2026-12-01","order_no":"N",
             "status":"awaiting_return","line_count":"2","drawing_numbers":[" x ","",5],"control_numbers":null,
             "items":[{"id":1},3]},
            {"id":"x"}]})"));
        const std::vector<OutsourceOrderHistory> orders = awaitTask(client().loadHistory());
        QCOMPARE(orders.size(), std::size_t(2));
        QCOMPARE(orders[0].id, 3LL);
        // The count is sent as the text "2", which does not match the single item kept below: it
        // is taken from the reply and not counted.
        QCOMPARE(orders[0].lineCount, 2LL);
        // Trimmed, with the empty entry dropped and 5 turned into text. The order stays as sent; a
        // sorted list, like that of the vendors, would have 5 first.
        QCOMPARE(orders[0].drawingNumbers, QStringList({"x", "5"}));
        // A null in place of a list reads as an empty one, where another type fails the read.
        QVERIFY(orders[0].controlNumbers.isEmpty());
        // The number 3 beside the object is passed over.
        QCOMPARE(orders[0].items.size(), std::size_t(1));
        // The id "x" is read as 0, and the order still counts.
        QCOMPARE(orders[1].id, 0LL);
        QVERIFY(orders[1].items.empty());
    }

    void aListThatIsNoListFailsTheRead_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QByteArray>("body");
        // An object is no list even when it is empty. Taking it for one would show an empty screen
        // for a reply that has the wrong shape.
        QTest::newRow("items") << false << QByteArray(R"({"success":true,"items":{}})");
        QTest::newRow("vendors") << false << QByteArray(R"({"success":true,"vendors":"A"})");
        QTest::newRow("orders") << true << QByteArray(R"({"success":true,"orders":{}})");
        // The check reaches into the orders too: one wrong list inside an order fails the whole
        // history.
        QTest::newRow("drawing numbers") << true
                                         << QByteArray(R"({"success":true,"orders":[{"drawing_numbers":"x"}]})");
        QTest::newRow("control numbers") << true << QByteArray(R"({"success":true,"orders":[{"control_numbers":1}]})");
        QTest::newRow("order items") << true << QByteArray(R"({"success":true,"orders":[{"items":"x"}]})");
    }
    void aListThatIsNoListFailsTheRead()
    {
        QFETCH(bool, history);
        QFETCH(QByteArray, body);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(body));
        if (history) {
            // The reply says success, so this is no refusal by the server, and another exception
            // type than OutsourceOrderError is expected.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(client().loadHistory()));
        } else {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(client().load()));
        }
    }

    void markPrintedReadsTheNewOrderId_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<long long>("orderId");
        QTest::newRow("number") << QByteArray(R"({"success":true,"order_id":41})") << 41LL;
        // An id sent as text is read like a number, as in the lists.
        QTest::newRow("text") << QByteArray(R"({"success":true,"order_id":"42"})") << 42LL;
        // The write went through, so a missing id gives 0 and no error.
        QTest::newRow("missing") << QByteArray(R"({"success":true})") << 0LL;
        // "4x" is not cut down to the 4 it starts with.
        QTest::newRow("no integer") << QByteArray(R"({"success":true,"order_id":"4x"})") << 0LL;
    }
    void markPrintedReadsTheNewOrderId()
    {
        QFETCH(QByteArray, body);
        QFETCH(long long, orderId);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(body));
        // The empty braces stand for empty texts; the returned id depends on the reply alone.
        QCOMPARE(awaitTask(client().markPrinted({1}, {}, {}, {}, {}, {}, {})), orderId);
    }

    void timeLimitsAreTheirOwn()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // Covers the calls below until the end of the test, so that none of them has to wait out
        // its full limit of 15 to 30 seconds.
        ScopedTimeLimitCut divisor("", kPath);
        // The server gives no answer on this path, so a call can end only by its time limit.
        ScopedTimeLimitCut::silence(server, "", kPath);
        const OutsourceOrderApi api = client();
        // Pairs a limit with the call that should use it. Calls with equal limits cannot be told
        // apart here: a load that took the history limit would still pass.
        const QList<std::pair<std::chrono::milliseconds, std::function<void()>>> calls{
            {OutsourceOrderApi::kLoadLimit, [&] { awaitTask(api.load()); }},
            {OutsourceOrderApi::kHistoryLimit, [&] { awaitTask(api.loadHistory()); }},
            {OutsourceOrderApi::kDeletePendingLimit, [&] { awaitTask(api.deletePending({1})); }},
            {OutsourceOrderApi::kMarkPrintedLimit, [&] { awaitTask(api.markPrinted({1}, {}, {}, {}, {}, {}, {})); }},
            {OutsourceOrderApi::kMarkLabelsPrintedLimit, [&] { awaitTask(api.markLabelsPrinted(1)); }},
            {OutsourceOrderApi::kUpdateItemLimit, [&] { awaitTask(api.updateItem(1, {}, {}, 1, {}, {})); }},
            {OutsourceOrderApi::kDeleteHistoryLimit, [&] { awaitTask(api.deleteHistory(1)); }},
        };
        // Pins the numbers themselves. The loop below measures a call against the same constant
        // the client uses, so a changed constant would pass there unnoticed.
        QCOMPARE(QList<long long>({15, 15, 15, 20, 30, 15, 15}),
                 QList<long long>(
                     {OutsourceOrderApi::kLoadLimit.count(), OutsourceOrderApi::kHistoryLimit.count(),
                      OutsourceOrderApi::kDeletePendingLimit.count(), OutsourceOrderApi::kMarkPrintedLimit.count(),
                      OutsourceOrderApi::kMarkLabelsPrintedLimit.count(), OutsourceOrderApi::kUpdateItemLimit.count(),
                      OutsourceOrderApi::kDeleteHistoryLimit.count()}));
        for (const auto& [limit, call] : calls) {
            // An empty text means that the call timed out at its limit; otherwise the text says
            // what was wrong, and it becomes the message of the failed check.
            const QString pinned = ScopedTimeLimitCut::checkTimesOutAt(limit, call);
            QVERIFY2(pinned.isEmpty(), qPrintable(pinned));
        }
    }

    // What the screens show: the first "Exception: " removed, then translated.
    void failuresShowAsTheirTranslatedText_data()
    {
        // Picks the exception made below: 0 an OutsourceOrderError, 1 an HttpException for a lost
        // connection, 2 a JsonShapeError, 3 an HttpException for a bad body and 4 a plain
        // runtime_error.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fixed key") << 0 << "outsource_order_load_failed" << QStringLiteral("委外加工單載入失敗");
        QTest::newRow("server key") << 0 << "outsource_order_delete_no_permission"
                                    << QStringLiteral("沒有刪除委外加工單的權限");
        // A text that is no known key comes out unchanged.
        QTest::newRow("plain text") << 0 << "廠商不存在" << QStringLiteral("廠商不存在");
        // The error's text form is "Exception: Exception: x". Taking off one prefix leaves
        // "Exception: x", where removing them all would leave "x".
        QTest::newRow("only the first prefix goes") << 0 << "Exception: x" << QStringLiteral("Exception: x");
        // The message is left empty because the branch for kind 1 makes its own errors.
        QTest::newRow("time-out") << 1 << "" << QStringLiteral("NAS 伺服器無法連線");
        // An unreadable reply shows the load failure, never the internal text of what went wrong.
        QTest::newRow("malformed reply") << 2 << "outsource order list: vendors is not a list"
                                         << QStringLiteral("委外加工單載入失敗");
        // An HttpException like the time-out, but here the server was reached, so its kind leads
        // to the text of the load failure and not to that of a lost connection.
        QTest::newRow("body cut off") << 3 << "reply body cut off" << QStringLiteral("委外加工單載入失敗");
        // Other failures (a printer's, a document's) say what happened in their own words.
        QTest::newRow("other failure") << 4 << "paper jam" << QStringLiteral("paper jam");
    }
    void failuresShowAsTheirTranslatedText()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Drops the texts an earlier test may have loaded, so the expected ones do not depend on
        // the order of the tests.
        AppText::clear();
        if (kind == 1) {
            // A time-out and a refused connection have to show the same text, so this row checks
            // both and returns before the general case.
            QCOMPARE(outsourceFailureText(HttpException(HttpException::Kind::Timeout, QStringLiteral("late"))), shown);
            QCOMPARE(outsourceFailureText(HttpException(HttpException::Kind::Connection, QStringLiteral("refused"))),
                     shown);
            return;
        }
        // The last branch takes what is left, which in these rows is kind 4.
        const QString text = kind == 0 ? outsourceFailureText(OutsourceOrderError(message))
            : kind == 2                ? outsourceFailureText(JsonShapeError(message.toStdString()))
            : kind == 3                ? outsourceFailureText(HttpException(HttpException::Kind::BadBody, message))
                                       : outsourceFailureText(std::runtime_error(message.toStdString()));
        QCOMPARE(text, shown);
    }
};

TOVRA_TEST(OutsourceOrderApiTest)
#include "outsource_order_api_test.moc"

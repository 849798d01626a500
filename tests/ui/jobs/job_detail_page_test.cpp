/*
 * Drives the job detail page against a scripted local server and checks what it requests, builds,
 * shows and keeps across reloads. Most tests follow one path: script the server's reply, open the
 * page, wait until it has loaded, then read its labels, cards and buttons, often after a second
 * reply and a refresh. The reply must be scripted before the page opens or refreshes, since the
 * request goes out at once. Large generated orders check that cards are built lazily and a few per
 * turn of the event loop. The NG ledger and the text cache outlive a single test, so the tests
 * that depend on them reset them first.
 */
#include "core/exception/order_ng_ledger.h"
#include "core/jobs/job_process_entry.h"
#include "core/net/requests_in_flight.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/fill_probe.h"
#include "support_ui/screenshot.h"
#include "ui/jobs/job_detail_batch_card.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/jobs/job_detail_scene.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include "dev_server.h"
#include "large_order.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// Builds a successful reply around the given process list. The argument is pasted in unescaped, so
// it must be a complete JSON value: orderOf("[]") ends in "processes":[]}, while a broken fragment
// makes the whole reply unreadable.
QByteArray orderOf(const char* processes)
{
    // The line break inside the raw string becomes part of the reply; it falls between two JSON
    // members, where white space has no meaning.
    return QByteArray(R"({"success":true,"job":{"control_no":"C1","drawing_no":"D-1","quantity":100,
        "current_process":"車削","current_process_code":"P1","status":"生產中"},"processes":)")
        + processes + "}";
}

// The generated 30 x 200 order as a successful reply.
QByteArray largeOrderReply()
{
    // The arguments are the control number, the number of processes and the number of batches in
    // the whole order, not per process.
    devserver::Json order = devserver::largeJobOrder("C1", 30, 200);
    // The page accepts a reply only when success is the boolean true, so it has to be set on the
    // generated order before it is sent.
    order["success"] = true;
    return QByteArray::fromStdString(order.dump());
}

// None of the three has a status_code or a batch, so no work has reached any of them. The exact
// spelling of the status member matters: laterCardsStayLockedUntilWorkReachesThem searches for it
// in order to finish the first process.
const char* kThreePlainProcesses = R"([
    {"id":1,"process_order":1,"process_name":"車削","process_code":"P1","status":"未開始","batches":[]},
    {"id":2,"process_order":2,"process_name":"攻牙","process_code":"P2","status":"未開始","batches":[]},
    {"id":3,"process_order":3,"process_name":"包裝","process_code":"P3","status":"未開始","batches":[]}])";

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its columns with QFETCH by name and exact
// type. Most tests make their own DetailScene, so scripted replies and request counts start afresh
// for each row.
class JobDetailPageTest : public QObject {
    Q_OBJECT
private slots:
    // The control number is made of characters that would break a query if sent bare: a plus may
    // be read as a space, an ampersand would end the value, and a hash would start a fragment.
    void requestIsAHeaderlessGetWithControlNoThenLang()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf("[]")));
        scene.open(QStringLiteral("A+B&C#1 中"));
        QVERIFY(scene.waitLoaded());

        // The count is checked before first() is used, because first() on an empty list is
        // undefined.
        const auto requests = scene.server.requestsTo(kJobDetailApiPath);
        QCOMPARE(requests.size(), 1);
        const FakeServer::Request& request = requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        // Compares the bytes on the wire, so both the escaping and the order of the two parameters
        // are fixed. The space becomes %20, not a plus, and 中 becomes its three UTF-8 bytes, E4 B8
        // AD.
        QCOMPARE(request.rawQuery, QByteArray("control_no=A%2BB%26C%231%20%E4%B8%AD&lang=zh-TW"));
        // The decoded value must be the original text again, which shows that nothing was escaped
        // twice.
        QCOMPARE(request.query.first().second, QStringLiteral("A+B&C#1 中"));
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(!request.hasHeader("Accept"));
    }

    // Each row pairs a reply with the key the page keeps and the line it shows. The two differ
    // when the key has a text, as with job_not_found; a key without one, such as job_locked, is
    // shown as it is.
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorKey");
        QTest::addColumn<QString>("errorLine");
        // The body claims success, but the status is looked at first: a 404 is an error whatever
        // the body says.
        QTest::newRow("404") << 404 << QByteArray(R"({"success":true,"job":{}})") << "HTTP 404"
                             << "HTTP 404";
        QTest::newRow("refusal without key") << 200 << QByteArray(R"({"success":false,"message":"nope"})")
                                             << "job_not_found" << QStringLiteral("找不到製令");
        // An empty key is still a key: it is kept as sent and leaves the error line empty. Only a
        // missing or null key falls back to job_not_found, as the rows before and after this one
        // show.
        QTest::newRow("refusal with empty key") << 200 << QByteArray(R"({"success":false,"message_key":""})") << ""
                                                << "";
        QTest::newRow("refusal with null key") << 200 << QByteArray(R"({"success":false,"message_key":null})")
                                               << "job_not_found" << QStringLiteral("找不到製令");
        QTest::newRow("refusal with server key")
            << 200 << QByteArray(R"({"success":false,"message_key":"job_locked"})") << "job_locked"
            << "job_locked";
        // The number 1 does not count as true. The reply is readable, so this is a refusal rather
        // than a connection failure.
        QTest::newRow("success 1 is a refusal")
            << 200 << QByteArray(R"({"success":1,"job":{}})") << "job_not_found" << QStringLiteral("找不到製令");
        // From here on the replies cannot be read as an order: a list in place of the job map, a
        // text in place of the process list, or no JSON at all. They share one key, so the user
        // sees the same line for each.
        QTest::newRow("no job map") << 200 << QByteArray(R"({"success":true,"job":[]})") << "system_connection_failed"
                                    << QStringLiteral(u"系統連線失敗");
        // A wrong type fails the whole reply, whereas a missing process list is accepted, as
        // replyWithoutProcessesShowsNoCards shows.
        QTest::newRow("processes not a list") << 200 << QByteArray(R"({"success":true,"job":{},"processes":"x"})")
                                              << "system_connection_failed" << QStringLiteral(u"系統連線失敗");
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "system_connection_failed"
                                  << QStringLiteral(u"系統連線失敗");
    }
    // Opens the page as admin, the role that sees the edit and close buttons of a readable order.
    // A hidden button here is therefore due to the failed load and not to missing rights.
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, errorKey);
        QFETCH(QString, errorLine);
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(body, status));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        QCOMPARE(JobDetailPageProbe(scene.page).errorKey(), errorKey);
        // The leading :: is needed because QFETCH declared a local errorLine, which hides the
        // helper function of that name.
        QCOMPARE(::errorLine(scene.page), errorLine);
        // An order that could not be read offers nothing to act on, whatever the user may do.
        for (const char* action : {"editJobContentButton", "forceCloseButton", "undoForceCloseButton"}) {
            // findChild also finds hidden widgets. The button must exist and be hidden; without
            // the check for null, a renamed button would crash the test on the next step.
            auto* button = scene.page->findChild<QPushButton*>(QLatin1String(action));
            QVERIFY(button);
            QVERIFY2(!button->isVisible(), action);
        }
    }

    // Megabytes of server text once froze the screen for seconds and widened it past the window.
    void hugeServerTextsAreCutBeforeLayout_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("label");
        // 5,242,880 letters without a space, so word wrapping has no place to break the line and
        // an uncut label would grow as wide as its text.
        const QByteArray huge(5 * 1024 * 1024, 'k');
        QTest::newRow("refusal key") << "{\"success\":false,\"message_key\":\"" + huge + "\"}"
                                     << QStringLiteral("errorLine");
        const QByteArray process = "[{\"id\":1,\"process_order\":1,\"process_name\":\"" + huge
            + "\",\"process_code\":\"P1\",\"status\":\"S\",\"batches\":[]}]";
        // orderOf copies the text into its result, so the pointer into process has to stay valid
        // only for the duration of the call.
        QTest::newRow("process name") << orderOf(process.constData()) << QStringLiteral("processTitle");
    }
    // The label must hold exactly kShownTextLimit characters. A smaller count would mean that text
    // was lost for no reason, a larger one that the cut came too late or not at all.
    void hugeServerTextsAreCutBeforeLayout()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, label);
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(body));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        const QList<QLabel*> labels = shown<QLabel>(scene.page, label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text().size(), kShownTextLimit);
        // A label's minimum width can push its window wider. The window must still have the size
        // it was opened with, and the label must fit into it.
        QCOMPARE(scene.navigator.size(), QSize(1280, 720));
        QVERIFY(labels.first()->width() <= scene.navigator.width());
    }

    // A reply may leave the process list out altogether: the page then shows the order's own
    // lines, no cards and no error.
    void replyWithoutProcessesShowsNoCards()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath,
                        FakeServer::Response::json(R"({"success":true,"job":{"quantity":100.0}})"));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        QVERIFY(JobDetailPageProbe(scene.page).errorKey().isEmpty());
        QVERIFY(shownCards(scene.page).isEmpty());
        // The quantity is shown as it was sent: 100.0 keeps its decimal and is not turned into
        // 100.
        QVERIFY(texts(scene.page, QStringLiteral("infoLine"))
                    .contains(appText("quantity") + QStringLiteral("：100.0 PCS")));
        // With no processes, index 0 is already past the end of the list, and the answer must be 0
        // rather than a read outside it.
        QCOMPARE(JobDetailPageProbe(scene.page).data().sourceQtyAt(0), 0LL);
    }

    // The replies are used up in order: the load on opening gets the good order, the refresh gets
    // the 500. The error line and the drawing number of the first reply must then stand on the
    // page together.
    void failedReloadKeepsTheLastGoodOrder()
    {
        DetailScene scene;
        scene.server.onSequence("GET", kJobDetailApiPath,
                                {FakeServer::Response::json(orderOf("[]")), FakeServer::Response::text("down", 500)});
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        JobDetailPageProbe(scene.page).refresh();
        QVERIFY(scene.waitLoaded());
        QCOMPARE(::errorLine(scene.page), QStringLiteral("HTTP 500"));
        QCOMPARE(texts(scene.page, QStringLiteral("drawingNo")), QStringList{QStringLiteral("D-1")});
    }

    void errorLineClearsWhenARefreshSucceeds_data()
    {
        QTest::addColumn<int>("failure"); // 0: HTTP 500, 1: refusal, 2: not JSON
        QTest::newRow("HTTP 500") << 0;
        QTest::newRow("refusal") << 1;
        QTest::newRow("not JSON") << 2;
    }
    // The reverse order of failedReloadKeepsTheLastGoodOrder: the first load fails, so there is no
    // earlier order to fall back on, and the refresh has to fill the page and remove the error.
    void errorLineClearsWhenARefreshSucceeds()
    {
        QFETCH(int, failure);
        // Row 0 keeps this value; the other two rows replace it below.
        FakeServer::Response failed = FakeServer::Response::text("down", 500);
        if (failure == 1) {
            failed = FakeServer::Response::json(R"({"success":false,"message_key":"job_locked"})");
        } else if (failure == 2) {
            failed = FakeServer::Response::text("<html>");
        }
        DetailScene scene;
        scene.server.onSequence("GET", kJobDetailApiPath, {failed, FakeServer::Response::json(orderOf("[]"))});
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        // The error must really have been shown first, or the later check for an empty line would
        // prove nothing.
        QVERIFY(!::errorLine(scene.page).isEmpty());
        JobDetailPageProbe(scene.page).refresh();
        QVERIFY(scene.waitLoaded());
        QCOMPARE(::errorLine(scene.page), QString());
        // The shown line and the stored key are checked separately, since an empty key and a
        // cleared line are not the same thing, and a leftover key would still mark the load as
        // failed.
        QVERIFY(JobDetailPageProbe(scene.page).errorKey().isEmpty());
        QCOMPARE(texts(scene.page, QStringLiteral("drawingNo")), QStringList{QStringLiteral("D-1")});
    }

    // A refresh asked for while another is running must join it or be dropped, not send a second
    // request.
    void quickRefreshesSendOneRequest()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf("[]")));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        // The slow reply is scripted only after the first load, so opening the page is answered at
        // once and just the refresh is held.
        FakeServer::Response slow = FakeServer::Response::json(orderOf("[]"));
        slow.held = true;
        scene.server.on("GET", kJobDetailApiPath, slow);
        JobDetailPageProbe probe(scene.page);
        probe.refresh();
        probe.refresh();
        QVERIFY(probe.loadInFlight());
        // Waits until the request has reached the server. Released earlier, there would be nothing
        // to let go and the reply would then be held with no one to release it.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QVERIFY(scene.waitLoaded());
        // One request came from opening the page and one from the two refreshes; a second refresh
        // request would make it 3.
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 2);
    }

    void refreshKeyReloadsOnlyTheShownPage()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf("[]")));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        // The scene's page pointer moves on to the page opened next, so the first page is
        // remembered here. A QPointer turns null if the page is deleted, instead of dangling.
        QPointer<JobDetailPage> lower = scene.page;
        scene.open(QStringLiteral("C2"));
        QVERIFY(scene.waitLoaded());
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 2);

        // Two detail pages in one window: F5 belongs to the one on top.
        scene.navigator.activateWindow();
        QTest::keyClick(scene.page, Qt::Key_F5);
        QVERIFY(scene.waitLoaded());
        const auto requests = scene.server.requestsTo(kJobDetailApiPath);
        QCOMPARE(requests.size(), 3);
        // The first query parameter is the control number, so this tells which of the two pages
        // sent the third request.
        QCOMPARE(requests.last().query.first().second, QStringLiteral("C2"));

        // With the upper page gone, the same key must work for the lower one. The requests then
        // read C1, C2, C2, C1.
        scene.navigator.pop(false);
        // Lets the events left by the pop run, so the lower page is the shown one when the key
        // arrives.
        QCoreApplication::processEvents();
        QTest::keyClick(lower, Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return scene.server.requestsTo(kJobDetailApiPath).size() == 4; }, 5000));
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).last().query.first().second, QStringLiteral("C1"));
    }

    // The page loads its texts before the order. When the texts fail, it must go on to the order
    // with what it has and must not report the failure as the order's error.
    void failedTextLoadStillLoadsTheOrder()
    {
        DetailScene scene;
        scene.server.on("", QStringLiteral("/api/language_api.php"), FakeServer::Response::text("down", 503));
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf("[]")));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        QCOMPARE(JobDetailPageProbe(scene.page).errorKey(), QString());
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 1);
        QCOMPARE(texts(scene.page, QStringLiteral("drawingNo")), QStringList{QStringLiteral("D-1")});
    }

    // A page left while its request runs: the late reply finds it gone, and nothing follows
    // from it (no order request after a late text load).
    void pageLeftWhileItsRequestRuns_data()
    {
        QTest::addColumn<bool>("duringTextLoad");
        QTest::newRow("during the text load") << true;
        QTest::newRow("during the order load") << false;
    }
    // The page is left at one of two points of its load: while it waits for its texts, or while it
    // waits for the order that is asked for after them.
    void pageLeftWhileItsRequestRuns()
    {
        QFETCH(bool, duringTextLoad);
        DetailScene scene;
        const QString textPath = QStringLiteral("/api/language_api.php");
        FakeServer::Response slowOrder = FakeServer::Response::json(orderOf(kThreePlainProcesses));
        slowOrder.held = true;
        // The order's reply is held in both rows. In the text row it is never asked for, which the
        // last check relies on.
        scene.server.on("GET", kJobDetailApiPath, slowOrder);
        if (duringTextLoad) {
            FakeServer::Response slowTexts = FakeServer::Response::json(R"({"status":"ok","translations":{}})");
            slowTexts.held = true;
            // The load's request is kept back; what the client asks after the reply is answered.
            scene.server.on("POST", textPath, slowTexts);
        }
        scene.open(QStringLiteral("C1"));
        const QString pending = duringTextLoad ? textPath : kJobDetailApiPath;
        QVERIFY(QTest::qWaitFor([&] { return !scene.server.requestsTo(pending).isEmpty(); }, 5000));
        // A request seen by the server is not yet a held reply; both have to be true before the
        // page is left, or the release below could come too early.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(JobDetailPageProbe(scene.page).loading());

        scene.navigator.pop(false);
        // The page must be deleted before the reply is let go, otherwise the reply would reach a
        // living page and the case would not be tested.
        QTRY_VERIFY(!scene.page);
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        QCOMPARE(scene.navigator.depth(), 1);
        // In the text row the order must not have been asked for at all. In the other row its
        // single request was sent before the page was left.
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), duringTextLoad ? 0 : 1);
    }

    // A detail opened before the station's record of NG writes of unknown outcome is back from
    // the store: its reply waits for the record, then judges a write kept from an earlier run by
    // the order's NG lists and names it; a kept write of another order is not judged. (Where the
    // lists are read is proven in core: a worker held here would also hold the painting.)
    void aDetailBeforeTheRecordIsBackJudgesWhatWasKept_data()
    {
        QTest::addColumn<QString>("keptOf");
        QTest::newRow("this order's entry") << QStringLiteral("C1");
        QTest::newRow("another order's entry") << QStringLiteral("C2");
    }
    // Two runs of the client are played in one test: the first loses track of a write and stores
    // it, the second opens the order before the store has answered.
    void aDetailBeforeTheRecordIsBackJudgesWhatWasKept()
    {
        QFETCH(QString, keptOf);
        const bool ofThisOrder = keptOf == QLatin1String("C1");
        const QString entry = QStringLiteral("刮傷 3 PCS");
        DetailScene scene;
        // The ledger is one object for the whole process, so it is restarted before the test, to
        // shed what earlier tests left, and again at the end for the tests that follow.
        OrderNgLedger& ledger = OrderNgLedger::instance();
        ledger.restartForTests();
        // Waits until the ledger has read its store, so the write below is added to a finished
        // record.
        awaitTask(ledger.restored());
        // The write is for option 5 and 3 pieces and names record 11. The reply below lists
        // records 11 and 12, both with option 5 and 3 pieces; 12 is the one the write does not
        // name, and the order's entry is then reported as settled with true.
        ledger.lost(NgOrder::production(keptOf),
                    LostNgWrite::added(NgAddition{{11}, std::nullopt, 5, QStringLiteral("刮傷"), 3}, entry));
        // The entry has to be in the store before the restart, since the second run learns of it
        // only from there.
        QTRY_VERIFY(scene.store.entries.contains(OrderNgLedger::kStoreKey));
        // The client started again, its store slow to answer.
        ledger.restartForTests();
        scene.store.holdReads();
        scene.server.on("GET", kJobDetailApiPath,
                        FakeServer::Response::json(R"({"success":true,"job":{"control_no":"C1","drawing_no":"D-1"},)"
                                                   R"("processes":[],"production":{"ng_records":[)"
                                                   R"({"id":11,"option_id":5,"quantity":3},)"
                                                   R"({"id":12,"option_id":5,"quantity":3}]}})"));
        scene.open(QStringLiteral("C1"));
        QTRY_COMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 1);
        // The server's answer has arrived in full by now, so a page that is still loading can only
        // be waiting for the record, not for the network.
        QTRY_COMPARE(requestsInFlight(), 0);
        QTest::qWait(50); // the reply waits for the record
        QVERIFY(JobDetailPageProbe(scene.page).loading());

        scene.store.releaseReads();
        QVERIFY(scene.waitLoaded());
        QCOMPARE(texts(scene.page, QStringLiteral("drawingNo")), QStringList{QStringLiteral("D-1")});
        // The entry is named to the user only when it belongs to the order on the screen. For the
        // other order the page must stay silent.
        if (ofThisOrder) {
            QTRY_VERIFY(scene.snacks.all().contains(ngEntrySettledText(true, entry)));
        } else {
            QVERIFY(scene.snacks.all().isEmpty());
        }
        // C1 has nothing open in either row: its own entry was judged, or there never was one.
        QVERIFY(!ledger.unknown(NgOrder::production(QStringLiteral("C1"))));
        // An entry kept for C2 stays unknown, because a reply about C1 says nothing of it.
        QCOMPARE(ledger.unknown(NgOrder::production(QStringLiteral("C2"))), !ofThisOrder);
        ledger.restartForTests();
    }

    // A card that opens below the fold scrolls into view: all of it, or its top when it is taller
    // than the view.
    void anOpenedCardComesIntoView()
    {
        DetailScene scene;
        // The window is made small so that the card's opened body does not fit below its header
        // without scrolling.
        scene.navigator.resize(900, 420);
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf(R"([
            {"id":1,"process_order":1,"process_name":"車削","process_code":"P1","status_code":"進行中",
             "batches":[{"batch_no":"1","status_code":"已完成","status":"已完成","planned_qty":10}]}])")));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = shownCards(scene.page).first();
        QScrollArea* scroll = nullptr;
        // Walks up from the card to the nearest scroll area that holds it. The cast gives null for
        // other widgets, so the loop ends at the first match or when the parents run out.
        for (QWidget* w = card->parentWidget(); w && !scroll; w = w->parentWidget()) {
            scroll = qobject_cast<QScrollArea*>(w);
        }
        QVERIFY(scroll);
        saveScreenshot(scene.navigator, QStringLiteral("job_detail_card_closed_900x420.png"));

        card->toggle();

        // Works in the viewport's coordinates, where 0 is the upper edge of what is seen. In a
        // viewport 400 high, a card 200 high at 100 ends at 299 and passes; one 600 high does not
        // fit, so it passes at 10 but not at 60. A card whose top is above the edge fails in
        // either case.
        const auto inView = [scroll, card] {
            const QRect shown(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
            return shown.top() >= 0 && (shown.bottom() < scroll->viewport()->height() || shown.top() < 40);
        };
        QVERIFY(card->isOpen());
        // Tried repeatedly, because the card's new height and the scrolling that follows need
        // further turns of the event loop.
        QTRY_VERIFY(inView());
        saveScreenshot(scene.navigator, QStringLiteral("job_detail_card_opened_900x420.png"));
    }

    // The first card can be opened from the start; a later one only once the process before it is
    // done. Finishing the first process unlocks the second and leaves the third locked.
    void laterCardsStayLockedUntilWorkReachesThem()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf(kThreePlainProcesses)));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        auto list = shownCards(scene.page);
        QCOMPARE(list.size(), 3);
        QVERIFY(list[0]->isHeaderEnabled());
        QVERIFY(!list[1]->isHeaderEnabled());
        QVERIFY(!list[2]->isHeaderEnabled());
        // toggle() on a locked card must do nothing, so the lock also holds for callers that
        // bypass the header.
        list[1]->toggle();
        QVERIFY(!list[1]->isOpen());

        QByteArray firstDone(kThreePlainProcesses);
        const QByteArray notStarted(R"("status":"未開始")");
        // Replaces by position and length, so only the first of the three equal members changes.
        // Replacing by text would finish all three processes.
        firstDone.replace(firstDone.indexOf(notStarted), notStarted.size(),
                          R"("status_code":"已完成","status":"已完成")");
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf(firstDone.constData())));
        JobDetailPageProbe(scene.page).refresh();
        QVERIFY(scene.waitLoaded());
        // The list is fetched again, as the check is about what is shown after the reload.
        list = shownCards(scene.page);
        QVERIFY(list[0]->isHeaderEnabled());
        QVERIFY(list[1]->isHeaderEnabled());
        QVERIFY(!list[2]->isHeaderEnabled());
    }

    // The page opens a card by itself when its process has a running batch. After the first load
    // the user's own choice counts, and a refresh must not bring that default back.
    void openStateSurvivesASilentReload()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf(R"([
            {"id":7,"process_order":1,"process_name":"車削","process_code":"P1","status_code":"已完成","batches":[]},
            {"id":8,"process_order":2,"process_name":"攻牙","process_code":"P2","has_active_batch":true,
             "batches":[{"batch_no":"1","status_code":"進行中","status":"進行中","planned_qty":30,
                         "started_at":"2026-10-21 13:05","started_by":"王"}]}])")));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        auto list = shownCards(scene.page);
        QVERIFY(!list[0]->isOpen());
        QVERIFY(list[1]->isOpen()); // a running batch opens its card
        // An in-progress batch shows its planned pieces, start and operator only.
        const QStringList lines = texts(list[1], QStringLiteral("batchLine"));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral("30 PCS")));
        QVERIFY(lines[1].contains(QStringLiteral("2026-10-21 13:05")));
        // The role is admin, so the missing button is due to the running batch and not to the
        // rights.
        QVERIFY(shown<QPushButton>(list[1], QStringLiteral("editBatchButton")).isEmpty());
        // Both cards are turned against their default: the finished one is opened and the running
        // one closed. If the refresh applied the default again, both checks below would fail.
        list[0]->toggle();
        list[1]->toggle();

        JobDetailPageProbe(scene.page).refresh();
        QVERIFY(scene.waitLoaded());
        list = shownCards(scene.page);
        QVERIFY(list[0]->isOpen());
        QVERIFY(!list[1]->isOpen());
    }

    // The 30 x 200 order: only the open card (the running process) builds its body and
    // batches; a closed card builds them when it opens.
    void largeOrderBuildsOnlyOpenCards()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(largeOrderReply()));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        const auto list = shownCards(scene.page);
        QCOMPARE(list.size(), 30);
        int built = 0;
        for (JobDetailProcessCard* card : list) {
            // findChildren also counts hidden widgets, so a count of 0 means the batch cards were
            // not built, not merely that they are out of sight.
            const qsizetype batchCards = card->findChildren<JobDetailBatchCard*>().size();
            if (card->isOpen()) {
                QCOMPARE(batchCards, qsizetype(card->values().batches.size()));
                built += int(batchCards);
            } else {
                QCOMPARE(batchCards, 0);
                QVERIFY(!card->findChild<QWidget*>(QStringLiteral("processCardBody")));
            }
        }
        // The batches are not spread evenly: 200 over 30 processes would be fewer than 7 each, but
        // the running one has 10. The number depends on the generator, as does the 11 in
        // changedRefreshUpdatesTheCardInPlace.
        QCOMPARE(built, 10); // the running process's share of the 200

        JobDetailProcessCard* first = list.first();
        QVERIFY(!first->isOpen());
        first->toggle();
        // The batch cards are counted right after the toggle with no wait, so a card of this size
        // has to build them within the call.
        QCOMPARE(shown<JobDetailBatchCard>(first, QString()).size(), qsizetype(first->values().batches.size()));
        // Without this, a process with no batches would pass the comparison above as 0 against 0.
        QVERIFY(first->values().batches.size() > 0);
    }

    // A long order's cards come a few per turn of the event loop, in the order of the
    // processes; the first turn brings the first screenful.
    void largeOrderBuildsItsCardsAFewPerTurn()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(largeOrderReply()));
        // Once per turn of the event loop: the most cards any one turn added.
        qsizetype seen = 0;
        qsizetype mostPerTurn = 0;
        QTimer sampler;
        // A timer with interval 0 fires on each pass of the event loop, which makes it a counter
        // of turns.
        sampler.setInterval(0);
        connect(&sampler, &QTimer::timeout, [&] {
            const qsizetype now = scene.page ? scene.page->findChildren<JobDetailProcessCard*>().size() : 0;
            mostPerTurn = std::max(mostPerTurn, now - seen);
            seen = now;
        });
        // Started before the page opens, so the first batch of cards is measured as well.
        sampler.start();
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        sampler.stop();

        // An exact match: a larger step would mean that one turn did too much, a smaller one that
        // no turn used its full share.
        QCOMPARE(mostPerTurn, qsizetype(JobDetailPageProbe::cardsPerTurn()));
        const auto list = shownCards(scene.page);
        QCOMPARE(list.size(), 30);
        const JobDetailData& data = JobDetailPageProbe(scene.page).data();
        for (int i = 0; i < 30; ++i) {
            // Compares the cards with the processes one by one, since cards added over several
            // turns could end up complete but out of order.
            QCOMPARE(list[i]->values().processId, entryId(*data.processes[size_t(i)]));
        }
    }

    // 1,000 process cards, or one open process of 1,000 batches, come a few per turn of the
    // event loop: a key pressed as the first ones show is handled at once, and all are shown.
    // Dozens of turns show it; how long larger lists take is scripts/bench's to measure (the
    // detail's 5,000 and 20,000 batches), as under the sanitizers on a loaded machine 5,000
    // cards here took most of the class's time limit.
    void aHugeOrderFillsWhileTheWindowAnswers_data()
    {
        QTest::addColumn<int>("processes");
        QTest::addColumn<int>("batches");
        QTest::addColumn<int>("perTurn");
        QTest::newRow("1,000 processes") << 1000 << 0 << JobDetailPageProbe::cardsPerTurn();
        QTest::newRow("one process of 1,000 batches") << 1 << 1000 << CardFeed::kCardsPerTurn;
    }
    // The same checks run on two lists: the page's process cards, or the batch cards inside one
    // open process. The batches column picks which one is counted; 0 means the process cards.
    void aHugeOrderFillsWhileTheWindowAnswers()
    {
        QFETCH(int, processes);
        QFETCH(int, batches);
        QFETCH(int, perTurn);
        devserver::Json order = devserver::largeJobOrder("C1", processes, batches);
        order["success"] = true;
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(QByteArray::fromStdString(order.dump())));
        // The cards of the long list: the page's, or those of the one process's batches.
        const auto built = [&scene, batches]() -> qsizetype {
            if (!scene.page) {
                return 0;
            }
            if (batches == 0) {
                return JobDetailPageProbe(scene.page).builtCards();
            }
            const auto* feed = scene.page->findChild<CardFeed*>(QStringLiteral("batchCards"));
            return feed ? feed->builtCount() : 0;
        };
        const qsizetype total = batches == 0 ? processes : batches;
        // Set up before the page opens, because it has to watch the count from the first card on.
        FillProbe probe(built);
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        // Waits for the cards themselves, with a limit of two minutes for slow machines.
        QVERIFY(QTest::qWaitFor([&] { return built() == total; }, 120000));
        QCOMPARE(probe.mostPerTurn(), qsizetype(perTurn));
        QVERIFY(probe.builtWhenKeyHandled() > 0);
        // The key must be handled within about three turns' worth of cards. At 10 per turn, that
        // would be at most 30 of the 1,000, so a page that builds everything before it answers
        // fails here.
        QVERIFY2(probe.builtWhenKeyHandled() <= 3 * perTurn, qPrintable(QString::number(probe.builtWhenKeyHandled())));
        QVERIFY(scene.waitLoaded());
        if (batches == 0) {
            QCOMPARE(shownCards(scene.page).size(), total);
        } else {
            QCOMPARE(shown<JobDetailBatchCard>(scene.page, QString()).size(), total);
        }
    }

    // The order number in a process card's badge shows whole, or cut with "…" and whole in its
    // tool tip: never as a slice of its digits.
    void processOrderBadgeShowsANumberWholeOrCut_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("whole");
        QTest::newRow("7") << QByteArray("7") << true;
        QTest::newRow("1234") << QByteArray("1234") << true;
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << false;
        QTest::newRow("2^64") << QByteArray("18446744073709551616") << false;
        QTest::newRow("30 digits") << QByteArray("123456789012345678901234567890") << false;
        QTest::newRow("30 digits as text") << QByteArray("\"123456789012345678901234567890\"") << false;
    }
    void processOrderBadgeShowsANumberWholeOrCut()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, whole);
        const QByteArray processes = R"([{"id":1,"process_order":)" + order
            + R"(,"process_name":"車削","process_code":"P1","status":"未開始","batches":[]}])";
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf(processes.constData())));
        scene.open(QStringLiteral("C1"));
        QVERIFY(scene.waitLoaded());
        // Taken from the page's own data, so the badge is compared with the text form of the
        // number as it was read, which need not be the row's bytes (the last row has quotation
        // marks).
        const QString sent = jsonText(*JobDetailPageProbe(scene.page).data().processes.at(0), "process_order");
        auto* badge = scene.page->findChild<QLabel*>(QStringLiteral("processOrder"));
        QVERIFY(badge);
        const QString shown = badge->text();
        // The text fits inside the badge, clear of its rounded ends.
        QVERIFY2(QFontMetrics(badge->font()).horizontalAdvance(shown) <= badge->width() - 12, qPrintable(shown));
        if (whole) {
            QCOMPARE(shown, sent);
            // The badge may grow wider than 40 for a number like 1234, but its height stays at 40.
            QVERIFY(badge->width() >= 40);
            QCOMPARE(badge->height(), 40);
            QVERIFY(badge->toolTip().isEmpty());
        } else {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            // chopped(1) takes off the "…". What remains must be the beginning of the number: a
            // badge showing 92233… passes for 9223372036854775808, while one showing its middle or
            // its end does not.
            QVERIFY(sent.startsWith(shown.chopped(1)));
            // A lone "…" would pass the check above, as every text starts with an empty one. At
            // least one digit has to be seen.
            QVERIFY(shown.size() > 1);
            QCOMPARE(badge->toolTip(), sent);
            QCOMPARE(badge->height(), 40);
        }
        QCoreApplication::processEvents();
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The row's name goes into a file name, so other characters become underscores: 2^63 gives
        // 2_63.
        tag.replace(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")), QStringLiteral("_"));
        saveScreenshot(scene.navigator, QStringLiteral("job_detail_order_badge_%1.png").arg(tag));
    }

    // A refresh with the same reply keeps every control and draws the same picture.
    void unchangedRefreshChangesNothing()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(largeOrderReply()));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        auto* column = scene.page->findChild<QWidget*>(QStringLiteral("jobDetailColumn"));
        // The scroll bar comes with the layout's second pass.
        QTRY_VERIFY(
            scene.page->findChild<QScrollArea*>(QStringLiteral("jobDetailScroll"))->verticalScrollBar()->isVisible());
        // Taken only once the scroll bar is there. Its arrival can narrow the column, which would
        // change the picture without any refresh.
        const QList<QWidget*> before = scene.page->findChildren<QWidget*>();
        // Grabs the whole column, including what is scrolled out of view, so a change further down
        // is noticed too.
        const QImage picture = column->grab().toImage();

        JobDetailPageProbe(scene.page).refresh();
        QVERIFY(scene.waitLoaded());
        // The second request proves that the refresh took place; otherwise an unchanged page would
        // mean nothing.
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 2);
        // Compares pointers, so a widget that was deleted and built again would fail here even if
        // it looked the same.
        QCOMPARE(scene.page->findChildren<QWidget*>(), before);
        QCOMPARE(column->grab().toImage(), picture);
    }

    // A refresh that changes one process redraws that card only; the others, the open states
    // and the scroll position stay without waiting for anything.
    void changedRefreshUpdatesTheCardInPlace()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(largeOrderReply()));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        auto list = shownCards(scene.page);
        list[0]->toggle();
        // Lets the layout take in the opened card, so that the scroll range checked below is up to
        // date.
        QCoreApplication::processEvents();
        const QList<JobDetailBatchCard*> firstBatches = shown<JobDetailBatchCard>(list[0], QString());
        QVERIFY(!firstBatches.isEmpty());
        auto* scroll = scene.page->findChild<QScrollArea*>(QStringLiteral("jobDetailScroll"));
        // A scroll bar cuts a value down to its maximum, so without this check the position of 900
        // might never have been reached.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 900);
        scroll->verticalScrollBar()->setValue(900);

        // The running process (the 20th) gets one more batch.
        devserver::Json order = devserver::largeJobOrder("C1", 30, 200);
        order["success"] = true;
        devserver::Json& running = order["processes"][19];
        // A copy of the last batch, made before the list grows, since adding to the list may move
        // its elements and leave a reference dangling. Only the number is changed, to tell the new
        // batch apart.
        devserver::Json extra = running["batches"].back();
        extra["batch_no"] = "99";
        running["batches"].push_back(extra);
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(QByteArray::fromStdString(order.dump())));
        JobDetailPageProbe(scene.page).refresh();
        QVERIFY(scene.waitLoaded());

        // Read once and without retrying: the position must not jump away and come back later.
        QCOMPARE(scroll->verticalScrollBar()->value(), 900);
        const auto after = shownCards(scene.page);
        // The same card objects in the same order, so a changed process is written into its
        // existing card.
        QCOMPARE(after, list);
        QVERIFY(after[0]->isOpen());
        // The unchanged open card keeps the batch cards it built.
        QVERIFY(shown<JobDetailBatchCard>(after[0], QString()) == firstBatches);
        QVERIFY(after[19]->isOpen());
        // The 10 batches of the running process and the added one; the check below finds the new
        // one at the end.
        QCOMPARE(shown<JobDetailBatchCard>(after[19], QString()).size(), 11);
        QVERIFY(texts(after[19], QStringLiteral("batchTitle")).last().contains(QStringLiteral("99")));
    }

    // Four closed processes that differ in what they recorded. A finished one with a batch or with
    // field records says that all is completed, one with neither shows the plain completed status,
    // and a temporarily closed one gives its name and code.
    void totalsAndBanners()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf(R"([
            {"id":1,"process_order":1,"process_name":"車削","process_code":"P1","status_code":"已完成","status":"已完成",
             "processed_qty":10,"ng_qty":3,"setup_ng_qty":2,"good_qty":5,
             "batches":[{"batch_no":"1","status_code":"已完成","status":"已完成","planned_qty":10}]},
            {"id":2,"process_order":2,"process_name":"攻牙","process_code":"P2","status_code":"已完成","batches":[]},
            {"id":3,"process_order":3,"process_name":"放電","process_code":"B09","status_code":"暫時結案","batches":[]},
            {"id":4,"process_order":4,"process_name":"鑽孔","process_code":"B07","status_code":"已完成",
             "has_field_records":1}])")));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        const auto list = shownCards(scene.page);
        // The cards start closed, as no process is running, and a closed card has no body to read
        // the banners and totals from.
        for (JobDetailProcessCard* card : list) {
            card->toggle();
        }
        // The total NG adds both kinds: 3 from ng_qty and 2 from setup_ng_qty make 5.
        QVERIFY(texts(list[0], QStringLiteral("totalsLine")).contains(appText("total_ng") + QStringLiteral("：5 PCS")));
        QCOMPARE(texts(list[0], QStringLiteral("closedBannerText")), QStringList{appText("process_all_completed")});
        QCOMPARE(texts(list[1], QStringLiteral("closedBannerText")), QStringList{appText("status_completed")});
        QCOMPARE(texts(list[2], QStringLiteral("closedBannerText")),
                 QStringList{QStringLiteral(u"放電（B09） 已暫時結案")});
        QCOMPARE(texts(list[3], QStringLiteral("closedBannerText")), QStringList{appText("process_all_completed")});
        QCOMPARE(shown<QWidget>(list[1], QStringLiteral("noBatchRecords")).size(), 1);
        // Closed processes offer no temporary close, but finished batches offer their correction.
        QVERIFY(shown<QPushButton>(scene.page, QStringLiteral("tempCloseButton")).isEmpty());
        QCOMPARE(shown<QPushButton>(list[0], QStringLiteral("editBatchButton")).size(), 1);
    }

    // The button names must stand in the order in which buttonsFollowTheRights looks for them,
    // because the two lists are compared as a whole.
    void buttonsFollowTheRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("forceClosed");
        QTest::addColumn<QStringList>("buttons");
        // The admin role needs no permission keys.
        QTest::newRow("admin") << "admin" << QStringList() << false
                               << QStringList{"editJobContentButton", "tempCloseButton", "editBatchButton",
                                              "forceCloseButton"};
        // Every card of a force-closed order is locked (and stays closed here).
        QTest::newRow("admin, force closed")
            << "admin" << QStringList() << true << QStringList{"editJobContentButton", "undoForceCloseButton"};
        QTest::newRow("no keys") << "office" << QStringList() << false << QStringList();
        // Roles are compared with case, so Admin counts as an ordinary role and gets nothing
        // without keys.
        QTest::newRow("Admin is no admin") << "Admin" << QStringList() << false << QStringList();
        QTest::newRow("temporary close only")
            << "office" << QStringList{"temp_close_process"} << false << QStringList{"tempCloseButton"};
    }
    // The order has a finished batch in a process still in progress, so each button except the
    // undo and the material one has something to act on and only the rights decide.
    void buttonsFollowTheRights()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, forceClosed);
        QFETCH(QStringList, buttons);
        DetailScene scene;
        QByteArray order = orderOf(R"([
            {"id":1,"process_order":1,"process_name":"車削","process_code":"P1","status_code":"進行中",
             "batches":[{"batch_no":"1","status_code":"已完成","status":"已完成","planned_qty":10}]}])");
        if (forceClosed) {
            // An order is marked as force closed by this value in current_process; the status
            // member stays as it was.
            order.replace(R"("current_process":"車削")", R"("current_process":"FORCE_CLOSED")");
        }
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(order));
        scene.open(QStringLiteral("C1"), permissions, role);
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = shownCards(scene.page).first();
        QCOMPARE(card->isHeaderEnabled(), !forceClosed);
        // Batch buttons are built with the card's body, so the card has to be opened before they
        // are looked for. On a force-closed order the toggle does nothing.
        card->toggle();
        QCOMPARE(card->isOpen(), !forceClosed);

        QStringList found;
        for (const char* name : {"editJobContentButton", "tempCloseButton", "editBatchButton", "forceCloseButton",
                                 "undoForceCloseButton", "materialConfirmButton"}) {
            if (!shown<QPushButton>(scene.page, QLatin1String(name)).isEmpty()) {
                found << QLatin1String(name);
            }
        }
        QCOMPARE(found, buttons);
        if (forceClosed) {
            // The lines are read by position: index 3 is the current process and index 4 the
            // status. Both must give the force-closed text, although the reply's status still says
            // 生產中.
            const QStringList info = texts(scene.page, QStringLiteral("infoLine"));
            QCOMPARE(info.at(3),
                     appText("current_process_label") + QStringLiteral("：") + appText("force_closed_status"));
            QCOMPARE(info.at(4), appText("status_label") + QStringLiteral("：") + appText("force_closed_status"));
        }
    }

    void materialBlockNeedsBothBatchRights_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("shown");
        QTest::newRow("both") << QStringList{"start_batch", "complete_batch"} << true;
        QTest::newRow("start only") << QStringList{"start_batch"} << false;
    }
    // With only one of the two rights the heading of the material block still appears, but there
    // is no field to fill in.
    void materialBlockNeedsBothBatchRights()
    {
        QFETCH(QStringList, permissions);
        // This name hides the shown<> helper within the function, so the block is reached through
        // the card's materialField() and texts() instead.
        QFETCH(bool, shown);
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf(R"([
            {"id":1,"process_order":1,"process_name":"材料","process_code":"材料",
             "batches":[{"batch_no":"1","status_code":"進行中","planned_qty":50},
                        {"batch_no":"2","status_code":"已完成","planned_qty":30}]}])")));
        scene.open(QStringLiteral("C1"), permissions);
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = shownCards(scene.page).first();
        card->toggle();
        QCOMPARE(card->materialField() != nullptr, shown);
        QCOMPARE(texts(card, QStringLiteral("batchSectionHeading")),
                 QStringList{appText("material_qty_confirm_title")});
        if (shown) {
            QCOMPARE(card->materialField()->placeholderText(), appText("max_available") + QStringLiteral(" 20 PCS"));
            // A half-typed amount must outlive a refresh, or a reload in the background would wipe
            // what the user is entering.
            QTest::keyClicks(card->materialField(), QStringLiteral("12"));
            JobDetailPageProbe(scene.page).refresh();
            QVERIFY(scene.waitLoaded());
            QCOMPARE(shownCards(scene.page).first()->materialField()->text(), QStringLiteral("12"));
        }
    }

    // Whoever opened the page learns from its result whether anything was changed. Both ways out
    // are tried: an ordinary pop with no change, which gives false, and the footer's button after
    // a change, which gives true.
    void leavingReturnsTheChangedFlag()
    {
        DetailScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(orderOf("[]")));
        // The page is made by hand here, because the test needs the result that push() returns.
        auto* page = new JobDetailPage(QStringLiteral("C1"), Session{});
        QPointer<JobDetailPage> guard(page);
        auto result = scene.navigator.push(page);
        QVERIFY(QTest::qWaitFor([&] { return !JobDetailPageProbe(page).loading(); }, 5000));

        // An ordinary pop is refused but leaves through the page's own step.
        QVERIFY(!awaitTask(scene.navigator.maybePop(QStringLiteral("ignored"))));
        QVERIFY(QTest::qWaitFor([&] { return scene.navigator.depth() == 1; }, 2000));
        QCOMPARE(awaitTask(std::move(result)), QVariant(false));

        auto* second = new JobDetailPage(QStringLiteral("C1"), Session{});
        auto secondResult = scene.navigator.push(second);
        QVERIFY(QTest::qWaitFor([&] { return !JobDetailPageProbe(second).loading(); }, 5000));
        JobDetailPageProbe(second).setChanged();
        QPushButton* back = second->findChild<QPushButton*>(QStringLiteral("footerBackButton"));
        QVERIFY(back);
        back->click();
        // The result is moved into awaitTask, as it can be waited for only once.
        QCOMPARE(awaitTask(std::move(secondResult)), QVariant(true));
    }

    // Takes pictures of the page with orders held by the development server in place of scripted
    // replies, so the numbers checked here depend on that server's data.
    void seededOrderScreenshot()
    {
        applyTovraTheme(*qApp);
        devserver::DevServer stand_in;
        // Port 0 lets the system choose a free port, and start() returns the one it got, which the
        // client's address is then built from.
        const int port = stand_in.start(0);
        QVERIFY(port > 0);
        // Texts cached by earlier tests would otherwise appear in the pictures.
        AppText::clear();
        // With animations on, a picture could catch a page that is still moving.
        Navigator::setAnimationsEnabled(false);
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        Navigator navigator;
        navigator.setRoot(new QWidget);
        navigator.resize(1280, 720);
        navigator.show();
        auto* page = new JobDetailPage(
            QStringLiteral("JC20261020-001"),
            Session{.role = QStringLiteral("office"),
                    .permissions = {QStringLiteral("edit_batch"), QStringLiteral("temp_close_process")}});
        navigator.pushDetached(page);
        QVERIFY(QTest::qWaitFor([&] { return !JobDetailPageProbe(page).loading(); }, 5000));
        QCoreApplication::processEvents();
        QVERIFY(JobDetailPageProbe(page).errorKey().isEmpty());
        QCOMPARE(shownCards(page).size(), 5);
        // The third process is open without a toggle, which the first pictures rely on to show its
        // batches.
        QVERIFY(shownCards(page)[2]->isOpen());
        QCoreApplication::processEvents();
        saveScreenshot(navigator, QStringLiteral("job_detail_seeded_1280x720.png"));
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("jobDetailScroll"));
        scroll->verticalScrollBar()->setValue(560);
        QCoreApplication::processEvents();
        saveScreenshot(navigator, QStringLiteral("job_detail_seeded_1280x720_batches.png"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        saveScreenshot(navigator, QStringLiteral("job_detail_seeded_1280x720_end.png"));

        // What an administrator sees: the material block, the closing controls and banners.
        const struct {
            const char* controlNo;
            const char* file;
        } adminViews[] = {{"JC20261022-014", "job_detail_seeded_material_admin.png"},
                          {"JC20261015-007", "job_detail_seeded_temp_closed_admin.png"},
                          {"JC20261001-003", "job_detail_seeded_force_closed_admin.png"}};
        for (const auto& view : adminViews) {
            auto* admin = new JobDetailPage(QLatin1String(view.controlNo), Session{.role = QStringLiteral("admin")});
            navigator.pushDetached(admin);
            QVERIFY(QTest::qWaitFor([&] { return !JobDetailPageProbe(admin).loading(); }, 5000));
            QCoreApplication::processEvents();
            QVERIFY(JobDetailPageProbe(admin).errorKey().isEmpty());
            // Only closed cards are toggled, since toggling an open one would close it. The cards
            // of the force-closed order are locked and stay shut.
            for (JobDetailProcessCard* card : shownCards(admin)) {
                if (!card->isOpen()) {
                    card->toggle();
                }
            }
            QCoreApplication::processEvents();
            auto* adminScroll = admin->findChild<QScrollArea*>(QStringLiteral("jobDetailScroll"));
            // Set after the events have run, because the maximum grows as the opened cards are
            // laid out.
            adminScroll->verticalScrollBar()->setValue(adminScroll->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            saveScreenshot(navigator, QLatin1String(view.file));
            navigator.pop(false);
        }

        // A fresh text cache: the stand-in has no text for some of the page's keys, and a load that
        // stores nothing new answers false.
        AppText::clear();
        auto* unknown = new JobDetailPage(QStringLiteral("NO-SUCH-ORDER"), Session{});
        navigator.pushDetached(unknown);
        QVERIFY(QTest::qWaitFor([&] { return !JobDetailPageProbe(unknown).loading(); }, 5000));
        // The page's request was answered, so an order the server does not have is a refusal and
        // not a connection failure.
        QCOMPARE(JobDetailPageProbe(unknown).errorKey(), QStringLiteral("job_not_found"));
        closeIdleConnections();
        stand_in.stop();
    }
};

// Adds the class to the tests to be run. The .moc file included next holds the code that Q_OBJECT
// needs; for a class defined in a .cpp file it has to come after the class, or the program does
// not link.
TOVRA_TEST(JobDetailPageTest)
#include "job_detail_page_test.moc"

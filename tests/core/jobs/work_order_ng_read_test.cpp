#include "core/base/fire_and_forget.h"
#include "core/jobs/work_order_ng_read.h"
#include "core/net/reply_json.h"
#include "support/await.h"
#include "support/fake_secure_store.h"
#include "support/fake_server.h"
#include "support/held_workers.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

namespace {

const QString kOrder = QStringLiteral("JC20261105-033");
const QString kOtherOrder = QStringLiteral("JC20261105-034");
const QString kEntry = QStringLiteral("刮傷 3 PCS");

// 刮傷 3 sent while record 11 was held.
LostNgWrite workOrderLostEntry()
{
    return LostNgWrite::added(NgAddition{{11}, std::nullopt, 5, QStringLiteral("刮傷"), 3}, kEntry);
}

// The order's detail with its production records: 11, and 12 when the entry was received.
QByteArray workOrderReply(bool withEntry)
{
    return withEntry ? QByteArray(R"({"success":true,"job":{},"production":{"ng_records":[)"
                                  R"({"id":11,"option_id":5,"quantity":3},{"id":12,"option_id":5,"quantity":3}]}})")
                     : QByteArray(R"({"success":true,"job":{},"production":{"ng_records":[)"
                                  R"({"id":11,"option_id":5,"quantity":3}]}})");
}

// A successful reply of `body`, parsed ahead as the client base parses a large one.
HttpReply workOrderReplyParsedAhead(const QByteArray& body)
{
    HttpReply reply;
    reply.status = 200;
    reply.body = body;
    reply.parsed = std::make_shared<ParsedReplyBody>();
    reply.parsed->json = parseJson(body);
    return reply;
}

QCoro::Task<void> settleInto(const WorkOrderNgRead* read, HttpReply reply, QObject* screen,
                             std::optional<QString>* found)
{
    *found = ngSettledText(co_await read->settle(std::move(reply), screen));
}

// Each test its own server address and a fresh store and record, restored.
struct NgReadScene {
    FakeServer server;
    ScopedServerUrl url{server.baseUrl()};
    FakeSecureStore& store = FakeSecureStore::install();
    OrderNgLedger& ledger = OrderNgLedger::instance();
    QObject screen;

    NgReadScene()
    {
        ledger.restartForTests();
        awaitTask(ledger.restored());
    }
    ~NgReadScene() { ledger.restartForTests(); }
};

} // namespace

// The work order's detail carries the order's NG records of each module: what it says of an
// entry lost before the read, and when it cannot say; where the lists are read, and what waits
// for the station's record.
class WorkOrderNgReadTest : public QObject {
    Q_OBJECT
private slots:
    void settlesWhatTheReplyCarries_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("stillUnknown");
        const QString recorded = ngEntrySettledText(true, kEntry);
        const QString notReceived = ngEntrySettledText(false, kEntry);
        QTest::newRow("the record is there")
            << QByteArray(R"({"production":{"ng_records":[{"id":11,"option_id":5,"quantity":3},)"
                          R"({"id":12,"option_id":5,"quantity":3}]}})")
            << recorded << false;
        QTest::newRow("only the records before it")
            << QByteArray(R"({"production":{"ng_records":[{"id":11,"option_id":5,"quantity":3}]}})") << notReceived
            << false;
        // The stand-in, as the module's own look-up, leaves the list out when it is empty.
        QTest::newRow("the module's work without a list")
            << QByteArray(R"({"production":{"stages":[]}})") << notReceived << false;
        QTest::newRow("no production work in the reply")
            << QByteArray(R"({"setup":{"ng_records":[]}})") << QString() << true;
        QTest::newRow("a list that is none") << QByteArray(R"({"production":{"ng_records":{}}})") << QString() << true;
        QTest::newRow("not JSON") << QByteArray("<html>") << QString() << true;
    }

    void settlesWhatTheReplyCarries()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, found);
        QFETCH(bool, stillUnknown);
        NgReadScene scene;
        const NgOrder order = NgOrder::production(kOrder);
        scene.ledger.lost(order, workOrderLostEntry());

        const WorkOrderNgRead read(kOrder);
        HttpReply reply;
        reply.status = 200;
        reply.body = body;
        QCOMPARE(ngSettledText(awaitTask(read.settle(reply, &scene.screen))), found);
        QCOMPARE(scene.ledger.unknown(order), stillUnknown);
    }

    // A batch's end (NG 3) or correction (20 pieces, NG 2) lost before the read is judged by the
    // batch the reply's processes carry; a reply without them leaves it waiting.
    void aBatchWriteIsJudgedByTheBatchTheReplyCarries_data()
    {
        QTest::addColumn<bool>("correction");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("applied"); // 1 received, 0 not, -1 still unknown
        const auto withBatch = [](const char* batch) {
            return QByteArray(R"({"production":{"ng_records":[]},"processes":[{"id":1,"batches":[]},)"
                              R"({"id":2,"batches":[)")
                + batch + "]}]}";
        };
        QTest::newRow("end, the batch ended with it")
            << false << withBatch(R"({"id":9,"status_code":"已完成","ng_qty":3})") << 1;
        QTest::newRow("end, the batch still running")
            << false << withBatch(R"({"id":9,"status_code":"進行中","ng_qty":null})") << 0;
        QTest::newRow("correction, the batch holding it")
            << true << withBatch(R"({"id":9,"status_code":"已完成","planned_qty":20,"ng_qty":2})") << 1;
        QTest::newRow("correction, the batch holding its old NG")
            << true << withBatch(R"({"id":9,"status_code":"已完成","planned_qty":20,"ng_qty":0})") << 0;
        QTest::newRow("end, no processes in the reply")
            << false << QByteArray(R"({"production":{"ng_records":[]}})") << -1;
    }
    void aBatchWriteIsJudgedByTheBatchTheReplyCarries()
    {
        QFETCH(bool, correction);
        QFETCH(QByteArray, body);
        QFETCH(int, applied);
        NgReadScene scene;
        const NgOrder order = NgOrder::production(kOrder);
        const QString name =
            correction ? QStringLiteral(u"修正批次 20 PCS, NG 2 PCS") : QStringLiteral(u"本批結束，NG 3 PCS");
        scene.ledger.lost(
            order, correction ? LostNgWrite::batchCorrected(9, 20, 2, name) : LostNgWrite::batchEnded(9, 3, name));
        const WorkOrderNgRead read(kOrder);
        const QString found = ngSettledText(awaitTask(read.settle(workOrderReplyParsedAhead(body), &scene.screen)));
        QCOMPARE(found, applied < 0 ? QString() : ngEntrySettledText(applied == 1, name));
        QCOMPARE(scene.ledger.unknown(order), applied < 0);
    }

    // A screen whose own read carries no batches reads the order's detail only while a batch's
    // write of the order waits, and that read settles it.
    void aBatchWriteIsSettledByTheDetailReadForIt()
    {
        NgReadScene scene;
        const QString path = QStringLiteral("/api/job_detail_api.php");
        scene.server.on("GET", path,
                        FakeServer::Response::json(R"({"success":true,"job":{},"processes":[{"id":2,"batches":[)"
                                                   R"({"id":9,"status_code":"已完成","ng_qty":3}]}]})"));
        const NgOrder order = NgOrder::production(kOrder);
        scene.ledger.lost(order, workOrderLostEntry());
        QVERIFY(awaitTask(settleLostBatchWrites(order, &scene.screen)).empty());
        QCOMPARE(scene.server.requestsTo(path).size(), 0);

        const QString name = QStringLiteral(u"本批結束，NG 3 PCS");
        scene.ledger.lost(order, LostNgWrite::batchEnded(9, 3, name));
        const std::vector<SettledNgWrite> found = awaitTask(settleLostBatchWrites(order, &scene.screen));
        QCOMPARE(scene.server.requestsTo(path).size(), 1);
        QCOMPARE(ngSettledText(found), ngEntrySettledText(true, name));
        QVERIFY(!scene.ledger.waitsForBatches(order));
    }

    // The lists of a write that waits are read on a worker, from the body parsed ahead, which
    // stays whole for the screen to take.
    void theListsAreReadOnAWorker()
    {
        NgReadScene scene;
        const NgOrder order = NgOrder::production(kOrder);
        scene.ledger.lost(order, workOrderLostEntry());
        const WorkOrderNgRead read(kOrder);
        const HttpReply reply = workOrderReplyParsedAhead(workOrderReply(true));

        std::optional<QString> found;
        HeldWorkers workers;
        fireAndForget(settleInto(&read, reply, &scene.screen, &found));
        QTest::qWait(100); // nothing is settled while the workers are held
        QVERIFY(!found);
        QVERIFY(scene.ledger.unknown(order));
        workers.release();
        QTRY_VERIFY(found);
        QCOMPARE(*found, ngEntrySettledText(true, kEntry));
        QVERIFY(!scene.ledger.unknown(order));
        QVERIFY(!reply.parsed->handedOver);
        QCOMPARE(replyJsonObject(reply), parseJson(workOrderReply(true)));
    }

    // With nothing of the order waiting, the body is not read at all: no worker is asked, and
    // the body parsed ahead is the screen's.
    void nothingWaitingReadsNothing()
    {
        NgReadScene scene;
        scene.ledger.lost(NgOrder::production(kOtherOrder), workOrderLostEntry());
        const WorkOrderNgRead read(kOrder);
        const HttpReply reply = workOrderReplyParsedAhead(workOrderReply(false));
        HeldWorkers workers;
        QCOMPARE(ngSettledText(awaitTask(read.settle(reply, &scene.screen))), QString());
        QVERIFY(!reply.parsed->handedOver);
        QVERIFY(scene.ledger.unknown(NgOrder::production(kOtherOrder)));
    }

    // A screen gone by the time the lists are read settles nothing: the write waits for a read
    // whose screen can say what it found.
    void aScreenGoneSettlesNothing()
    {
        NgReadScene scene;
        const NgOrder order = NgOrder::production(kOrder);
        scene.ledger.lost(order, workOrderLostEntry());
        const WorkOrderNgRead read(kOrder);
        auto screen = std::make_unique<QObject>();
        std::optional<QString> found;
        {
            HeldWorkers workers;
            fireAndForget(settleInto(&read, workOrderReplyParsedAhead(workOrderReply(true)), screen.get(), &found));
            screen.reset();
        }
        QTRY_VERIFY(found);
        QCOMPARE(*found, QString());
        QVERIFY(scene.ledger.unknown(order));
    }

    // What the store kept from an earlier run: a read whose reply comes before the record is back
    // waits for it, then judges what was kept (sent before any read of this run) and nothing else.
    void aReadBeforeTheRecordIsBackWaitsForIt_data()
    {
        QTest::addColumn<QString>("keptOf");
        QTest::addColumn<bool>("received");
        QTest::addColumn<QString>("found");
        QTest::newRow("this order's entry, received") << kOrder << true << ngEntrySettledText(true, kEntry);
        QTest::newRow("this order's entry, not received") << kOrder << false << ngEntrySettledText(false, kEntry);
        QTest::newRow("another order's entry") << kOtherOrder << true << QString();
        QTest::newRow("nothing kept") << QString() << true << QString();
    }
    void aReadBeforeTheRecordIsBackWaitsForIt()
    {
        QFETCH(QString, keptOf);
        QFETCH(bool, received);
        QFETCH(QString, found);
        NgReadScene scene;
        if (!keptOf.isEmpty()) {
            scene.ledger.lost(NgOrder::production(keptOf), workOrderLostEntry());
            QTRY_VERIFY(scene.store.entries.contains(OrderNgLedger::kStoreKey));
        }
        scene.ledger.restartForTests();
        scene.store.calls.clear();
        scene.store.holdReads();

        const WorkOrderNgRead read(kOrder);
        std::optional<QString> settled;
        fireAndForget(settleInto(&read, workOrderReplyParsedAhead(workOrderReply(received)), &scene.screen, &settled));
        QTRY_VERIFY(scene.store.calls.contains(QStringLiteral("read:") + OrderNgLedger::kStoreKey));
        // Another caller meanwhile waits for the same read.
        bool restoredToo = false;
        fireAndForget([](OrderNgLedger* ledger, bool* done) -> QCoro::Task<void> {
            co_await ledger->restored();
            *done = true;
        }(&scene.ledger, &restoredToo));
        QTest::qWait(50); // nothing is judged while the record is read
        QVERIFY(!settled);
        QVERIFY(!restoredToo);
        scene.store.releaseReads();
        QTRY_VERIFY(settled);
        QCOMPARE(*settled, found);
        QTRY_VERIFY(restoredToo);
        QCOMPARE(scene.store.calls.count(QStringLiteral("read:") + OrderNgLedger::kStoreKey), 1);
        QVERIFY(!scene.ledger.unknown(NgOrder::production(kOrder)));
        QCOMPARE(scene.ledger.unknown(NgOrder::production(kOtherOrder)), keptOf == kOtherOrder);
        QCOMPARE(scene.ledger.takeRefill(NgOrder::production(kOrder)).has_value(), keptOf == kOrder && !received);
    }
};

TOVRA_TEST(WorkOrderNgReadTest)
#include "work_order_ng_read_test.moc"

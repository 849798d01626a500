/*
 * Checks that NG writes are bound to a gate pass and that a lost answer is remembered for its
 * order. Two tables map row names to functions that send a request through a client or as a batch
 * request; the slots look a row up, run it against a fake server and examine the exception, the
 * number of requests and the ledger. The ledger is a shared instance, so each scene restarts it
 * before use and again on destruction. Row names carry meaning: the expected result and the kind
 * of order are derived from them.
 */
#include "core/exception/exception_api.h"
#include "core/jobs/batch_request_sender.h"
#include "core/l10n/app_text.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "support/await.h"
#include "support/lost_answers.h"
#include "support/ng_gate.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>
#include <map>

namespace {

// The order on which the writes are made.
const QString kOrder = QStringLiteral("JC20261105-033");
// A second order, used only to obtain passes that do not fit the first.
const QString kOtherOrder = QStringLiteral("JC20261105-034");
// The server paths the scene answers and counts. A request to a path not listed here would be
// missing from requests().
const QStringList kPaths{QStringLiteral("/api/production_api.php"), QStringLiteral("/api/setup_api.php"),
                         QStringLiteral("/api/exception_api.php"), QStringLiteral("/process_batch.php")};

// A server of its own for each row, so that its orders are none of another row's, and a fresh
// record of unknown outcomes.
struct BindingScene : ServerScene {
    // A reference to the one shared instance and not a copy: what the clients enter there is what
    // the tests read.
    OrderNgLedger& ledger = OrderNgLedger::instance();
    ProductionApi production{QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW")};
    SetupApi setup{QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW")};
    ExceptionApi ng{QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW")};

    explicit BindingScene(const FakeServer::Response& answer)
    {
        // Outcomes left by an earlier test would keep an order waiting and make its gate refuse,
        // so the ledger starts fresh and its restoring is awaited before anything is sent.
        ledger.restartForTests();
        awaitTask(ledger.restored());
        for (const QString& path : kPaths) {
            // The same answer is set on each path, so a row need not know which one its request
            // takes.
            server.on("POST", path, answer);
        }
    }
    // Leaves no unknown outcome behind for the tests that follow in the same process.
    ~BindingScene() { ledger.restartForTests(); }

    qsizetype requests() const
    {
        // Summed over the listed paths, so a request that went out by an unexpected one of them is
        // still noticed.
        qsizetype sent = 0;
        for (const QString& path : kPaths) {
            sent += server.requestsTo(path).size();
        }
        return sent;
    }
};

// A moved-from pass: what a second request made with the same pass holds.
NgGatePass movedFrom(NgGatePass pass)
{
    // Moving into a local takes the content out of the parameter; what is returned afterwards is
    // the emptied pass.
    NgGatePass taken = std::move(pass);
    Q_UNUSED(taken);
    return pass; // NOLINT(bugprone-use-after-move): the point of the test
}

using Send = std::function<QCoro::Task<void>(BindingScene&)>;

// Turns requests with different reply types into one task type, so they fit a common table. The
// reply is dropped, while an exception passes through co_await to the caller.
template <typename T>
QCoro::Task<void> sent(QCoro::Task<T> request)
{
    // The request is taken by value and so lives in this coroutine's frame until it has finished.
    co_await std::move(request);
}

// A batch request, which answers with what became of it: thrown, as the other clients do, when it
// was not applied.
QCoro::Task<void> batchSent(QCoro::Task<BatchReply> request)
{
    // A batch reply reports failure in its value. Without the check below, a lost batch answer
    // would end quietly, and the slots that expect an exception would fail.
    const BatchReply reply = co_await std::move(request);
    if (!reply.applied()) {
        throw ApiError(QStringLiteral("batch_not_applied"), "the batch request was not applied");
    }
}

// The key is also the row name. A name ending in "its own pass" means the request must leave; any
// other ending means it must be refused, so a new row has to follow this.
const std::map<QString, Send>& bindingSends()
{
    // Built once and kept for the life of the program, so the references handed out stay valid.
    static const std::map<QString, Send> sends{
        {"production correction, its own pass",
         [](BindingScene& s) {
             return sent(s.production.updateNg(productionGate(kOrder), productionRecord(kOrder, 4), ngQty(3)));
         }},
        {"production correction, a moved-from pass",
         [](BindingScene& s) {
             // Order and record fit, and only the spent pass is left as a reason to refuse.
             return sent(
                 s.production.updateNg(movedFrom(productionGate(kOrder)), productionRecord(kOrder, 4), ngQty(3)));
         }},
        {"production correction, another order's pass",
         [](BindingScene& s) {
             // The pass is unspent but belongs to the other order, while the record names the
             // first one.
             return sent(s.production.updateNg(productionGate(kOtherOrder), productionRecord(kOrder, 4), ngQty(3)));
         }},
        {"production void, another order's pass",
         [](BindingScene& s) {
             return sent(s.production.voidNg(productionGate(kOtherOrder), productionRecord(kOrder, 4)));
         }},
        {"production entry, a moved-from pass",
         [](BindingScene& s) {
             return sent(s.production.addNg(movedFrom(productionGate(kOrder)), ngQty(3), ngEntry(5), {}));
         }},
        {"setup void, the production pass of its order",
         [](BindingScene& s) { return sent(s.setup.voidNg(productionGate(kOrder), setupRecord(kOrder, 4))); }},
        {"NG module correction, its own pass",
         [](BindingScene& s) {
             return sent(s.ng.updateQuantity(productionGate(kOrder), productionRecord(kOrder, 4), ngQty(3), {}));
         }},
        {"NG module correction, another order's pass",
         [](BindingScene& s) {
             return sent(s.ng.updateQuantity(productionGate(kOtherOrder), productionRecord(kOrder, 4), ngQty(3), {}));
         }},
        {"NG module void, a moved-from pass",
         [](BindingScene& s) { return sent(s.ng.voidNg(movedFrom(setupGate(kOrder)), setupRecord(kOrder, 4))); }},
        {"batch end, its own pass",
         [](BindingScene&) {
             // The plain wrapper is enough here, as this table asks only whether the gate closed
             // and not what became of the batch.
             return sent(sendBatchRequest(
                 completeBatchBody(productionGate(kOrder), NgOrder::production(kOrder), Json(9), ngQty(0)), {},
                 BatchRequestHabits::detail()));
         }},
        {"batch end, another order's pass",
         [](BindingScene&) {
             // The body names its order apart from the pass, so the two can disagree, and sending
             // is then refused.
             return sent(sendBatchRequest(
                 completeBatchBody(productionGate(kOtherOrder), NgOrder::production(kOrder), Json(9), ngQty(0)), {},
                 BatchRequestHabits::detail()));
         }},
        {"batch correction, a moved-from pass",
         [](BindingScene&) {
             return sent(sendBatchRequest(
                 editBatchBody(movedFrom(productionGate(kOrder)), NgOrder::production(kOrder), 9, 30, ngQty(2)), {},
                 BatchRequestHabits::detail()));
         }},
        // The pass is spent as the request leaves, not when its body is built.
        {"batch correction, a write of the order lost after the body was built",
         [](BindingScene& s) {
             // The order of these steps is the case itself: the body is built while the order is
             // known, then a write is entered as lost, and only then is the body sent. A check
             // made only while building would let it out.
             NgBatchBody body = editBatchBody(productionGate(kOrder), NgOrder::production(kOrder), 9, 30, ngQty(2));
             s.ledger.lost(NgOrder::production(kOrder), LostNgWrite::voided(4, QStringLiteral("作廢 刮傷 3 PCS")));
             return sent(sendBatchRequest(std::move(body), {}, BatchRequestHabits::detail()));
         }},
    };
    return sends;
}

// Each NG write of the clients with its answer lost, and how the order's record names it.
const std::map<QString, std::pair<Send, QString>>& lostSends()
{
    // Each entry holds the request and the name its write should have on the ledger. A name that
    // starts with a blank belongs to a void; the slot puts the app's word for voiding in front of
    // it.
    static const std::map<QString, std::pair<Send, QString>> sends{
        {"production entry",
         {[](BindingScene& s) {
              // The reason's name has to be set on the entry, because the ledger's name is made
              // from it: reason, then quantity.
              NgAddition entry = ngEntry(5, 603);
              entry.optionName = QStringLiteral("刮傷");
              return sent(s.production.addNg(productionGate(kOrder), ngQty(3), entry, {}));
          },
          QStringLiteral("刮傷 3 PCS")}},
        {"production correction",
         {[](BindingScene& s) {
              // The record stood at 3 and is corrected to 5; the ledger names the new quantity.
              return sent(s.production.updateNg(
                  productionGate(kOrder),
                  NgRecordRef{NgOrder::production(kOrder), 4, QStringLiteral("刮傷"), QStringLiteral("3")}, ngQty(5)));
          },
          QStringLiteral("刮傷 5 PCS")}},
        {"production void",
         {[](BindingScene& s) {
              // A void sends no quantity, so the name takes the 3 from the record reference.
              return sent(s.production.voidNg(
                  productionGate(kOrder),
                  NgRecordRef{NgOrder::production(kOrder), 4, QStringLiteral("刮傷"), QStringLiteral("3")}));
          },
          QStringLiteral(" 刮傷 3 PCS")}},
        {"setup entry",
         {[](BindingScene& s) {
              NgAddition entry = ngEntry(5);
              entry.optionName = QStringLiteral("毛邊");
              return sent(s.setup.addNg(setupGate(kOrder), ngQty(2), entry, {}));
          },
          QStringLiteral("毛邊 2 PCS")}},
        {"setup void",
         {[](BindingScene& s) {
              return sent(
                  s.setup.voidNg(setupGate(kOrder),
                                 NgRecordRef{NgOrder::setup(kOrder), 4, QStringLiteral("毛邊"), QStringLiteral("2")}));
          },
          QStringLiteral(" 毛邊 2 PCS")}},
        {"NG module correction",
         {[](BindingScene& s) {
              return sent(s.ng.updateQuantity(
                  productionGate(kOrder),
                  NgRecordRef{NgOrder::production(kOrder), 4, QStringLiteral("刮傷"), QStringLiteral("3")}, ngQty(5),
                  {}));
          },
          QStringLiteral("刮傷 5 PCS")}},
        {"NG module void",
         {[](BindingScene& s) {
              return sent(
                  s.ng.voidNg(setupGate(kOrder),
                              NgRecordRef{NgOrder::setup(kOrder), 4, QStringLiteral("毛邊"), QStringLiteral("2")}));
          },
          QStringLiteral(" 毛邊 2 PCS")}},
        {"batch end",
         {[](BindingScene&) {
              // Wrapped so that a batch that was not applied throws, as the slot expects of each
              // row in this table.
              return batchSent(sendBatchRequest(
                  completeBatchBody(productionGate(kOrder), NgOrder::production(kOrder), Json(9), ngQty(3)), {},
                  BatchRequestHabits::detail()));
          },
          appText("offline_work_batch_end_named").replace(QStringLiteral("{n}"), QStringLiteral("3"))}},
        {"batch correction",
         {[](BindingScene&) {
              // Both figures appear in the expected name: 30 pieces for the batch and 2 NG.
              return batchSent(
                  sendBatchRequest(editBatchBody(productionGate(kOrder), NgOrder::production(kOrder), 9, 30, ngQty(2)),
                                   {}, BatchRequestHabits::detail()));
          },
          appText("edit_batch") + QStringLiteral(" 30 PCS, NG 2 PCS")}},
    };
    return sends;
}

// Derives the order from the row name. "NG module void" is listed by itself because it acts on a
// setup record, while "NG module correction" acts on a production one; a new setup row must start
// with "setup" or be added here.
NgOrder orderOfRow(const QString& row)
{
    return row.startsWith(QLatin1String("setup")) || row == QLatin1String("NG module void")
        ? NgOrder::setup(kOrder)
        : NgOrder::production(kOrder);
}

} // namespace

class NgWriteBindingTest : public QObject {
    Q_OBJECT
private slots:
    // A request that carries NG leaves only with an unspent pass of its own order, checked as it
    // leaves: else it is refused and nothing reaches the server.
    void aPassLetsOutOnlyTheRequestOfItsOrderOnce_data()
    {
        QTest::addColumn<QString>("send");
        QTest::addColumn<bool>("leaves");
        // The row carries only its name, and the slot fetches the function from the table again,
        // so the function type needs no column.
        for (const auto& [name, send] : bindingSends()) {
            QTest::newRow(name.toUtf8().constData()) << name << name.endsWith(QLatin1String("its own pass"));
        }
    }
    void aPassLetsOutOnlyTheRequestOfItsOrderOnce()
    {
        QFETCH(QString, send);
        QFETCH(bool, leaves);
        // The server would accept anything, so a refusal can only come from this side of the
        // connection.
        BindingScene scene(FakeServer::Response::json(R"({"success":true})"));
        bool refused = false;
        try {
            // Only NgGateClosed counts as a refusal; an exception of another type is not caught
            // here and does not pass for one.
            awaitTask(bindingSends().at(send)(scene));
        } catch (const NgGateClosed&) {
            refused = true;
        }
        QCOMPARE(refused, !leaves);
        // The exception alone would not show that nothing left, so the requests are counted too:
        // exactly one for a fitting pass and none otherwise.
        QCOMPARE(scene.requests(), leaves ? 1 : 0);
    }

    // The client that sent an NG write enters its lost answer on the order's record itself, as the
    // write it was: no screen needs to, and the order waits for a read sent after it.
    void aLostAnswerIsEnteredByTheClientThatSentTheWrite_data()
    {
        QTest::addColumn<QString>("send");
        QTest::addColumn<FakeServer::Response>("answer");
        for (const auto& [name, send] : lostSends()) {
            // Each write is combined with each way of losing an answer, and the row name joins
            // both.
            for (const auto& [way, answer] : lostAnswers()) {
                QTest::addRow("%s, %s", name.toUtf8().constData(), way) << name << answer;
            }
        }
    }
    void aLostAnswerIsEnteredByTheClientThatSentTheWrite()
    {
        QFETCH(QString, send);
        QFETCH(FakeServer::Response, answer);
        BindingScene scene(answer);
        const auto& [request, named] = lostSends().at(send);
        // The base type is used because the ways of losing an answer need not end in the same
        // exception; what matters is that the caller learns of it.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(request(scene)));
        const NgOrder order = orderOfRow(send);
        // Nothing in this test entered the write on the ledger, so the entry can only come from
        // the sending code.
        QVERIFY(scene.ledger.unknown(order));
        // While the outcome is unknown the order yields no pass, which blocks further NG writes on
        // it.
        QVERIFY(!scene.ledger.pass(order));
        // A read that carries the order's records and batches judges every kind.
        const std::vector<Json> none;
        // The read is marked as sent now, after the loss, so it may settle the write. Both lists
        // are given but empty: an empty list is an answer, and it lets record writes and batch
        // writes be judged alike. The list must outlive the call, as only its address is passed.
        const std::vector<SettledNgWrite> settled =
            scene.ledger.settle(order, scene.ledger.readSent(order), NgOrderHolds{&none, &none});
        // Exactly one entry: the write is neither missed nor entered twice.
        QCOMPARE(settled.size(), std::size_t(1));
        // For example, " 刮傷 3 PCS" gets the void_ng text in front, while "刮傷 5 PCS" is compared as
        // it stands.
        const QString expected = named.startsWith(QLatin1Char(' ')) ? appText("void_ng") + named : named;
        QCOMPARE(settled.front().write.name, expected);
    }

    // A refusal is an answer: the order's record keeps nothing.
    void aRefusalLeavesTheOrderKnown()
    {
        // The server answers and says no, so the outcome is known, unlike a lost answer.
        BindingScene scene(FakeServer::Response::json(R"({"success":false,"message_key":"force_closed"})"));
        // The writes share one scene and one ledger, so an outcome kept by mistake shows at the
        // first write that leaves it, and the message names that row.
        for (const auto& [name, entry] : lostSends()) {
            // Here the type matters: a refusal has to arrive as an ApiError and not as some other
            // failure.
            QVERIFY_THROWS_EXCEPTION(ApiError, awaitTask(entry.first(scene)));
            QVERIFY2(!scene.ledger.unknown(orderOfRow(name)), name.toUtf8().constData());
        }
    }
};

TOVRA_TEST(NgWriteBindingTest)
#include "ng_write_binding_test.moc"

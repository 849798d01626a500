#include "core/exception/order_ng_ledger.h"
#include "core/exception/run_order_reads.h"
#include "core/platform/secure_store.h"
#include "support/await.h"
#include "support/fake_secure_store.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// 刮傷 3 sent while record 11 was held: judged recorded by a new record 12 of it.
LostNgWrite orderNgLedgerEntry()
{
    return LostNgWrite::added(NgAddition{{11}, 7, 5, QStringLiteral("刮傷"), 3}, QStringLiteral("刮傷 3 PCS"));
}

std::vector<Json> orderNgLedgerRecords(bool withEntry)
{
    return Json::parse(withEntry ? R"([{"id":11,"option_id":5,"quantity":3},{"id":12,"option_id":5,"quantity":3}])"
                                 : R"([{"id":11,"option_id":5,"quantity":3}])")
        .get<std::vector<Json>>();
}

// Each test its own server address, so that the orders of one test are none of another's, and a
// fresh store and record.
struct LedgerScene {
    FakeServer server;
    ScopedServerUrl url{server.baseUrl()};
    FakeSecureStore& store = FakeSecureStore::install();
    OrderNgLedger& ledger = OrderNgLedger::instance();
    const NgOrder order = NgOrder::production(QStringLiteral("JC20261105-033"));

    LedgerScene()
    {
        ledger.restartForTests();
        awaitTask(ledger.restored());
    }
    ~LedgerScene() { ledger.restartForTests(); }
};

} // namespace

class OrderNgLedgerTest : public QObject {
    Q_OBJECT
private slots:
    // Reads answered in the order given; whether each answer is shown. "w" is a write of the order
    // made at that point (by any screen), "sN" read N sent, "aN" its answer.
    void anAnswerIsShownOnlyWhenNothingNewerWasWrittenOrShown_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("one read") << QStringList{"s1", "a1"} << QList<bool>{true};
        QTest::newRow("in turn") << QStringList{"s1", "s2", "a1", "a2"} << QList<bool>{true, true};
        QTest::newRow("the older answered last") << QStringList{"s1", "s2", "a2", "a1"} << QList<bool>{true, false};
        QTest::newRow("sent before a write") << QStringList{"s1", "w", "a1"} << QList<bool>{false};
        QTest::newRow("the read after the write")
            << QStringList{"s1", "w", "s2", "a2", "a1"} << QList<bool>{true, false};
        QTest::newRow("the read after the write, answered after the old one")
            << QStringList{"s1", "w", "s2", "a1", "a2"} << QList<bool>{false, true};
    }
    void anAnswerIsShownOnlyWhenNothingNewerWasWrittenOrShown()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, shown);
        LedgerScene scene;
        RunOrderReads reads(scene.order);
        // A write of the same order from any client makes this screen's reads stale too.
        QMap<QChar, RunOrderReads::Stamp> stamps;
        QList<bool> taken;
        for (const QString& step : steps) {
            if (step == QLatin1String("w")) {
                OrderNgLedger::instance().writeMade(scene.order);
            } else if (step.startsWith(QLatin1Char('s'))) {
                stamps[step.at(1)] = reads.readSent();
            } else {
                taken << reads.take(stamps.value(step.at(1)));
            }
        }
        QCOMPARE(taken, shown);
    }

    void aLostWriteIsSettledOnlyByAReadSentAfterIt_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("recorded") << true;
        QTest::newRow("not received") << false;
    }
    // The lost write closes the gate of its order, and of no other, until a read sent after it
    // judges it, once, and names it; one found not received is offered again once.
    void aLostWriteIsSettledOnlyByAReadSentAfterIt()
    {
        QFETCH(bool, recorded);
        LedgerScene scene;
        const NgOrder otherOrder = NgOrder::production(QStringLiteral("JC20261105-034"));
        const NgOrder setupOfIt = NgOrder::setup(scene.order.controlNo);
        const OrderNgLedger::Stamp before = scene.ledger.readSent(scene.order);
        scene.ledger.lost(scene.order, orderNgLedgerEntry());
        QVERIFY(scene.ledger.unknown(scene.order));
        QVERIFY(!scene.ledger.pass(scene.order));
        QVERIFY(scene.ledger.pass(otherOrder));
        QVERIFY(scene.ledger.pass(setupOfIt));
        QVERIFY(scene.ledger.settle(scene.order, before, orderNgLedgerRecords(true)).empty());
        QVERIFY(scene.ledger.unknown(scene.order));

        const std::vector<SettledNgWrite> settled =
            scene.ledger.settle(scene.order, scene.ledger.readSent(scene.order), orderNgLedgerRecords(recorded));
        QCOMPARE(settled.size(), std::size_t(1));
        QCOMPARE(settled.front().text(), ngEntrySettledText(recorded, QStringLiteral("刮傷 3 PCS")));
        QVERIFY(scene.ledger.pass(scene.order));
        QVERIFY(scene.ledger.settle(scene.order, scene.ledger.readSent(scene.order), std::vector<Json>{}).empty());
        const std::optional<NgAddition> refill = scene.ledger.takeRefill(scene.order);
        QCOMPARE(refill.has_value(), !recorded);
        if (refill) {
            QCOMPARE(refill->optionId, 5);
            QCOMPARE(refill->quantity, 3);
        }
        QVERIFY(!scene.ledger.takeRefill(scene.order));
    }

    // A client started again finds the lost write in the station's store: the gate stays shut
    // until its first read, and it is named as before; settled, the store holds nothing.
    void aLostWriteOutlivesARestartUntilARead()
    {
        LedgerScene scene;
        scene.ledger.lost(scene.order, orderNgLedgerEntry());
        QTRY_VERIFY(scene.store.entries.contains(OrderNgLedger::kStoreKey));

        scene.ledger.restartForTests();
        QVERIFY(!scene.ledger.pass(scene.order));
        awaitTask(scene.ledger.restored());
        QVERIFY(scene.ledger.unknown(scene.order));
        QVERIFY(scene.ledger.pass(NgOrder::production(QStringLiteral("JC20261105-034"))));
        const std::vector<SettledNgWrite> settled =
            scene.ledger.settle(scene.order, scene.ledger.readSent(scene.order), orderNgLedgerRecords(false));
        QCOMPARE(settled.size(), std::size_t(1));
        QCOMPARE(settled.front().text(), ngEntrySettledText(false, QStringLiteral("刮傷 3 PCS")));
        QTRY_VERIFY(!scene.store.entries.contains(OrderNgLedger::kStoreKey));
        scene.ledger.restartForTests();
        awaitTask(scene.ledger.restored());
        QVERIFY(scene.ledger.pass(scene.order));
    }

    // Every kind of lost write is kept and judged alike after a restart.
    void everyKindOfWriteIsKeptAsItWas_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("applied");
        QTest::addColumn<QByteArray>("notApplied");
        QTest::newRow("void") << int(LostNgWrite::Kind::voiding) << QByteArray(R"([{"id":11,"is_voided":true}])")
                              << QByteArray(R"([{"id":11}])");
        QTest::newRow("correction") << int(LostNgWrite::Kind::correction) << QByteArray(R"([{"id":11,"quantity":4}])")
                                    << QByteArray(R"([{"id":11,"quantity":3}])");
        QTest::newRow("addition") << int(LostNgWrite::Kind::addition)
                                  << QByteArray(R"([{"id":11},{"id":12,"option_id":5,"quantity":3}])")
                                  << QByteArray(R"([{"id":11}])");
        // Batches, as the work order's detail carries them.
        QTest::newRow("batch end, still running")
            << int(LostNgWrite::Kind::batchEnd) << QByteArray(R"([{"id":9,"status_code":"已完成","ng_qty":3}])")
            << QByteArray(R"([{"id":9,"status_code":"進行中","ng_qty":null}])");
        QTest::newRow("batch end, ended otherwise")
            << int(LostNgWrite::Kind::batchEnd) << QByteArray(R"([{"id":8},{"id":"9","status":"已完成","ng_qty":"3"}])")
            << QByteArray(R"([{"id":9,"status_code":"暫停結案","ng_qty":0}])");
        QTest::newRow("batch end, batch gone")
            << int(LostNgWrite::Kind::batchEnd) << QByteArray(R"([{"id":9,"status_code":"已完成","ng_qty":3}])")
            << QByteArray(R"([{"id":8,"status_code":"已完成","ng_qty":3}])");
        QTest::newRow("batch correction")
            << int(LostNgWrite::Kind::batchCorrection) << QByteArray(R"([{"id":9,"planned_qty":20,"ng_qty":2}])")
            << QByteArray(R"([{"id":9,"planned_qty":20,"ng_qty":0}])");
    }
    void everyKindOfWriteIsKeptAsItWas()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, applied);
        QFETCH(QByteArray, notApplied);
        const auto made = [kind] {
            switch (LostNgWrite::Kind(kind)) {
            case LostNgWrite::Kind::voiding:
                return LostNgWrite::voided(11, QStringLiteral("作廢 刮傷 3 PCS"));
            case LostNgWrite::Kind::correction:
                return LostNgWrite::corrected(11, 4, QStringLiteral("刮傷 4 PCS"));
            case LostNgWrite::Kind::batchEnd:
                return LostNgWrite::batchEnded(9, 3, QStringLiteral(u"本批結束，NG 3 PCS"));
            case LostNgWrite::Kind::batchCorrection:
                return LostNgWrite::batchCorrected(9, 20, 2, QStringLiteral(u"修正批次 20 PCS, NG 2 PCS"));
            case LostNgWrite::Kind::addition:
                break;
            }
            return orderNgLedgerEntry();
        }();
        const std::optional<LostNgWrite> kept = LostNgWrite::fromJson(Json::parse(made.toJson().dump()));
        QVERIFY(kept);
        QCOMPARE(int(kept->kind), kind);
        QCOMPARE(kept->name, made.name);
        const auto appliedList = Json::parse(applied.constData()).get<std::vector<Json>>();
        const auto notAppliedList = Json::parse(notApplied.constData()).get<std::vector<Json>>();
        const bool ofBatch =
            made.kind == LostNgWrite::Kind::batchEnd || made.kind == LostNgWrite::Kind::batchCorrection;
        // Judged by what it names (the records, or the batches); a read without them leaves it waiting.
        const auto carrying = [ofBatch](const std::vector<Json>& list) {
            return ofBatch ? NgOrderHolds{nullptr, &list} : NgOrderHolds{&list, nullptr};
        };
        const auto without = [ofBatch](const std::vector<Json>& list) {
            return ofBatch ? NgOrderHolds{&list, nullptr} : NgOrderHolds{nullptr, &list};
        };
        QCOMPARE(kept->appliedIn(carrying(appliedList)), std::optional<bool>(true));
        QCOMPARE(kept->appliedIn(carrying(notAppliedList)), std::optional<bool>(false));
        QCOMPARE(kept->appliedIn(without(appliedList)), std::optional<bool>());
    }

    // A batch's end waits on the order's record through reads that carry no batches (a run's
    // look-up), and is settled by the first that does, sent after it; an entry lost beside it is
    // settled by the look-up meanwhile.
    void aBatchWriteWaitsForAReadThatCarriesTheBatches()
    {
        LedgerScene scene;
        scene.ledger.lost(scene.order, LostNgWrite::batchEnded(9, 3, QStringLiteral(u"本批結束，NG 3 PCS")));
        scene.ledger.lost(scene.order, orderNgLedgerEntry());
        QVERIFY(scene.ledger.waitsForBatches(scene.order));
        const std::vector<SettledNgWrite> byLookUp =
            scene.ledger.settle(scene.order, scene.ledger.readSent(scene.order), orderNgLedgerRecords(true));
        QCOMPARE(byLookUp.size(), std::size_t(1));
        QVERIFY(byLookUp.front().write.kind == LostNgWrite::Kind::addition);
        QVERIFY(scene.ledger.unknown(scene.order));
        QVERIFY(!scene.ledger.pass(scene.order));

        const auto batches = Json::parse(R"([{"id":9,"status_code":"已完成","ng_qty":3}])").get<std::vector<Json>>();
        const std::vector<SettledNgWrite> byDetail =
            scene.ledger.settle(scene.order, scene.ledger.readSent(scene.order), NgOrderHolds{nullptr, &batches});
        QCOMPARE(byDetail.size(), std::size_t(1));
        QCOMPARE(byDetail.front().text(), ngEntrySettledText(true, QStringLiteral(u"本批結束，NG 3 PCS")));
        QVERIFY(!scene.ledger.waitsForBatches(scene.order));
        QVERIFY(scene.ledger.pass(scene.order));
    }

    // A pass given before a write of its order was lost does not let a request leave.
    void aPassGivenBeforeALostWriteIsRefused()
    {
        LedgerScene scene;
        std::optional<NgGatePass> pass = scene.ledger.pass(scene.order);
        QVERIFY(pass);
        scene.ledger.lost(scene.order, orderNgLedgerEntry());
        QVERIFY_THROWS_EXCEPTION(NgGateClosed, std::move(*pass).leave(NgOrder::Module::production));
        std::optional<NgGatePass> setupPass = scene.ledger.pass(NgOrder::setup(scene.order.controlNo));
        QVERIFY(setupPass);
        QVERIFY_THROWS_EXCEPTION(NgGateClosed, std::move(*setupPass).leave(NgOrder::Module::production));
    }
};

TOVRA_TEST(OrderNgLedgerTest)
#include "order_ng_ledger_test.moc"

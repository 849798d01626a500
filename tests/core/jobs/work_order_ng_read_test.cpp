#include "core/jobs/work_order_ng_read.h"
#include "support/await.h"
#include "support/fake_secure_store.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

const QString kOrder = QStringLiteral("JC20261105-033");
const QString kEntry = QStringLiteral("刮傷 3 PCS");

} // namespace

// The work order's detail carries the order's NG records of each module: what it says of an
// entry lost before the read, and when it cannot say.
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
    }

    void settlesWhatTheReplyCarries()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, found);
        QFETCH(bool, stillUnknown);
        FakeServer server;
        const ScopedServerUrl url(server.baseUrl());
        FakeSecureStore::install();
        OrderNgLedger& ledger = OrderNgLedger::instance();
        ledger.restartForTests();
        awaitTask(ledger.restored());
        const NgOrder order = NgOrder::production(kOrder);
        ledger.lost(order, LostNgWrite::added(NgAddition{{11}, std::nullopt, 5, QStringLiteral("刮傷"), 3}, kEntry));

        const WorkOrderNgRead read(kOrder);
        HttpReply reply;
        reply.status = 200;
        reply.body = body;
        QCOMPARE(ngSettledText(read.settle(reply)), found);
        QCOMPARE(ledger.unknown(order), stillUnknown);
        ledger.restartForTests();
    }
};

TOVRA_TEST(WorkOrderNgReadTest)
#include "work_order_ng_read_test.moc"

/*
 * Checks the generated large order for its counts, its ids and its sameness from call to call, and
 * that a server's state holds it only once it is asked for. No request is sent; the generator and
 * the state are used directly.
 */
#include "large_order.h"
#include "support/test_registry.h"

#include <QTest>

#include <set>

// The generated order the benchmark opens: its shape is what the figures are about.
class LargeOrderTest : public QObject {
    Q_OBJECT
private slots:
    void orderHasItsProcessesAndBatches_data()
    {
        QTest::addColumn<int>("processes");
        QTest::addColumn<int>("batches");
        QTest::newRow("benchmark") << 30 << 200;
        // 11 batches over 7 processes leave 4 over, so a split that dropped the remainder would
        // show in the total.
        QTest::newRow("uneven share") << 7 << 11;
        QTest::newRow("one process") << 1 << 3;
    }
    void orderHasItsProcessesAndBatches()
    {
        QFETCH(int, processes);
        QFETCH(int, batches);
        const devserver::Json order = devserver::largeJobOrder("C-LARGE", processes, batches);
        QCOMPARE(order["job"]["control_no"].get<std::string>(), std::string("C-LARGE"));
        QCOMPARE(int(order["processes"].size()), processes);
        int batchCount = 0;
        int running = 0;
        std::set<long long> ids;
        for (const devserver::Json& process : order["processes"]) {
            batchCount += int(process["batches"].size());
            running += process["has_active_batch"].get<bool>() ? 1 : 0;
            for (const devserver::Json& batch : process["batches"]) {
                QVERIFY(batch["job_process_id"] == process["id"]);
                ids.insert(batch["id"].get<long long>());
            }
        }
        QCOMPARE(batchCount, batches);
        // The set drops duplicates, so its size matches only if batch ids are unique across the
        // whole order, not just within one process.
        QCOMPARE(int(ids.size()), batches);
        QCOMPARE(running, 1);
        // Built again from the same arguments, the order must come out equal.
        QVERIFY(devserver::largeJobOrder("C-LARGE", processes, batches) == order);
    }

    void standInServesItOnRequest()
    {
        devserver::DevServer server;
        // The server is not started, so its state is used without the lock.
        QVERIFY(!server.state().jobs.contains(devserver::kLargeOrderControlNo));
        devserver::seedLargeOrder(server.state());
        QCOMPARE(int(server.state().jobs[devserver::kLargeOrderControlNo]["processes"].size()), 30);
    }
};

TOVRA_TEST(LargeOrderTest)
#include "large_order_test.moc"

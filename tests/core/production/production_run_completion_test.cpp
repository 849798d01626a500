/*
 * Checks what is worked out when a production run ends: the sum of its NG records, the good pieces
 * left over and the message to show. It also checks the ids made for pause requests. The sums and
 * the good quantity are plain calculations, tested at the limits of 64-bit integers. The message
 * needs texts loaded through a fake server first, and the request ids need a fixed clock, so those
 * two tests set up shared state and clear it again.
 */
#include "core/base/clock.h"
#include "core/l10n/app_text.h"
#include "core/production/production_request_id.h"
#include "core/production/production_run_completion.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>

using namespace std::chrono;

namespace {

ProductionPayload stagesOf(const char* json)
{
    return ProductionPayload::fromJson(Json::parse(json));
}

} // namespace

// The NG sum, the good pieces and the message of a run's completion, and the pause request ids.
class ProductionRunCompletionTest : public QObject {
    Q_OBJECT
private slots:
    void theNgSumCountsTheRunsRecordsReadAsText_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<long long>("sum");
        QTest::newRow("none") << QByteArray("[]") << 0LL;
        QTest::newRow("other runs left out")
            << QByteArray(R"([{"production_run_id":7,"quantity":2},{"production_run_id":8,"quantity":5}])") << 2LL;
        // The run id and the quantity may both be texts: "3" and 1 add up to 4, and "7" matches
        // run 7.
        QTest::newRow("texts read as integers")
            << QByteArray(R"([{"production_run_id":"7","quantity":"3"},{"production_run_id":7,"quantity":1}])") << 4LL;
        // The server zeroes a voided record's quantity; it still counts as what it holds.
        QTest::newRow("voided zeroed") << QByteArray(
            R"([{"production_run_id":7,"quantity":0,"is_voided":true},{"production_run_id":7,"quantity":2}])")
                                       << 2LL;
        // 2.0 and "x" each count as 0. The record with 9 is left out, since 7.0 is not read as run
        // 7, so only the last 1 remains.
        QTest::newRow("no whole number counts 0")
            << QByteArray(R"([{"production_run_id":7,"quantity":2.0},{"production_run_id":7,"quantity":"x"},)"
                          R"({"production_run_id":7.0,"quantity":9},{"production_run_id":7,"quantity":1}])")
            << 1LL;
        // The first record already holds the largest 64-bit value. Adding 5 would overflow, which
        // is undefined for signed integers, so the sum has to stay at the limit.
        QTest::newRow("stops at the limit") << QByteArray(
            R"([{"production_run_id":7,"quantity":9223372036854775807},{"production_run_id":7,"quantity":5}])")
                                            << std::numeric_limits<long long>::max();
    }
    void theNgSumCountsTheRunsRecordsReadAsText()
    {
        QFETCH(QByteArray, records);
        QFETCH(long long, sum);
        const Json list = Json::parse(records.toStdString());
        QCOMPARE(productionRunNgSum(std::vector<Json>(list.begin(), list.end()), 7), sum);
    }

    void theGoodQuantityNeverGoesBelowZero()
    {
        QCOMPARE(productionGoodQty(10, 3), 7LL);
        QCOMPARE(productionGoodQty(5, 6), 0LL);
        // The smallest 64-bit value minus 1 does not fit the type. A plain subtraction ahead of
        // the clamp could wrap to a huge positive number, so this case must still give 0.
        QCOMPARE(productionGoodQty(std::numeric_limits<long long>::min(), 1), 0LL);
    }

    void theCompletionMessageFollowsTheStages_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<long long>("stageNo");
        QTest::addColumn<QString>("message");
        const QString finished = QStringLiteral("製程完成");
        const QString runDone = QStringLiteral("本批完成");
        // The total says 3 but only two stages are listed, and both are completed. The listed
        // stages decide, even when asked about stage 1.
        QTest::newRow("every stage completed, whatever the number")
            << QByteArray(R"({"workflow":{"total_stages":3},"stages":[{"stage_no":1,"production_status":"completed"},
                {"stage_no":2,"production_status":"completed"}]})")
            << 1LL << finished;
        // Stage 2 equals the total of 2 and is completed, which finishes the process although
        // stage 1 is not.
        QTest::newRow("last stage completed, others not")
            << QByteArray(R"({"workflow":{"total_stages":2},"stages":[{"stage_no":1,"production_status":"incomplete"},
                {"stage_no":2,"production_status":"completed"}]})")
            << 2LL << finished;
        // With no total sent, the two listed stages make 2 the last stage number.
        QTest::newRow("no total: the number of stages")
            << QByteArray(R"({"stages":[{"stage_no":1,"production_status":"incomplete"},
                {"stage_no":2,"production_status":"completed"}]})")
            << 2LL << finished;
        // Stage 1 is completed but is not the last of 3, and stage 2 is still pending, so the
        // message names the stage with {n} replaced by 1.
        QTest::newRow("this stage done, others not")
            << QByteArray(R"({"workflow":{"total_stages":3},"stages":[{"stage_no":1,"production_status":"completed"},
                {"stage_no":2,"production_status":"pending"}]})")
            << 1LL << QStringLiteral("第 1 段完成");
        QTest::newRow("more to make on the stage") << QByteArray(
            R"({"workflow":{"total_stages":1},"stages":[{"stage_no":1,"production_status":"incomplete"}]})")
                                                   << 1LL << runDone;
        // An empty list must not pass as every stage completed. Stage 2 matches the total, but
        // without a record there is nothing to show that it is done.
        QTest::newRow("stage absent") << QByteArray(R"({"workflow":{"total_stages":2},"stages":[]})") << 2LL << runDone;
    }
    void theCompletionMessageFollowsTheStages()
    {
        QFETCH(QByteArray, payload);
        QFETCH(long long, stageNo);
        QFETCH(QString, message);
        ServerScene scene;
        // The texts are shared through static calls, so they are cleared before loading and again
        // at the end. The first clear also covers a row that failed and left before reaching the
        // last one.
        AppText::clear();
        scene.server.on("POST", QStringLiteral("/api/language_api.php"),
                        FakeServer::Response::json(R"({"status":"ok","translations":{"prod_process_finished":"製程完成",
                            "prod_run_finished":"本批完成","prod_stage_n_done":"第 {n} 段完成"}})"));
        // The load runs as a task and has to finish before the message is built, with the reply
        // already set on the fake server.
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"),
                                        {"prod_process_finished", "prod_run_finished", "prod_stage_n_done"})));
        QCOMPARE(productionCompletionMessage(stagesOf(payload.constData()), stageNo), message);
        AppText::clear();
    }

    void requestIdsCarryTheKindTheRunAndTheClocksMilliseconds()
    {
        // The id ends in the clock's milliseconds. A second clock one millisecond later shows that
        // the same kind and run then get a different id, ending in 124 and not 123.
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(milliseconds(1765700000123LL))));
        const QString first = productionRequestId("abn_start_", 7);
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(milliseconds(1765700000124LL))));
        const QString second = productionRequestId("abn_start_", 7);
        QCOMPARE(productionRequestId("abn_resume_", 42), QStringLiteral("abn_resume_42_1765700000124"));
        // Takes the fixed clock out before the last two comparisons, because a failed QCOMPARE
        // leaves the slot at once.
        Clock::install(nullptr);
        QCOMPARE(first, QStringLiteral("abn_start_7_1765700000123"));
        QCOMPARE(second, QStringLiteral("abn_start_7_1765700000124"));
    }
};

TOVRA_TEST(ProductionRunCompletionTest)
#include "production_run_completion_test.moc"

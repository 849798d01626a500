#include "core/exception/ng_count_limit.h"
#include "core/field_work/offline_work_order.h"
#include "core/production/production_run_completion.h"
#include "core/setup/setup_payload.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>
#include <optional>

Q_DECLARE_METATYPE(std::optional<NgCount>)

namespace {

// Run 603 on stage 1, started for 80 pieces, with 30 NG booked and 5 voided; run 604 on stage 2,
// started for 10, with none.
ProductionPayload ngCountProduction()
{
    return ProductionPayload::fromJson(Json::parse(R"({
        "job": {"control_no": "JC20261105-033"},
        "stages": [
            {"stage_no": 1, "active_run": {"id": 603, "status": "in_progress", "planned_qty": 80}},
            {"stage_no": 2, "active_run": {"id": 604, "status": "in_progress", "planned_qty": "10"}}
        ],
        "ng_records": [
            {"id": 1, "production_run_id": 603, "quantity": 30},
            {"id": 2, "production_run_id": "603", "quantity": 0, "is_voided": true, "display_quantity": 5},
            {"id": 3, "production_run_id": 600, "quantity": 70}
        ]})"));
}

// An order of 20 whose stage 2 holds 12 NG (and 8 voided), stage 1 holds 6 and the sample 3.
SetupPayload ngCountSetup(const char* mode)
{
    Json json = Json::parse(R"({
        "job": {"control_no": "JC20261105-014", "quantity": 20},
        "current_stage": {"stage_no": 2},
        "ng_records": [
            {"id": 1, "stage_no": 2, "quantity": 12},
            {"id": 2, "stage_no": 2, "quantity": 8, "is_voided": true},
            {"id": 3, "stage_no": 1, "quantity": 6},
            {"id": 4, "stage_no": null, "quantity": 3}
        ]})");
    json["workflow"] = Json{{"mode", mode}};
    return SetupPayload::fromJson(json);
}

} // namespace

class NgCountLimitTest : public QObject {
    Q_OBJECT
private slots:
    // Every write that books NG, as its screen counts it: the NG entry on a production run, on a
    // setup stage and on the sample, a batch's end on the off-line screen, a run's completion, a
    // completed quantity's correction and a batch's correction on the job page.
    void everyWriteThatBooksNgIsRefusedAboveWhatWasProcessed_data()
    {
        QTest::addColumn<std::optional<NgCount>>("count");
        QTest::addColumn<bool>("exceeds");
        const ProductionPayload production = ngCountProduction();
        QTest::newRow("production run: 50 more on 30 of 80") << productionRunNgCount(production, 603, 50) << false;
        QTest::newRow("production run: 51 more on 30 of 80") << productionRunNgCount(production, 603, 51) << true;
        QTest::newRow("production run: 200 on a run of 80") << productionRunNgCount(production, 603, 200) << true;
        QTest::newRow("production run named by text quantity: 11 on 10")
            << productionRunNgCount(production, 604, 11) << true;
        QTest::newRow("production run not named: the first that runs")
            << productionRunNgCount(production, std::nullopt, 51) << true;
        QTest::newRow("production run unknown: the server judges")
            << productionRunNgCount(production, 999, 500) << false;
        QTest::newRow("setup stage: 8 more on 12 of 20") << setupNgCount(ngCountSetup("production"), 8) << false;
        QTest::newRow("setup stage: 9 more on 12 of 20") << setupNgCount(ngCountSetup("production"), 9) << true;
        QTest::newRow("sample: 17 more on 3 of 20") << setupNgCount(ngCountSetup("sample"), 17) << false;
        QTest::newRow("sample: 18 more on 3 of 20") << setupNgCount(ngCountSetup("sample"), 18) << true;
        const Json batch = Json::parse(R"({"id": 9, "planned_qty": 20})");
        QTest::newRow("off-line batch: 20 of 20") << offlineBatchNgCount(batch, 20) << false;
        QTest::newRow("off-line batch: 25 of 20") << offlineBatchNgCount(batch, 25) << true;
        QTest::newRow("off-line batch without a quantity: the server judges")
            << offlineBatchNgCount(Json::parse(R"({"id": 9})"), 25) << false;
        QTest::newRow("completion: 80 with 80 NG") << std::optional(NgCount{80, 80, 0}) << false;
        QTest::newRow("completion: 80 with 81 NG") << std::optional(NgCount{80, 81, 0}) << true;
        QTest::newRow("batch correction: 5 NG of 4") << std::optional(NgCount{4, 0, 5}) << true;
        constexpr long long most = std::numeric_limits<long long>::max();
        QTest::newRow("a sum beyond 64 bits stops at the limit") << std::optional(NgCount{most, most, most}) << false;
        QTest::newRow("a sum beyond 64 bits above a smaller count")
            << std::optional(NgCount{most - 1, most, 1}) << true;
    }
    void everyWriteThatBooksNgIsRefusedAboveWhatWasProcessed()
    {
        QFETCH(std::optional<NgCount>, count);
        QFETCH(bool, exceeds);
        QCOMPARE(count.has_value() && count->exceedsProcessed(), exceeds);
    }
};

TOVRA_TEST(NgCountLimitTest)
#include "ng_count_limit_test.moc"

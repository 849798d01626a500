/*
 * Checks the rule that judges an NG count against what a run, an order or a batch may hold. Two
 * JSON fixtures feed the functions that build an NgCount, and each data row wraps one judgement in
 * a closure; the test slot runs that closure and compares the count and the refusal it returns.
 * Before anything runs, compile-time checks hold the listed write requests to an NgQty and reject
 * plain integers. Rows depend on nothing but the fixtures, so a new case needs only its closure,
 * its expected count and its refusal.
 */
#include "core/exception/exception_api.h"
#include "core/exception/ng_count_limit.h"
#include "core/exception/ng_entry_bodies.h"
#include "core/field_work/offline_work_order.h"
#include "core/jobs/batch_request_bodies.h"
#include "core/production/production_api.h"
#include "core/production/production_run_completion.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

// Run 603 on stage 1, started for 80 pieces, with 30 NG booked and 5 voided; run 604 on stage 2,
// started for 10, with none.
ProductionPayload ngCountProduction()
{
    // Ids and quantities appear both as numbers and as texts ("603", "10"), and the rows expect
    // both to be read. Record 3 belongs to run 600, which no stage names, so its 70 must stay out
    // of the sum for run 603.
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
    // The figures differ so that a wrong sum shows. Stage 2 alone gives 12 and leaves room for 8;
    // with the voided 8 counted it would already stand at 20 and the row that adds 8 would fail.
    Json json = Json::parse(R"({
        "job": {"control_no": "JC20261105-014", "quantity": 20},
        "current_stage": {"stage_no": 2},
        "ng_records": [
            {"id": 1, "stage_no": 2, "quantity": 12},
            {"id": 2, "stage_no": 2, "quantity": 8, "is_voided": true},
            {"id": 3, "stage_no": 1, "quantity": 6},
            {"id": 4, "stage_no": null, "quantity": 3}
        ]})");
    // The mode picks the records that are summed: "production" takes those of the current stage,
    // 12 pieces, and "sample" takes the one whose stage_no is null, 3 pieces.
    json["workflow"] = Json{{"mode", mode}};
    return SetupPayload::fromJson(json);
}

} // namespace

// Only the rule makes a count, and every request that carries one takes that count: a door that
// passes a number does not compile.
static_assert(!std::is_constructible_v<NgQty, long long>);
// Convertibility asks about implicit conversion, the way a bare int would slip into a call's
// argument; the check above asks about explicit construction from a long long.
static_assert(!std::is_convertible_v<int, NgQty>);
// True only when the whole list of calls compiles with this count type. The calls inside a
// requires expression are never evaluated, so nothing is sent and no API object is built. A new
// request that carries an NG count belongs both here and in the alternatives below.
template <typename Count>
constexpr bool everyNgRequestTakes = requires(const ProductionApi& production, const SetupApi& setup,
                                              const ExceptionApi& ng, NgGatePass pass, NgRecordRef record,
                                              NgAddition entry, NgOrder order, Count count)
{
    production.addNg(std::move(pass), count, entry, QString());
    production.updateNg(std::move(pass), record, count);
    production.completeRun(std::move(pass), 1, 2, count);
    setup.addNg(std::move(pass), count, entry, QString());
    ng.updateQuantity(std::move(pass), record, count, QString());
    completeBatchBody(std::move(pass), order, Json(9), count);
    editBatchBody(std::move(pass), order, 9, 30, count);
    ngAddBody(QString(), 1, count, QString(), std::nullopt);
};
static_assert(everyNgRequestTakes<NgQty>);
// Each call stands in its own requires expression, joined by ||, so one door that accepts the type
// is enough to make this true. Negating the conjunction above would not do: it is already false as
// soon as a single call refuses the type, and would hide the others that accept it.
template <typename Count>
constexpr bool anyNgRequestTakes = requires(const ProductionApi& production, const SetupApi& setup,
                                            const ExceptionApi& ng, NgGatePass pass, NgRecordRef record,
                                            NgAddition entry, NgOrder order, Count count)
{
    production.addNg(std::move(pass), count, entry, QString());
}
|| requires(const ProductionApi& production, NgGatePass pass, NgRecordRef record, Count count)
{
    production.updateNg(std::move(pass), record, count);
}
|| requires(const ProductionApi& production, NgGatePass pass, Count count)
{
    production.completeRun(std::move(pass), 1, 2, count);
}
|| requires(const SetupApi& setup, NgGatePass pass, NgAddition entry, Count count)
{
    setup.addNg(std::move(pass), count, entry, QString());
}
|| requires(const ExceptionApi& ng, NgGatePass pass, NgRecordRef record, Count count)
{
    ng.updateQuantity(std::move(pass), record, count, QString());
}
|| requires(NgGatePass pass, NgOrder order, Count count)
{
    completeBatchBody(std::move(pass), order, Json(9), count);
}
|| requires(NgGatePass pass, NgOrder order, Count count)
{
    editBatchBody(std::move(pass), order, 9, 30, count);
}
|| requires(Count count)
{
    ngAddBody(QString(), 1, count, QString(), std::nullopt);
};
// This is only meaningful together with the NgQty check above. If a signature changed and a call
// here no longer compiled for any type, it would count as a refusal of integers; the NgQty check
// then fails and shows that the list is out of date.
static_assert(!anyNgRequestTakes<long long> && !anyNgRequestTakes<int>);

using Ruling = std::function<NgCountRuling()>;
// Makes the function type known to Qt's meta-type system, through which a column's value travels
// from the data function to QFETCH.
Q_DECLARE_METATYPE(Ruling)

class NgCountLimitTest : public QObject {
    Q_OBJECT
private slots:
    // Every write that books NG, as its screen counts it: the NG entry on a production run, on a
    // setup stage and on the sample, a record's correction in the NG module, a batch's end on the
    // off-line screen, a run's completion and a batch's correction on the job page; what is typed
    // is read by the same rule.
    void everyWriteThatBooksNgIsJudgedByTheRule_data()
    {
        // The closure is stored here and called only in the test slot, after this function has
        // returned and its local payloads are gone.
        QTest::addColumn<Ruling>("ruling");
        QTest::addColumn<long long>("count"); // -1: refused
        QTest::addColumn<int>("refusal");
        // The refusal travels as an int, so its column needs no meta-type of its own; the slot
        // casts the judged value the same way before comparing.
        const auto none = int(NgCountRuling::Refusal::none);
        const auto exceeds = int(NgCountRuling::Refusal::exceeds);
        const auto notACount = int(NgCountRuling::Refusal::notACount);
        const auto zero = int(NgCountRuling::Refusal::zero);
        const ProductionPayload production = ngCountProduction();
        // Captures by value: the rule is copied, and the typed pointer refers to a string literal,
        // which lives as long as the program. A pointer into a temporary string would dangle by
        // the time the row runs.
        const auto entry = [](NgCount rule, const char* typed) {
            return Ruling([rule, typed] { return rule.entry(QString::fromUtf8(typed)); });
        };
        // A correction replaces the record's quantity instead of adding to it, and unlike an entry
        // it reports 0 as notACount.
        const auto correction = [](NgCount rule, const char* typed) {
            return Ruling([rule, typed] { return rule.correction(QString::fromUtf8(typed)); });
        };
        // A total states the whole NG of a batch, so 0 is an accepted answer here, while an entry
        // refuses it as zero.
        const auto typedTotal = [](NgCount rule, const char* typed) {
            return Ruling([rule, typed] { return rule.total(QString::fromUtf8(typed)); });
        };
        // The same judgement for a number that was already counted, with no text to read.
        const auto countedTotal = [](NgCount rule, long long counted) {
            return Ruling([rule, counted] { return rule.total(counted); });
        };
        // 30 + 50 = 80 just fits. The 5 voided pieces must not count, or the sum would be 85 and
        // the row would be refused.
        QTest::newRow("production run: 50 more on 30 of 80")
            << entry(productionRunNgCount(production, 603), "50") << 50LL << none;
        QTest::newRow("production run: 51 more on 30 of 80")
            << entry(productionRunNgCount(production, 603), "51") << -1LL << exceeds;
        QTest::newRow("production run: 200 on a run of 80")
            << entry(productionRunNgCount(production, 603), "200") << -1LL << exceeds;
        // The plan of run 604 is the text "10"; were it not read as a number there would be no
        // limit, and 11 would pass.
        QTest::newRow("production run named by text quantity: 11 on 10")
            << entry(productionRunNgCount(production, 604), "11") << -1LL << exceeds;
        // Without a run id the rule falls to run 603, where 30 + 51 = 81 is one above the plan of
        // 80.
        QTest::newRow("production run not named: the first that runs")
            << entry(productionRunNgCount(production, std::nullopt), "51") << -1LL << exceeds;
        // With no such run in the payload there is no limit to compare with, so the count passes
        // as typed instead of being refused on a guess.
        QTest::newRow("production run unknown: the server judges")
            << entry(productionRunNgCount(production, 999), "500") << 500LL << none;
        QTest::newRow("entry: empty") << entry(productionRunNgCount(production, 603), " ") << -1LL << notACount;
        QTest::newRow("entry: not a number") << entry(productionRunNgCount(production, 603), "3a") << -1LL << notACount;
        QTest::newRow("entry: below 0") << entry(productionRunNgCount(production, 603), "-3") << -1LL << notACount;
        QTest::newRow("entry: 0 registers nothing")
            << entry(productionRunNgCount(production, 603), "0") << -1LL << zero;
        // The bytes E3 80 80 are the ideographic space in UTF-8. It is stripped like the ordinary
        // blanks, which is why the closure decodes the text with fromUtf8.
        QTest::newRow("entry: blanks around")
            << entry(productionRunNgCount(production, 603), "\xE3\x80\x80 3 ") << 3LL << none;
        // 12 + 8 = 20 meets the order quantity; the 6 pieces of stage 1 and the 3 of the sample
        // are not part of this stage's sum.
        QTest::newRow("setup stage: 8 more on 12 of 20")
            << entry(setupNgCount(ngCountSetup("production")), "8") << 8LL << none;
        QTest::newRow("setup stage: 9 more on 12 of 20")
            << entry(setupNgCount(ngCountSetup("production")), "9") << -1LL << exceeds;
        // Only the record without a stage counts for the sample: 3 + 17 = 20 fits, and the next
        // row's 18 makes 21.
        QTest::newRow("sample: 17 more on 3 of 20")
            << entry(setupNgCount(ngCountSetup("sample")), "17") << 17LL << none;
        QTest::newRow("sample: 18 more on 3 of 20")
            << entry(setupNgCount(ngCountSetup("sample")), "18") << -1LL << exceeds;
        // Record 1 holds 30 of run 603. A correction leaves the record's own quantity out of the
        // sum, so it may grow to the full 80; with the 30 still counted, 80 would come to 110.
        const Json& productionRecord = production.ngRecords[0];
        QTest::newRow("NG module, production record: 80 on its run of 80")
            << correction(productionRecordNgCount(production, productionRecord), "80") << 80LL << none;
        QTest::newRow("NG module, production record: 81 on its run of 80")
            << correction(productionRecordNgCount(production, productionRecord), "81") << -1LL << exceeds;
        QTest::newRow("NG module, production record: 0")
            << correction(productionRecordNgCount(production, productionRecord), "0") << -1LL << notACount;
        const SetupPayload setup = ngCountSetup("production");
        // The same for a setup record: its 12 pieces are replaced, so 20 on an order of 20 fits.
        QTest::newRow("NG module, setup record: 20 on an order of 20")
            << correction(setupRecordNgCount(setup, setup.ngRecords[0]), "20") << 20LL << none;
        QTest::newRow("NG module, setup record: 21 on an order of 20")
            << correction(setupRecordNgCount(setup, setup.ngRecords[0]), "21") << -1LL << exceeds;
        // This record names run 600, which is in no stage of the payload, so its plan is unknown
        // and 500 passes.
        QTest::newRow("NG module, record of a run not read: the server judges")
            << correction(productionRecordNgCount(production, production.ngRecords[2]), "500") << 500LL << none;
        const Json batch = Json::parse(R"({"id": 9, "planned_qty": 20})");
        QTest::newRow("off-line batch: 20 of 20") << typedTotal(offlineBatchNgCount(batch), "20") << 20LL << none;
        QTest::newRow("off-line batch: 25 of 20") << typedTotal(offlineBatchNgCount(batch), "25") << -1LL << exceeds;
        QTest::newRow("off-line batch: none") << typedTotal(offlineBatchNgCount(batch), "0") << 0LL << none;
        QTest::newRow("off-line batch: empty") << typedTotal(offlineBatchNgCount(batch), "") << -1LL << notACount;
        // A batch without planned_qty has no limit, so 25 is accepted where the batch of 20
        // refused it.
        QTest::newRow("off-line batch without a quantity: the server judges")
            << typedTotal(offlineBatchNgCount(Json::parse(R"({"id": 9})")), "25") << 25LL << none;
        // NgCount takes the limit first and the pieces already counted second; the rule allows the
        // sum to equal the limit.
        QTest::newRow("completion: 80 with 80 NG") << countedTotal(NgCount(80, 0), 80) << 80LL << none;
        QTest::newRow("completion: 80 with 81 NG") << countedTotal(NgCount(80, 0), 81) << -1LL << exceeds;
        QTest::newRow("batch correction: 5 NG of 4") << typedTotal(NgCount(4, 0), "5") << -1LL << exceeds;
        constexpr long long most = std::numeric_limits<long long>::max();
        // The sum of the two largest values would overflow a signed 64-bit number. It is held at
        // the maximum, which equals the limit here, so the count is accepted.
        QTest::newRow("a sum beyond 64 bits stops at the limit")
            << countedTotal(NgCount(most, most), most) << most << none;
        // The maximum plus 1 is also held at the maximum, which is still above a limit one lower.
        // A sum that wrapped to a negative number would wrongly pass.
        QTest::newRow("a sum beyond 64 bits above a smaller count")
            << countedTotal(NgCount(most - 1, most), 1) << -1LL << exceeds;
    }
    void everyWriteThatBooksNgIsJudgedByTheRule()
    {
        QFETCH(Ruling, ruling);
        QFETCH(long long, count);
        QFETCH(int, refusal);
        const NgCountRuling judged = ruling();
        // A refused ruling carries no count, so -1 stands in for it; an accepted count is never
        // negative in these rows, and the two cannot be mixed up.
        QCOMPARE(judged.count ? judged.count->value() : -1LL, count);
        QCOMPARE(int(judged.refusal), refusal);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
TOVRA_TEST(NgCountLimitTest)
#include "ng_count_limit_test.moc"

/*
 * Checks the values behind the gate view without building widgets: JSON or payload structs go in,
 * and ready text lines, placeholders, run lists and button labels come out. Texts are cleared
 * before each test, so expectations are written with text keys instead of translations. The shared
 * lathe order has two production stages, and the tests vary which stages are open, whether the
 * user may edit, and which fields are missing or badly typed.
 */
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "ui/jobs/job_detail_gate_view_values.h"

#include <QTest>

#include <memory>

#include <limits>

namespace {

// With no texts loaded every text shows as its key, so the lines read as key：value.
QString line(const char* key, const QString& value)
{
    // The separator is the full-width colon; an ASCII colon would match none of the expected
    // lines.
    return appText(key) + QStringLiteral("：") + value;
}

// Builds an order with a single process. The process is held through a shared pointer to const
// Json, so a test that needs a different process must replace the pointer.
JobDetailData orderWithProduction(const char* production, const char* process)
{
    JobDetailData data;
    data.job = Json::parse(R"({"control_no":"C1","quantity":10})");
    data.processes.push_back(std::make_shared<const Json>(Json::parse(process)));
    data.production = Json::parse(production);
    return data;
}

// Its process_code A10 equals current_process_code in the production maps below, which ties the
// order's production to this step.
const char* kLatheProcess = R"({"id":7,"process_code":"A10","process_name":"車床","has_field_records":1,
    "machine_kind":"lathe","current_production_status":"in_progress"})";

// Stage 1 with runs sent as 12, 5, 9; run 9 corrected.
const char* kProduction = R"({"job":{"current_process_code":"A10"},"stages":[
    {"stage_no":1,"production_status":"completed","machine_no":"LATHE_01","operator_name":" Ann ",
     "completed_by_name":"Ann","start_at":"2026-11-02 10:00","completed_at":"2026-11-02 16:00",
     "processed_qty":41,"good_qty":40,"ng_qty":1,
     "completed_runs":[{"id":12,"processed_qty":10,"good_qty":10,"started_by_name":"Ann","completed_by_name":"Bob"},
                       {"id":5,"processed_qty":17,"good_qty":16,"ng_qty":1,"started_by_name":"Ann",
                        "completed_by_name":"Ann"},
                       {"id":"9","processed_qty":15,"good_qty":15,"qty_modified":true,
                        "last_modified_at":"2026-11-03 09:12","last_modified_by_name":"Lin"}]},
    {"stage_no":"2","production_status":"in_progress","active_run":{"started_by_name":"Cid","start_at":"s2"}},
    "not a stage"]})";

} // namespace

class JobDetailGateViewValuesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row, so texts loaded earlier
    // are gone when the test body runs.
    void init() { AppText::clear(); }

    // An absent value, an empty one and one of spaces alone all end as a dash; anything else is
    // trimmed.
    void dashTrimsAndFillsBlanks_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("absent") << std::optional<QString>() << "-";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "-";
        QTest::newRow("blank") << std::optional<QString>("  ") << "-";
        QTest::newRow("padded") << std::optional<QString>(" Ann ") << "Ann";
    }
    void dashTrimsAndFillsBlanks()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, shown);
        QCOMPARE(erpDash(text), shown);
    }

    void summaryCardLines_data()
    {
        QTest::addColumn<bool>("setupGate");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<long long>("stage"); // 0: unknown
        QTest::addColumn<long long>("total");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QStringList>("lines");
        const QString stageOf = QStringLiteral("第 2 關／共 3 關");
        // Stage 2 of 3 and a machine are supplied, yet neither appears: with all_complete the card
        // is down to the mode and the completed text.
        QTest::newRow("bare status keeps only the kind")
            << true << "all_complete"
            << "sample" << 2LL << 3LL << "LATHE_01"
            << QStringList{line("setup_mode", appText("setup_mode_sample")), appText("prod_completed")};
        // The stage line still shows, and in_progress on a setup gate reads as setup_in_progress.
        QTest::newRow("unknown mode gives no mode line")
            << true << "in_progress"
            << "other" << 2LL << 3LL << "" << QStringList{stageOf, line("status_label", appText("setup_in_progress"))};
        // The same in_progress kind on the production gate reads as status_machining, so setupGate
        // decides the wording. Stage 2 is known here, but without a total there is no "2 of n" to
        // show.
        QTest::newRow("total 0 hides the stage line")
            << false << "in_progress"
            << "" << 2LL << 0LL << "" << QStringList{line("status_label", appText("status_machining"))};
        QTest::newRow("unknown stage hides the stage line")
            << false << "incomplete"
            << "" << 0LL << 3LL << "" << QStringList{line("status_label", appText("prod_incomplete"))};
    }
    void summaryCardLines()
    {
        QFETCH(bool, setupGate);
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(long long, stage);
        QFETCH(long long, total);
        QFETCH(QString, machine);
        QFETCH(QStringList, lines);
        ErpGateProgressSummary summary;
        summary.kind = kind;
        summary.mode = mode;
        summary.total = total;
        summary.machine = machine;
        // The table's 0 leaves the optional stage unset, which is how an unknown stage reaches the
        // function.
        if (stage > 0) {
            summary.stage = stage;
        }
        QCOMPARE(gateSummaryCardLines(setupGate, summary), lines);
    }

    // A sample setup with no run data still gives one group, shown as stage 1 of 1 with dashes for
    // machine and operator and "not completed" as its end.
    void sampleWithoutRunIsStageOneOfOne()
    {
        SetupPayload setup;
        setup.mode = QStringLiteral("sample");
        // The quantities add up as 2 + 0 + 4 = 6: the unreadable "x" counts as nothing and the
        // text "4" is read as a number.
        setup.ngRecords = {Json::parse(R"({"stage_no":3,"quantity":2})"), Json::parse(R"({"quantity":"x"})"),
                           Json::parse(R"({"stage_no":"1","quantity":"4"})")};
        const std::vector<QStringList> groups = setupStageRecordGroups(setup);
        QCOMPARE(groups.size(), size_t(1));
        const QStringList& lines = groups.front();
        QCOMPARE(lines.at(0), QStringLiteral("第 1 關／共 1 關"));
        QCOMPARE(lines.at(1), line("setup_machine_no", "-"));
        QCOMPARE(lines.at(2), line("erp_setup_operator", "-"));
        QCOMPARE(lines.at(4), line("erp_setup_end_at", appText("prod_not_completed")));
        // Sample NG counts every record, whatever its stage.
        QCOMPARE(lines.at(5), line("setup_ng", "6"));
        QCOMPARE(lines.at(6), line("status_label", appText("prod_not_started")));
    }

    void setupNgPerStage()
    {
        SetupPayload setup;
        setup.ngRecords = {Json::parse(R"({"stage_no":2,"quantity":2})"), Json::parse(R"({"quantity":5})"),
                           Json::parse(R"({"stage_no":"abc","quantity":1})"),
                           Json::parse(R"({"stage_no":2,"quantity":9223372036854775807})")};
        // 5 from the record without a stage plus 1 from the one with stage "abc" gives 6.
        QCOMPARE(setupNgQtyForStage(setup, 1), 6LL); // missing and unparsable stages count as 1
        // 2 plus the largest long long would overflow, which is undefined for signed integers; the
        // sum must stop at the maximum instead.
        QCOMPARE(setupNgQtyForStage(setup, 2), std::numeric_limits<long long>::max());
        // An order without setup data has no NG pieces, so the answer is 0 and not an error.
        QCOMPARE(setupNgQtyForStage(std::nullopt, 1), 0LL);
    }

    // Both a missing mode and a production mode without stages give one group holding one line, so
    // the view still has something to show.
    void setupWithoutModeOrStagesIsNotStarted()
    {
        SetupPayload noMode;
        QCOMPARE(setupStageRecordGroups(noMode), std::vector<QStringList>{{appText("prod_not_started")}});
        SetupPayload noStages;
        noStages.mode = QStringLiteral("production");
        QCOMPARE(setupStageRecordGroups(noStages), std::vector<QStringList>{{appText("prod_not_started")}});
    }

    void runsListedByIdOnlyWhileTheStageIsOpen()
    {
        const JobDetailData data = orderWithProduction(kProduction, kLatheProcess);
        const Json& process = *data.processes.front();
        // The third argument is the set of opened stage numbers, the last one the user's right to
        // edit quantities.
        const JobDetailGateViewValues closed = jobDetailGateViewValues(data, process, {}, false);
        QCOMPARE(closed.productionStages.size(), size_t(2)); // the text element is skipped
        // hasCompletedRuns is set although runs is empty, so a closed stage can be told apart from
        // one that has no runs at all.
        QVERIFY(closed.productionStages[0].hasCompletedRuns);
        QVERIFY(closed.productionStages[0].runs.empty());
        // This stage only has an active run, which does not count as a completed one.
        QVERIFY(!closed.productionStages[1].hasCompletedRuns);

        const JobDetailGateViewValues open = jobDetailGateViewValues(data, process, {1}, false);
        const std::vector<CompletedRunValues>& runs = open.productionStages[0].runs;
        QCOMPARE(runs.size(), size_t(3));
        // Sent as 12, 5 and "9", the runs come back as 5, 9, 12. The order is numeric and the text
        // id "9" takes part in it; compared as text, "12" would come first.
        QCOMPARE(jsonInt(runs[0].run, "id"), 5LL);
        QCOMPARE(jsonInt(runs[1].run, "id"), 9LL);
        QCOMPARE(jsonInt(runs[2].run, "id"), 12LL);
        // The heading counts the position after sorting, so run 5 is batch 1 although it was sent
        // second.
        QCOMPARE(runs[0].heading, appText("batch_no_prefix") + "1" + appText("batch_no_suffix"));
        // Opening stage 1 leaves stage 2 without listed runs.
        QVERIFY(open.productionStages[1].runs.empty());
    }

    // Stage 1 is finished and brings its own fields; stage 2 is running and has little more than
    // its active run. Both are built with no stage open, since these lines do not depend on it.
    void stageLines()
    {
        const JobDetailData data = orderWithProduction(kProduction, kLatheProcess);
        const JobDetailGateViewValues values = jobDetailGateViewValues(data, *data.processes.front(), {}, false);
        const QStringList first = values.productionStages[0].lines;
        // The completer equals the trimmed operator: no completed-by line.
        QCOMPARE(first.filter(appText("prod_completed_by")), QStringList());
        QVERIFY(first.contains(line("erp_production_operator", "Ann")));
        QVERIFY(first.contains(line("erp_production_end_at", "2026-11-02 16:00")));
        // Taken from the stage's own processed_qty of 41; the three runs would add up to 10 + 17 +
        // 15 = 42.
        QVERIFY(first.contains(line("erp_processed_qty", "41 PCS")));
        QVERIFY(first.contains(line("status_label", appText("prod_completed"))));
        const QStringList second = values.productionStages[1].lines;
        // Operator and start come from the active run; a running stage has no end yet.
        QVERIFY(second.contains(line("erp_production_operator", "Cid")));
        QVERIFY(second.contains(line("erp_production_start_at", "s2")));
        QVERIFY(second.contains(line("erp_production_end_at", appText("prod_not_completed"))));
        // Stage 2 sends no good_qty, which shows as a plain 0 without the PCS unit.
        QVERIFY(second.contains(line("prod_good", "0")));
        QVERIFY(second.contains(line("status_label", appText("status_machining"))));
    }

    // Two rules are crossed here. The button is an edit for holders of the right, an audit for
    // others on a corrected run, and otherwise absent. The completed-by line appears when the
    // completer is someone other than the person who started the run.
    void completedRunButtonsAndLines_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<QString>("button"); // empty: none
        QTest::addColumn<bool>("completedByLine");
        QTest::newRow("unmodified without the right")
            << R"({"id":1,"started_by_name":"A","completed_by_name":"A"})" << false << "" << false;
        QTest::newRow("modified without the right")
            << R"({"id":1,"qty_modified":true,"started_by_name":"A","completed_by_name":"B"})" << false
            << "prod_qty_audit" << true;
        // With only operator_name and no completer there is nobody to name, so the line is left
        // out.
        QTest::newRow("holder of the right") << R"({"id":1,"operator_name":"A"})" << true << "prod_edit_qty" << false;
        // The flag must be a JSON true; the number 1 leaves the run uncorrected and without a
        // button.
        QTest::newRow("modified flag as 1 does not count") << R"({"id":1,"qty_modified":1})" << false << "" << false;
    }
    void completedRunButtonsAndLines()
    {
        QFETCH(QString, run);
        QFETCH(bool, canEdit);
        QFETCH(QString, button);
        QFETCH(bool, completedByLine);
        const CompletedRunValues values = completedRunValues(Json::parse(run.toStdString()), 1, canEdit);
        // No label and an empty expectation both become an empty string, so one comparison covers
        // the rows with and without a button.
        QCOMPARE(values.editLabel.value_or(QString()), button.isEmpty() ? QString() : appText(button));
        QCOMPARE(!values.lines.filter(appText("prod_completed_by")).isEmpty(), completedByLine);
    }

    // A corrected run gets a marker line and a line with the time and name of the last change; the
    // padded time is trimmed before the two are joined by a space.
    void modifiedRunNamesTheCorrector()
    {
        const CompletedRunValues values = completedRunValues(
            Json::parse(
                R"({"id":3,"qty_modified":true,"last_modified_at":" 2026-11-03 ","last_modified_by_name":"Lin"})"),
            2, false);
        QVERIFY(values.lines.contains(appText("prod_qty_modified")));
        QVERIFY(values.lines.contains(line("prod_qty_last_modified", "2026-11-03 Lin")));
    }

    // An empty stage list reads as not started, but a process that needs no production says so
    // instead, even though the stage list is still empty.
    void noProductionOrNoStages()
    {
        JobDetailData data =
            orderWithProduction(R"({"job":{"current_process_code":"A10"},"stages":[]})", kLatheProcess);
        QCOMPARE(jobDetailGateViewValues(data, *data.processes.front(), {}, false).productionPlaceholder,
                 std::optional(appText("prod_not_started")));
        // The stored process is const, so it is copied, changed and put back under a new pointer.
        // The call below reads front() again and so sees the changed process.
        Json process = *data.processes.front();
        process["requires_production"] = 0;
        data.processes.front() = std::make_shared<const Json>(std::move(process));
        QCOMPARE(jobDetailGateViewValues(data, *data.processes.front(), {}, false).productionPlaceholder,
                 std::optional(appText("erp_no_production")));
    }
};

// The generated .moc is included after the class because the Q_OBJECT class is defined in this
// .cpp.
TOVRA_TEST(JobDetailGateViewValuesTest)
#include "job_detail_gate_view_values_test.moc"

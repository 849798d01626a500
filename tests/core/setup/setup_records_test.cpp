/*
 * Pins how loosely typed JSON becomes setup records, and how piece times, status texts and the
 * list of language keys come out. JSON text is parsed, handed to a record's fromJson and compared
 * field by field, so no server takes part. An unusable scalar falls back to a default, while a
 * container of the wrong shape can make the whole read throw. Table-driven slots come in pairs: Qt
 * Test calls the slot ending in _data first, then runs its partner once for each row.
 */
#include "core/setup/piece_time.h"
#include "core/setup/setup_language_keys.h"
#include "core/setup/setup_payload.h"
#include "core/setup/setup_status_text.h"
#include "support/test_registry.h"

#include <QSet>
#include <QTest>

#include <limits>

// Qt stores test column values by metatype, so this has to stand before the addColumn and QFETCH
// calls that name the type.
Q_DECLARE_METATYPE(std::optional<long long>)

namespace {

SetupPayload read(const char* json)
{
    return SetupPayload::fromJson(Json::parse(json));
}

// Only std::invalid_argument counts as a refusal. Any other exception leaves the function, so an
// unrelated failure cannot pass for one.
bool refuses(const QString& json)
{
    try {
        SetupPayload::fromJson(Json::parse(json.toStdString()));
    } catch (const std::invalid_argument&) {
        return true;
    }
    return false;
}

} // namespace

// The setup records as the setup endpoint sends them.
class SetupRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // Missing keys must not throw: numbers read as 0, flags as false, lists as empty, and values
    // that may be absent stay unset.
    void emptyObjectReadsEmptyEverything()
    {
        const SetupPayload payload = read("{}");
        QCOMPARE(payload.job.id, 0LL);
        QVERIFY(payload.job.controlNo.isEmpty());
        QVERIFY(!payload.job.isForceClosed);
        QVERIFY(!payload.hasWorkflow());
        QVERIFY(!payload.totalStages);
        QVERIFY(payload.stages.empty());
        QVERIFY(payload.machines.empty());
        QVERIFY(payload.ngRecords.empty());
        QVERIFY(!payload.currentStage);
        QVERIFY(!payload.activeRun);
        QVERIFY(!payload.sampleRun);
        QVERIFY(!payload.canEditStageCount);
        QVERIFY(!payload.canEditPieceTime);
        QVERIFY(!payload.machineFault.active);
        QVERIFY(!payload.machineFault.faultStartedAt);
    }

    void containersOfTheWrongType_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refused");
        // The workflow tolerates an empty list, while the job and permissions rows below refuse
        // the same value.
        QTest::newRow("workflow as a list reads") << R"({"workflow":[]})" << false;
        QTest::newRow("stages text") << R"({"stages":"x"})" << true;
        QTest::newRow("job list") << R"({"job":[]})" << true;
        QTest::newRow("machines map") << R"({"machines":{}})" << true;
        QTest::newRow("ng_records number") << R"({"ng_records":3})" << true;
        QTest::newRow("permissions list") << R"({"permissions":[]})" << true;
        // The bad value sits inside a stage's run, yet it refuses the whole payload and not just
        // that stage.
        QTest::newRow("fault_pauses of a stage run") << R"({"stages":[{"active_run":{"fault_pauses":"x"}}]})" << true;
        QTest::newRow("closed_pauses of the sample run") << R"({"sample_run":{"closed_pauses":{}}})" << true;
        QTest::newRow("null containers read") << R"({"stages":null,"machines":null,"job":null})" << false;
        QTest::newRow("machine_fault text is inactive") << R"({"machine_fault":"on"})" << false;
    }
    void containersOfTheWrongType()
    {
        QFETCH(QString, json);
        QFETCH(bool, refused);
        QCOMPARE(refuses(json), refused);
    }

    void fullPayload()
    {
        const SetupPayload payload = read(R"({
            "job": {"id": "5", "control_no": "C1", "is_force_closed": 1, "machine_kind": "mill",
                    "current_process_code": "A20|銑床"},
            "workflow": {"mode": "production", "total_stages": 3},
            "stages": ["s", {"stage_no": 1, "piece_seconds": "125", "piece_seconds_locked": 1}],
            "current_stage": {"stage_no": 2, "piece_seconds_locked": true},
            "active_run": {"id": 9, "stage_no": 2, "fault_pauses": [{"is_open": 1}, 4, {"is_open": "0"}],
                           "fault_pause_count": 2, "total_effective_pause_seconds": 90.5},
            "permissions": {"edit_stage_count": true, "edit_setup_piece_time": "true"},
            "machines": [{"code": "MILL_03", "name": "三號", "kind": "mill"}, "x", {"code": 7}],
            "machine_fault": {"active": true, "fault_started_at": "2026-12-01 08:09:10"}
        })");
        QCOMPARE(payload.job.id, 5LL);
        // The JSON holds the number 1, which this flag does not accept as true.
        QVERIFY(!payload.job.isForceClosed);
        QCOMPARE(payload.job.machineKind, QStringLiteral("mill"));
        // The text entry is skipped, so one stage of two remains. Checking the size first protects
        // the index below, because a failed QCOMPARE leaves the slot at once.
        QCOMPARE(payload.stages.size(), size_t(1));
        QCOMPARE(payload.stages[0].pieceSeconds, 125LL);
        QVERIFY(!payload.stages[0].pieceSecondsLocked);
        QVERIFY(payload.currentStage->pieceSecondsLocked);
        QCOMPARE(payload.activeRun->stageNo, std::optional<long long>(2));
        QCOMPARE(payload.activeRun->faultPauses.size(), size_t(2));
        // This flag is read more loosely than the closed and locked ones: the number 1 counts as
        // true here, and the text "0" as false.
        QVERIFY(payload.activeRun->faultPauses[0].isOpen);
        QVERIFY(!payload.activeRun->faultPauses[1].isOpen);
        QCOMPARE(payload.activeRun->faultPauseCount, 2LL);
        // 90.5 is no whole number, so it gives 0; it is neither rounded nor cut to 90.
        QCOMPARE(payload.activeRun->totalEffectivePauseSeconds, 0LL);
        QVERIFY(payload.canEditStageCount);
        QVERIFY(!payload.canEditPieceTime);
        QCOMPARE(payload.machines.size(), size_t(2));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(payload.machines[0], (SetupMachineOption{"MILL_03", "三號", "mill"}));
        // A numeric code becomes its text, and the entry is kept although it has no name or kind.
        QCOMPARE(payload.machines[1].code, QStringLiteral("7"));
        QVERIFY(payload.machineFault.active);
        QCOMPARE(payload.machineFault.startedDisplay(), QStringLiteral("2026-12-01 08:09"));
    }

    void totalStages_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<long long>>("total");
        QTest::newRow("number") << "3" << std::optional<long long>(3);
        QTest::newRow("text") << R"("3")" << std::optional<long long>(3);
        QTest::newRow("decimal text") << R"("3.0")" << std::optional<long long>();
        QTest::newRow("empty text") << R"("")" << std::optional<long long>();
        QTest::newRow("null") << "null" << std::optional<long long>();
        // A decimal is refused even when its value is whole, both as a number and as text, and
        // reads as absent rather than 0.
        QTest::newRow("decimal number") << "3.0" << std::optional<long long>();
    }
    void totalStages()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<long long>, total);
        // The value goes in as raw JSON, so a row that means text has to bring its own quotes.
        const QString json = QStringLiteral(R"({"workflow":{"total_stages":%1}})").arg(value);
        QCOMPARE(SetupPayload::fromJson(Json::parse(json.toStdString())).totalStages, total);
    }

    // Either input is enough for a pause: the timing_paused flag, or a timing_state that implies
    // one.
    void timingPaused_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("paused");
        QTest::newRow("text true while running") << R"({"timing_paused":"true","timing_state":"running"})"
                                                 << "running" << true;
        QTest::newRow("false but awaiting resume") << R"({"timing_paused":false,"timing_state":"awaiting_resume"})"
                                                   << "awaiting_resume" << true;
        QTest::newRow("fault paused") << R"({"timing_state":"fault_paused"})"
                                      << "fault_paused" << true;
        QTest::newRow("one") << R"({"timing_paused":1})"
                             << "running" << true;
        QTest::newRow("nothing") << R"({})"
                                 << "running" << false;
        // A null state reads as running, like a missing one. The text "yes" is not taken for true,
        // though the text "true" is.
        QTest::newRow("null state") << R"({"timing_state":null,"timing_paused":"yes"})"
                                    << "running" << false;
    }
    void timingPaused()
    {
        QFETCH(QString, run);
        QFETCH(QString, state);
        QFETCH(bool, paused);
        const SetupRunInfo info = SetupRunInfo::fromJson(Json::parse(run.toStdString()));
        QCOMPARE(info.timingState, state);
        QCOMPARE(info.timingPaused, paused);
    }

    // A run without a usable stage number leaves it unset, while a stage falls back to 0, so
    // callers have to handle the two differently.
    void stageNumbers()
    {
        QVERIFY(!SetupRunInfo::fromJson(Json::parse(R"({"stage_no":null})")).stageNo);
        QVERIFY(!SetupRunInfo::fromJson(Json::parse(R"({"stage_no":"x"})")).stageNo);
        QCOMPARE(SetupStageInfo::fromJson(Json::parse(R"({"stage_no":null})")).stageNo, 0LL);
    }

    void pieceSecondsToParts_data()
    {
        // The LL suffixes matter: Qt Test checks each streamed value against the column's exact
        // type, and a plain int would not match.
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<long long>("minutes");
        QTest::addColumn<long long>("rest");
        QTest::newRow("754") << 754LL << 12LL << 34LL;
        QTest::newRow("negative") << -5LL << 0LL << 0LL;
        QTest::newRow("59") << 59LL << 0LL << 59LL;
        QTest::newRow("60") << 60LL << 1LL << 0LL;
    }
    void pieceSecondsToParts()
    {
        QFETCH(long long, seconds);
        QFETCH(long long, minutes);
        QFETCH(long long, rest);
        // The leading :: reaches the free function; without it the slot of the same name would be
        // found first.
        QCOMPARE(::pieceSecondsToParts(seconds), (PieceTimeParts{minutes, rest}));
    }

    // The result is unset for a negative part, for a seconds part of 60 and for a total of 0; 2
    // minutes and 0 seconds give 120.
    void piecePartsToSeconds_data()
    {
        QTest::addColumn<long long>("minutes");
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<std::optional<long long>>("total");
        QTest::newRow("zero") << 0LL << 0LL << std::optional<long long>();
        QTest::newRow("60 seconds") << 1LL << 60LL << std::optional<long long>();
        QTest::newRow("45 seconds") << 0LL << 45LL << std::optional<long long>(45);
        QTest::newRow("2 minutes") << 2LL << 0LL << std::optional<long long>(120);
        QTest::newRow("negative minutes") << -1LL << 30LL << std::optional<long long>();
        QTest::newRow("negative seconds") << 1LL << -1LL << std::optional<long long>();
        // Sixty times the largest long long would overflow, so the result is held at that maximum.
        QTest::newRow("huge minutes do not wrap") << std::numeric_limits<long long>::max() << 5LL
                                                  << std::optional<long long>(std::numeric_limits<long long>::max());
    }
    void piecePartsToSeconds()
    {
        QFETCH(long long, minutes);
        QFETCH(long long, seconds);
        QFETCH(std::optional<long long>, total);
        QCOMPARE(::piecePartsToSeconds(minutes, seconds), total);
    }

    void statusText_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("key");
        QTest::newRow("in progress") << "in_progress"
                                     << "setup_in_progress";
        QTest::newRow("completed") << "completed"
                                   << "setup_completed";
        QTest::newRow("pending") << "pending"
                                 << "setup_pending";
        QTest::newRow("temp close") << "stopped_temp_close"
                                    << "setup_stopped_temp_close";
        QTest::newRow("force closed") << "force_closed"
                                      << "setup_force_closed";
        QTest::newRow("empty") << ""
                               << "";
        // An unknown status comes back unchanged instead of turning into an empty text.
        QTest::newRow("other") << "paused"
                               << "paused";
    }
    void statusText()
    {
        QFETCH(QString, status);
        QFETCH(QString, key);
        QCOMPARE(setupStatusText(status), key);
    }

    void languageKeys()
    {
        // The set drops duplicates, so the count below is of distinct keys: a key listed twice
        // does not raise it, and a lost one lowers it.
        const QStringList& keys = kSetupLanguageKeys;
        // Built at start-up from groups other screens share: none may be lost or read unbuilt.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 253);
        QCOMPARE(keys.first(), QStringLiteral("module_setup"));
        QCOMPARE(keys.mid(keys.size() - 2), (QStringList{"setup_minutes", "duration_hours"}));
        const qsizetype firstMachine = keys.indexOf(QStringLiteral("machine_LATHE_01"));
        QVERIFY(firstMachine > keys.indexOf(QStringLiteral("setup_machine_no")));
        // An offset of 21 makes a run of 22 keys from the first machine to this one, so adding or
        // removing a key in between breaks the check.
        QCOMPARE(keys.at(firstMachine + 21), QStringLiteral("machine_MILL_5_2_5"));
        for (const char* key :
             {"setup_select_machine", "setup_in_progress", "setup_completed", "setup_pending",
              "setup_stopped_temp_close", "setup_force_closed", "setup_refresh_failed", "sample_started_refresh_failed",
              "setup_save_failed", "home_lists_failed", "setup_awaiting_resume", "setup_paused_by_fault",
              "setup_timing_paused", "fault_started_at"}) {
            QVERIFY2(keys.contains(QLatin1String(key)), key);
        }
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp file, and it has
// to follow that class.
TOVRA_TEST(SetupRecordsTest)
#include "setup_records_test.moc"

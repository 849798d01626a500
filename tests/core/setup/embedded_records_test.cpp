/*
 * Reads setup and production records from JSON and checks the machine-name and process-matching
 * helpers that work with them. Most badly typed values are tolerated: an entry that is not a map
 * is skipped and an unusable field is left empty or zero. A job or permissions value of the wrong
 * type is the exception and makes both payload readers throw. The later tests choose a machine's
 * display name, recognise lathe and mill processes, and decide whether a payload belongs to a
 * given process.
 */
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_payload.h"
#include "core/setup/erp_gate_progress.h"
#include "core/setup/setup_payload.h"
#include "support/test_registry.h"

#include <QTest>

// The setup and production records that the job-detail reply embeds.
class EmbeddedRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and data row, so texts loaded elsewhere cannot
    // change the machine names expected here.
    void init() { AppText::clear(); }

    void setupPayloadReadsWhatTheDetailShows()
    {
        // The input mixes good values with bad ones on purpose: numbers written as text, list
        // entries that are not maps, a null, a run that is a string and a whole number written as
        // 12.0.
        const SetupPayload payload = SetupPayload::fromJson(Json::parse(R"({
            "job": {"control_no": "C1"},
            "workflow": {"mode": "production", "erp_process_name": "A10|車床", "total_stages": "3"},
            "stages": ["x", {"stage_no": "2", "status": "in_progress",
                             "active_run": {"machine_no": "LATHE_01", "machine_label": "一號車床", "operator_name": "王",
                                            "start_at": "2026-03-01 08:00", "duration_minutes": 12, "status": "in_progress"},
                             "latest_run": "none"}],
            "sample_run": {"status": "completed", "end_at": null, "duration_seconds": 12.0},
            "ng_records": [{"stage_no": 1, "quantity": 2}, 3],
            "permissions": {"edit_stage_count": true}
        })"));
        QCOMPARE(payload.mode, std::optional<QString>(QStringLiteral("production")));
        QVERIFY(payload.hasWorkflow());
        QCOMPARE(payload.erpProcessName, QStringLiteral("A10|車床"));
        QCOMPARE(payload.totalStages, std::optional<long long>(3));
        // The entry "x" is skipped, so the map behind it becomes the front element and its stage
        // number is read from the text "2".
        QCOMPARE(payload.stages.size(), size_t(1));
        const SetupStageInfo& stage = payload.stages.front();
        QCOMPARE(stage.stageNo, 2LL);
        QCOMPARE(stage.status, QStringLiteral("in_progress"));
        QVERIFY(stage.activeRun);
        // A run that is a string is treated as absent, and the stage around it is still read.
        QVERIFY(!stage.latestRun);
        QCOMPARE(stage.activeRun->machineLabel, QStringLiteral("一號車床"));
        QCOMPARE(stage.activeRun->startAt, std::optional<QString>(QStringLiteral("2026-03-01 08:00")));
        QVERIFY(!stage.activeRun->endAt);
        QCOMPARE(stage.activeRun->durationMinutes, std::optional<long long>(12));
        QVERIFY(payload.sampleRun);
        QVERIFY(!payload.sampleRun->endAt);
        // 12.0 is a floating-point value in JSON and is not accepted as a count of seconds,
        // although the text "3" is accepted as a total above.
        QVERIFY(!payload.sampleRun->durationSeconds);
        QCOMPARE(payload.ngRecords.size(), size_t(1));
    }

    void setupPayloadOfAnEmptyMap()
    {
        // A workflow of the wrong type is read as if it were missing. This is looser than job and
        // permissions, which throw in the next test.
        const SetupPayload payload = SetupPayload::fromJson(Json::parse(R"({"workflow": [1, 2]})"));
        QVERIFY(!payload.mode);
        QVERIFY(!payload.hasWorkflow());
        QVERIFY(!payload.totalStages);
        QVERIFY(payload.erpProcessName.isEmpty());
        QVERIFY(payload.stages.empty());
        QVERIFY(!payload.sampleRun);
    }

    void payloadTypeErrors_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("refused");
        QTest::newRow("job list") << R"({"job": []})" << true;
        QTest::newRow("permissions text") << R"({"permissions": "all"})" << true;
        // Null counts as absent, so a reply may send either key without a value.
        QTest::newRow("null job and permissions") << R"({"job": null, "permissions": null})" << false;
        QTest::newRow("maps") << R"({"job": {}, "permissions": {}})" << false;
    }
    void payloadTypeErrors()
    {
        QFETCH(QString, body);
        QFETCH(bool, refused);
        const Json json = Json::parse(body.toStdString());
        // Each reader has its own flag and its own try block, so a throw from the first cannot
        // hide what the second does. An exception not derived from std::invalid_argument would
        // escape and fail the test.
        bool setupThrew = false;
        bool productionThrew = false;
        try {
            SetupPayload::fromJson(json);
        } catch (const std::invalid_argument&) {
            setupThrew = true;
        }
        try {
            ProductionPayload::fromJson(json);
        } catch (const std::invalid_argument&) {
            productionThrew = true;
        }
        QCOMPARE(setupThrew, refused);
        QCOMPARE(productionThrew, refused);
    }

    void productionPayloadRights()
    {
        const ProductionPayload payload = ProductionPayload::fromJson(Json::parse(R"({
            "job": {"control_no": "C9", "drawing_no": "D-1", "quantity": "40"},
            "workflow": {"total_stages": 2, "mode": "production"},
            "stages": [{"stage_no": 1}, "x"],
            "active_run": {"id": 7},
            "permissions": {"edit_ng_quantity": true, "edit_production_quantity": 1}
        })"));
        QCOMPARE(payload.job.controlNo, QStringLiteral("C9"));
        QCOMPARE(payload.job.quantity, 40LL);
        QCOMPARE(payload.totalStages, std::optional<long long>(2));
        QCOMPARE(payload.stages.size(), size_t(1));
        QCOMPARE(payload.activeRun->id, 7LL);
        // A right is granted by a JSON true. The number 1 for the other permission does not grant
        // it, so a loosely typed reply gives fewer rights, not more.
        QVERIFY(payload.canEditNg);
        QVERIFY(!payload.canEditQuantity);
    }

    void productionRunFallbacks()
    {
        const ProductionRunInfo run = ProductionRunInfo::fromJson(Json::parse(R"({
            "id": "12", "processed_qty": "30", "good_qty": 28, "ng_qty": 2.0,
            "start_at": "2026-03-01 08:00", "end_at": "2026-03-01 09:30",
            "operator_name": "陳", "started_by_name": null, "qty_modified": 1,
            "qty_audits": [{"reason": "recount"}, "x"], "duration_seconds": 5400
        })"));
        QCOMPARE(run.id, 12LL);
        QCOMPARE(run.processedQty, 30LL);
        // The 2.0 is refused as an integer and the quantity falls back to 0, while the text "30"
        // above is converted.
        QCOMPARE(run.ngQty, 0LL);
        // completed_at is missing here, so end_at fills it.
        QCOMPARE(run.completedAt, std::optional<QString>(QStringLiteral("2026-03-01 09:30")));
        // A null started_by_name falls back to the operator's name; the name of the person who
        // completed the run has no such fallback and stays empty.
        QCOMPARE(run.startedByName, QStringLiteral("陳"));
        QCOMPARE(run.operatorName, QStringLiteral("陳"));
        QVERIFY(run.completedByName.isEmpty());
        QVERIFY(!run.qtyModified);
        QVERIFY(!run.lastModifiedAt);
        QCOMPARE(run.qtyAudits.size(), size_t(1));
        QCOMPARE(run.durationSeconds, std::optional<long long>(5400));
        // The two durations are read independently: 5400 seconds would be 90 minutes, but nothing
        // is derived from it.
        QVERIFY(!run.durationMinutes);

        // With both keys of each pair present, the specific one wins: 林 over the operator 陳, and
        // t1 over t2.
        const ProductionRunInfo named = ProductionRunInfo::fromJson(
            Json::parse(R"({"operator_name": "陳", "started_by_name": "林", "completed_at": "t1", "end_at": "t2"})"));
        QCOMPARE(named.startedByName, QStringLiteral("林"));
        QCOMPARE(named.operatorName, QStringLiteral("陳"));
        QCOMPARE(named.completedAt, std::optional<QString>(QStringLiteral("t1")));
    }

    void machineCatalog()
    {
        QCOMPARE(kSetupMachineCatalog.size(), size_t(22));
        QCOMPARE(machineNameTextKeys().size(), 22);
        QCOMPARE(machineNameTextKeys().first(), QStringLiteral("machine_LATHE_01"));
        // The order of the catalog is part of the contract: eight entries come before the first
        // mill, and each text key is machine_ followed by the code.
        QCOMPARE(machineNameTextKeys().at(8), QStringLiteral("machine_MILL_01"));
        QCOMPARE(machineNameTextKeys().last(), QStringLiteral("machine_MILL_5_2_5"));
    }

    void machineNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        // In these rows a null QString stands for an argument that was not given, while a literal
        // such as "" is a given but empty text.
        QTest::newRow("untranslated code") << "MILL_03" << QString() << QString() << "MILL_03";
        QTest::newRow("proper name wins") << " MILL_03 "
                                          << " 三號銑床 "
                                          << "x"
                                          << "三號銑床";
        // A name that equals the code apart from case adds nothing, so the code is shown in its
        // own spelling.
        QTest::newRow("name repeating the code") << "LATHE_01"
                                                 << "lathe_01" << QString() << "LATHE_01";
        // The label has the shape of a machine code and not of a readable name, so it is passed
        // over too.
        QTest::newRow("code-like label") << "LATHE_01" << QString() << "LATHE-xyz"
                                         << "LATHE_01";
        QTest::newRow("name fills a blank code") << ""
                                                 << "MILL_02" << QString() << "MILL_02";
        QTest::newRow("nothing") << "" << QString() << "  "
                                 << "";
    }
    void machineNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        // Tests isNull and not isEmpty, so that a blank label still reaches the function as a
        // given value.
        const auto opt = [](const QString& text) { return text.isNull() ? std::nullopt : std::optional(text); };
        QCOMPARE(machineDisplayName(code, opt(name), opt(label)), shown);
    }

    void machineLooksLikeCode()
    {
        QVERIFY(machineValueLooksLikeCode(QStringLiteral("  "), QStringLiteral("X")));
        QVERIFY(machineValueLooksLikeCode(QStringLiteral("mill-9"), QString()));
        // Starting with MILL is not enough to look like a code; mill-9 does, while this is an
        // ordinary word.
        QVERIFY(!machineValueLooksLikeCode(QStringLiteral("MILLING"), QString()));
    }

    void latheOrMill_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<bool>("latheOrMill");
        // The neutral name cannot decide here, so the result rests on A10, found in front of the
        // bar once its blanks are trimmed.
        QTest::newRow("lathe token with blanks") << R"({"process_code":" A10 | CNC ","process_name":"攻牙"})" << true;
        QTest::newRow("mill token") << R"({"process_code":"A202"})" << true;
        // The token comparison respects case, so a10 is not recognised and the name gives no help
        // either.
        QTest::newRow("lower-case token, neutral name") << R"({"process_code":"a10","process_name":"攻牙"})" << false;
        QTest::newRow("Milling in the name") << R"({"process_name":"CNC MILLING"})" << true;
        QTest::newRow("Bubut") << R"({"process_name":"Bubut CNC"})" << true;
        QTest::newRow("Phay") << R"({"process_name":"Phay CNC"})" << true;
        QTest::newRow("tapping") << R"({"process_code":"B05","process_name":"攻牙"})" << false;
    }
    void latheOrMill()
    {
        QFETCH(QString, process);
        QFETCH(bool, latheOrMill);
        QCOMPARE(erpProcessIsLatheOrMill(Json::parse(process.toStdString())), latheOrMill);
    }

    void payloadMatching()
    {
        SetupPayload setup;
        setup.erpProcessName = QStringLiteral("A10|CNC車床");
        // Both sides carry the token A10, which is enough although the text behind the bar
        // differs.
        QVERIFY(setupPayloadMatchesProcess(setup, Json::parse(R"({"process_code":"A10|x"})")));
        QVERIFY(!setupPayloadMatchesProcess(std::nullopt, Json::parse(R"({"process_code":"A10"})")));
        setup.erpProcessName = QStringLiteral("CNC車床");
        QVERIFY(setupPayloadMatchesProcess(setup, Json::parse(R"({"process_code":"A01","process_name":"CNC車床"})")));
        // Without a common token the names must be equal; containing the payload's name plus one
        // more character does not count.
        QVERIFY(!setupPayloadMatchesProcess(setup, Json::parse(R"({"process_code":"B05","process_name":"CNC車床x"})")));

        const Json production = Json::parse(R"({"workflow":{"erp_process_name":"A20|銑"}})");
        QVERIFY(productionPayloadMatchesProcess(production, Json::parse(R"({"process_code":"A20"})")));
        // The process has no code here, so the token is taken from the front of its name: A20 in
        // "A20 銑床".
        QVERIFY(productionPayloadMatchesProcess(production, Json::parse(R"({"process_name":"A20 銑床"})")));
        QVERIFY(!productionPayloadMatchesProcess(production, Json::parse(R"({"process_code":"A13"})")));
        // A payload that names no process matches nothing; it is not treated as fitting
        // everything.
        QVERIFY(!productionPayloadMatchesProcess(Json::parse("{}"), Json::parse(R"({"process_code":"A20"})")));
    }
};

TOVRA_TEST(EmbeddedRecordsTest)
#include "embedded_records_test.moc"

#include "core/field_work/field_work_api.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// The base is constructed first and the members follow in declaration order. `cookie` has to stay
// above `fieldWork`, whose initializer reads it; swapped, the client would be built from a string
// not yet constructed.
struct FieldWorkStandIn : StandIn {
    QString cookie = standInCookie("T001", "tech123");
    FieldWorkApi fieldWork{cookie, QStringLiteral("zh-TW")};
};

// Runs the task to its end and gives the message key of the refusal, or an empty string when the
// call succeeds, so a comparison with a key also fails on an unexpected success. The caller names
// `Exception` and `T` is deduced from the task. An exception of another type is not caught here
// and leaves the helper.
template <typename Exception, typename T>
QString fieldWorkRefusalOf(QCoro::Task<T>&& task)
{
    try {
        // `task` has a name and so is an lvalue here; without the move it could not be handed on
        // as an rvalue. The result is dropped, as only the refusal matters.
        awaitTask(std::move(task));
    } catch (const Exception& error) {
        return error.messageKey;
    }
    return {};
}

} // namespace

// The field-work endpoint and the fault resumes against the stand-in's lathe, mill and fault models.
class FieldWorkRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // `machine` is the code as a user would scan it. An empty `controlNo` says that no order's run
    // holds the machine, and the body derives further expectations from that.
    void everySeededMachineShowsItsOccupancy_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canResume");
        QTest::addColumn<QString>("controlNo");
        QTest::newRow("fault without a run") << "LATHE_01"
                                             << "fault_active" << false << "";
        // The code is in lower case here but `LATHE_02` in the resume test, so this row also needs
        // the machine to be found whatever the case of its letters.
        QTest::newRow("setup repaired, awaiting resume") << "lathe_02"
                                                         << "setup_fault_paused" << true << "JC20261102-021";
        QTest::newRow("setup running") << "MILL_02"
                                       << "setup_in_progress" << false << "JC20261105-014";
        QTest::newRow("sample running") << "MILL_06"
                                        << "sample_in_progress" << false << "JC20261107-043";
        QTest::newRow("production running") << "LATHE_03"
                                            << "production_in_progress" << false << "JC20261105-031";
        // This row and the next share one status and differ only in `canResume`: the status alone
        // does not tell whether the repair is done.
        QTest::newRow("production under a fault") << "MILL_03"
                                                  << "production_fault_paused" << false << "JC20261105-034";
        QTest::newRow("production repaired") << "LATHE_5_2_1"
                                             << "production_fault_paused" << true << "JC20261107-042";
        QTest::newRow("abnormal pause") << "LATHE_06"
                                        << "production_abnormal_paused" << false << "JC20261107-041";
        QTest::newRow("free") << "LATHE_5_2_2"
                              << "idle" << false << "";
    }
    void everySeededMachineShowsItsOccupancy()
    {
        QFETCH(QString, machine);
        QFETCH(QString, status);
        QFETCH(bool, canResume);
        QFETCH(QString, controlNo);
        FieldWorkStandIn standIn;
        const FieldWorkMachineStatus answer = awaitTask(standIn.fieldWork.machineStatus(machine));
        const MachineOccupancy& occupancy = answer.occupancy;
        QCOMPARE(occupancy.status, status);
        QCOMPARE(occupancy.canResume, canResume);
        QCOMPARE(occupancy.controlNo, controlNo);
        // Compares the answer with the text as scanned, so for the `lathe_02` row the lower-case
        // text goes in.
        QVERIFY(fieldWorkMachineStatusBelongsTo(occupancy, answer.machineCode, answer.machineId, machine));
        QVERIFY(answer.canReportFault);
        QVERIFY(!occupancy.dataAnomaly);
        // A run id and the offer to continue go together with an order number. LATHE_01 has a
        // fault but no order, so both must be absent; MILL_03 cannot resume yet, but its order
        // still shows the offer.
        QCOMPARE(occupancy.runId > 0, !controlNo.isEmpty());
        QCOMPARE(occupancy.showsContinue(), !controlNo.isEmpty());
        if (occupancy.isProductionAbnormalPaused()) {
            QCOMPARE(occupancy.displayAbnormalReasonKey(), QStringLiteral("prod_abnormal_reason_tool_break"));
            // A lower bound of 1500 seconds, so an answer that counts somewhat longer still
            // passes.
            QVERIFY(occupancy.abnormalPauseSeconds >= 25 * 60);
            QCOMPARE(occupancy.abnormalStartedByName, QStringLiteral("Nguyễn Văn An"));
        }
    }

    // Covers an answer that carries a warning and two refusals, one that depends on the user and
    // one on the machine code.
    void aStaleRunIsFlaggedAndUsersWithoutTheRightAreRefused()
    {
        FieldWorkStandIn standIn;
        const MachineOccupancy stale = awaitTask(standIn.fieldWork.machineStatus(QStringLiteral("MILL_12"))).occupancy;
        QVERIFY(stale.dataAnomaly);
        // The occupancy of a stale run does not block a new job by itself, though resolving
        // another order at MILL_12 is expected to be refused as `machine_occupied` in the table
        // further down.
        QVERIFY(!stale.blocksNewJob());
        QVERIFY(!stale.anomalyKey.isEmpty());
        const FieldWorkApi office(standInCookie("O001", "office123"), QStringLiteral("zh-TW"));
        QCOMPARE(fieldWorkRefusalOf<FieldWorkApiException>(office.machineStatus(QStringLiteral("LATHE_01"))),
                 QStringLiteral("field_work_no_permission"));
        QCOMPARE(fieldWorkRefusalOf<FieldWorkApiException>(standIn.fieldWork.machineStatus(QStringLiteral("PRESS_9"))),
                 QStringLiteral("invalid_machine_qr"));
    }

    // `allowed` names the one action of four that must be offered, or none when empty. An empty
    // reason column means that no reason is expected for that side.
    void resolveSaysWhatMayStartWhere_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("allowed"); // setup, production, continue_setup, continue_production or ""
        QTest::addColumn<QString>("setupReason");
        QTest::addColumn<QString>("productionReason");
        QTest::newRow("a mill order at a lathe") << "LATHE_5_2_2"
                                                 << "JC20261104-009"
                                                 << ""
                                                 << "machine_process_mismatch"
                                                 << "machine_process_mismatch";
        QTest::newRow("a mill order at a free mill") << "MILL_05"
                                                     << "JC20261104-009"
                                                     << "setup"
                                                     << ""
                                                     << "setup_not_completed";
        QTest::newRow("a mill held by a stale run record") << "MILL_12"
                                                           << "JC20261104-009"
                                                           << ""
                                                           << "machine_occupied"
                                                           << "machine_occupied";
        // The two sides are refused for different reasons: no setup stage is left, and production
        // is sent to the right machine. The body then also checks the machine name that comes with
        // the second reason.
        QTest::newRow("the machine it was set up on") << "LATHE_5_2_2"
                                                      << "JC20261105-033"
                                                      << ""
                                                      << "setup_no_pending_stage"
                                                      << "scan_correct_machine";
        // The order's own setup holds the lathe, so continuing it is allowed with no setup reason,
        // while production counts the lathe as occupied. The next row is the mirror image, with
        // production holding the machine.
        QTest::newRow("its own paused setup") << "LATHE_02"
                                              << "JC20261102-021"
                                              << "continue_setup"
                                              << ""
                                              << "machine_occupied";
        QTest::newRow("its own abnormal pause") << "LATHE_06"
                                                << "JC20261107-041"
                                                << "continue_production"
                                                << "machine_occupied"
                                                << "";
        // LATHE_01 has an active fault in this row and the next, yet the expected reasons concern
        // the order's processes: those are reported ahead of the fault.
        QTest::newRow("a machine under fault") << "LATHE_01"
                                               << "JC20261104-009"
                                               << ""
                                               << "machine_process_mismatch"
                                               << "machine_process_mismatch";
        QTest::newRow("an order without lathe or mill") << "LATHE_01"
                                                        << "JC20261020-001"
                                                        << ""
                                                        << "setup_not_lathe_mill"
                                                        << "prod_not_lathe_mill";
    }
    void resolveSaysWhatMayStartWhere()
    {
        QFETCH(QString, machine);
        QFETCH(QString, controlNo);
        QFETCH(QString, allowed);
        QFETCH(QString, setupReason);
        QFETCH(QString, productionReason);
        FieldWorkStandIn standIn;
        const FieldWorkResolve resolve = awaitTask(standIn.fieldWork.resolve(controlNo, machine));
        QCOMPARE(resolve.controlNo, controlNo);
        QVERIFY(!resolve.machineName.isEmpty());
        // Each flag is compared with equality, so a row also proves the other actions absent. For
        // `setup` at MILL_05, `canSetup` must be true and the three flags below false.
        QCOMPARE(resolve.canSetup, allowed == QLatin1String("setup"));
        QCOMPARE(resolve.canProduction, allowed == QLatin1String("production"));
        QCOMPARE(resolve.canContinueSetup, allowed == QLatin1String("continue_setup"));
        QCOMPARE(resolve.canContinueProduction, allowed == QLatin1String("continue_production"));
        // `value_or` makes a missing reason and an empty one compare alike, so the table needs
        // only one way to write "no reason".
        QCOMPARE(resolve.setupBlockedReason.value_or(QString()), setupReason);
        QCOMPARE(resolve.productionBlockedReason.value_or(QString()), productionReason);
        if (productionReason == QLatin1String("scan_correct_machine")) {
            QCOMPARE(resolve.setupMachineName, QStringLiteral("九號車床"));
        }
    }

    void resolveShowsTheFaultAndLeavesSamplesWithoutProduction()
    {
        FieldWorkStandIn standIn;
        const FieldWorkResolve faulty =
            awaitTask(standIn.fieldWork.resolve(QStringLiteral("JC20261105-034"), QStringLiteral("MILL_03")));
        QVERIFY(faulty.machineFault.active);
        // Continuing is offered although the fault is still active and MILL_03's status says
        // `canResume` false. It is the resume itself that is refused until the repair, as the next
        // test checks.
        QVERIFY(faulty.canContinueProduction);
        const FieldWorkResolve sample =
            awaitTask(standIn.fieldWork.resolve(QStringLiteral("JC20261106-018"), QStringLiteral("MILL_05")));
        // A sample order hides the production side altogether instead of giving a reason for
        // blocking it, while its setup may start.
        QVERIFY(!sample.showProduction);
        QVERIFY(sample.canSetup);
        QCOMPARE(fieldWorkRefusalOf<FieldWorkApiException>(
                     standIn.fieldWork.resolve(QStringLiteral("JC-NONE"), QStringLiteral("MILL_05"))),
                 QStringLiteral("job_not_found"));
    }

    // The steps build on one another: the refused call at the wrong machine must leave the pause
    // in place, or the resume after it would have nothing to apply.
    void aResumeIsAppliedOnceAndOnlyAfterTheRepair()
    {
        FieldWorkStandIn standIn;
        const SetupApi setup(standIn.cookie, QStringLiteral("zh-TW"));
        const QString order = QStringLiteral("JC20261102-021");
        const QString lathe = QStringLiteral("LATHE_02");
        QCOMPARE(fieldWorkRefusalOf<SetupApiException>(setup.resumeFromFault(
                     order, QStringLiteral("LATHE_03"), QStringLiteral("r-0"), 302, QStringLiteral("setup"))),
                 QStringLiteral("setup_resume_machine_mismatch"));
        awaitTask(setup.resumeFromFault(order, lathe, QStringLiteral("r-1"), 302, QStringLiteral("setup")));
        QCOMPARE(awaitTask(standIn.fieldWork.machineStatus(lathe)).occupancy.status,
                 QStringLiteral("setup_in_progress"));
        // The same request again is no second resume; a new one finds nothing to resume.
        awaitTask(setup.resumeFromFault(order, lathe, QStringLiteral("r-1"), 302, QStringLiteral("setup")));
        QCOMPARE(fieldWorkRefusalOf<SetupApiException>(
                     setup.resumeFromFault(order, lathe, QStringLiteral("r-2"), 302, QStringLiteral("setup"))),
                 QStringLiteral("setup_already_resumed"));

        const ProductionApi production(standIn.cookie, QStringLiteral("zh-TW"));
        // The two production calls use the pair from the status table: MILL_03, still under its
        // fault, is refused, and LATHE_5_2_1, already repaired, goes back to running.
        QCOMPARE(fieldWorkRefusalOf<ProductionApiException>(production.resumeFromFault(
                     QStringLiteral("JC20261105-034"), 604, QStringLiteral("MILL_03"), QStringLiteral("p-0"))),
                 QStringLiteral("prod_resume_need_maintenance"));
        awaitTask(production.resumeFromFault(QStringLiteral("JC20261107-042"), 642, QStringLiteral("LATHE_5_2_1"),
                                             QStringLiteral("p-1")));
        QCOMPARE(awaitTask(standIn.fieldWork.machineStatus(QStringLiteral("LATHE_5_2_1"))).occupancy.status,
                 QStringLiteral("production_in_progress"));
    }
};

// The class is defined in a source file, so the `.moc` include below brings in its meta-object
// code; without it the program would not link.
TOVRA_TEST(FieldWorkRoutesTest)
#include "field_work_routes_test.moc"

/*
 * Feeds small job replies to JobDetailData and checks what overlayForProcess returns for entries
 * of the process list. Each reply is JSON text that goes through applyReply, so reading the reply
 * and choosing the overlay are tested together. Expected statuses are looked up with appText in
 * the same cleared table that the tested code uses.
 */
#include "core/jobs/job_detail_data.h"
#include "core/l10n/app_text.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

JobDetailData dataFrom(const char* reply)
{
    // Errors thrown by the parser or by applyReply pass through to the caller, which
    // mistypedSetupList relies on.
    JobDetailData data;
    data.applyReply(Json::parse(reply));
    return data;
}

} // namespace

// The work-order detail hands its lathe and mill processes to the setup module's overlay.
class JobDetailOverlayTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void overlayOfEachProcess()
    {
        // B05 gets no overlay, A10 is the process named by the top-level setup, A20 brings its own
        // production block, and A101 is already finished.
        const JobDetailData data = dataFrom(R"({"job":{"control_no":"C1"},
            "processes":[{"process_code":"B05","status":"進行中"},
                         {"process_code":"A10","status":"進行中"},
                         {"process_code":"A20","status":"進行中","production":{"workflow":{"erp_process_name":"A20"},
                          "stages":[{"stage_no":1,"active_session":{}}]}},
                         {"process_code":"A101","status":"已完成","requires_production":false}],
            "setup":{"workflow":{"mode":"production","erp_process_name":"A10"},"stages":[{"stage_no":1,"status":"completed"}]}})");
        QVERIFY(!data.overlayForProcess(*data.processes[0]));
        const std::optional<SetupErpOverlay> setup = data.overlayForProcess(*data.processes[1]);
        QVERIFY(setup);
        QCOMPARE(setup->status, appText("setup_erp_complete"));
        QCOMPARE(*setup->headline, appText("setup_stage_progress") + QStringLiteral("：1 / 1"));
        QCOMPARE(data.overlayForProcess(*data.processes[2])->status, appText("status_machining"));
        QCOMPARE(data.overlayForProcess(*data.processes[3])->status, appText("status_completed"));
        QVERIFY(!data.showsGateView(*data.processes[1]));
    }

    void forceClosedOrderShowsItOnEveryProcess()
    {
        // A10 is in progress with an active batch, yet the order's current_process_code decides
        // its status.
        const JobDetailData data = dataFrom(R"({"job":{"current_process_code":"FORCE_CLOSED"},
            "processes":[{"process_code":"A10","status":"進行中","has_active_batch":true}]})");
        QCOMPARE(data.overlayForProcess(*data.processes[0])->status, appText("force_closed_status"));
    }

    void mistypedSetupList()
    {
        // An object where the stages list belongs is refused, while a text in place of a process's
        // machines is tolerated.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dataFrom(R"({"job":{},"setup":{"stages":{"stage_no":1}}})"));
        const JobDetailData data = dataFrom(R"({"job":{},
            "processes":[{"process_code":"A10","status":"進行中","setup":{"machines":"LATHE_01"}}],
            "setup":{"workflow":{"mode":"sample","erp_process_name":"A10"},"sample_run":{"id":1,"status":"in_progress"}}})");
        QCOMPARE(data.overlayForProcess(*data.processes[0])->status, appText("setup_in_progress"));
    }
};

TOVRA_TEST(JobDetailOverlayTest)
#include "job_detail_overlay_test.moc"

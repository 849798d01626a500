#include "local_time.h"
#include "seed.h"

#include <string>
#include <utility>

namespace devserver {

namespace {

// A copy of a seeded lathe or mill order under a new control number, drawing and job id.
Json& copyOrder(DevState& state, const char* from, const char* controlNo, const char* drawingNo, int jobId)
{
    Json job = state.jobs.at(from);
    job["job"]["id"] = jobId;
    job["job"]["control_no"] = controlNo;
    job["job"]["drawing_no"] = drawingNo;
    int processId = jobId * 10;
    for (Json& process : job["processes"]) {
        process["id"] = ++processId;
    }
    state.jobs[controlNo] = job;
    Json work = state.machineWork.at(from);
    work["setup"]["job"]["id"] = jobId;
    work["setup"]["job"]["control_no"] = controlNo;
    work["setup"]["job"]["drawing_no"] = drawingNo;
    state.machineWork[controlNo] = work;
    return state.machineWork[controlNo];
}

// Its one production stage runs on the machine, started `startedAgo` seconds before now by the
// operator, due well after the demo ends.
Json& runOnlyStage(Json& work, const char* machine, int runId, long long startedAgo, const char* operatorName)
{
    Json& stage = work["production"]["stages"][0];
    stage["machine_no"] = machine;
    Json& run = stage["active_run"];
    run["id"] = runId;
    run["machine_no"] = machine;
    run["operator_name"] = operatorName;
    run["started_by_name"] = operatorName;
    run["start_at"] = localTimeAgo(startedAgo);
    run["expected_end_at"] = localTimeAgo(-4 * 60 * 60);
    // It was set up on the same machine, in a setup run of its own.
    work["setup"]["stages"][0] = completedSetupStage(1, runId + 100, machine);
    return run;
}

// LATHE_06: production stopped for a broken tool before its operator went on to LATHE_03.
void seedAbnormalPause(DevState& state)
{
    Json& work = copyOrder(state, "JC20261105-031", "JC20261107-041", "DWG-9110-L", 241);
    Json& run = runOnlyStage(work, "LATHE_06", 641, 4 * 60 * 60, "Nguyễn Văn An");
    const std::string pausedAt = localTimeAgo(2 * 60 * 60 + 15 * 60);
    run["timing_state"] = "abnormal_paused";
    run["timing_paused"] = true;
    run["current_pause_started_at"] = pausedAt;
    run["abnormal_pauses"] = Json::array({Json{{"abnormal_id", state.nextAbnormalId++},
                                               {"run_id", 641},
                                               {"reason_code", "tool_break"},
                                               {"reason_label_key", "prod_abnormal_reason_tool_break"},
                                               {"note", "換刀中"},
                                               {"paused_at", pausedAt},
                                               {"resumed_at", nullptr},
                                               {"wall_pause_seconds", 2 * 60 * 60 + 15 * 60},
                                               {"started_by_name", "Nguyễn Văn An"},
                                               {"status", "paused"},
                                               {"is_open", true}}});
    run["abnormal_pause_count"] = 1;
}

// LATHE_5_2_1: production paused by a fault whose repair is done; it waits to be resumed while
// its operator runs LATHE_05.
void seedProductionAwaitingResume(DevState& state)
{
    Json& work = copyOrder(state, "JC20261105-031", "JC20261107-042", "DWG-9120-L", 242);
    Json& run = runOnlyStage(work, "LATHE_5_2_1", 642, 4 * 60 * 60, "陳志明");
    const long long pausedAgo = 3 * 60 * 60 + 10 * 60;
    const std::string pausedAt = localTimeAgo(pausedAgo);
    run["timing_state"] = "awaiting_resume";
    run["timing_paused"] = true;
    run["current_pause_started_at"] = pausedAt;
    run["fault_pauses"] = Json::array({Json{{"display_state", "awaiting_resume"},
                                            {"paused_at", pausedAt},
                                            {"maintenance_completed_at", localTimeAgo(2 * 60 * 60 + 40 * 60)},
                                            {"resumed_at", nullptr},
                                            {"wall_pause_seconds", pausedAgo},
                                            {"effective_pause_seconds", pausedAgo},
                                            {"is_open", true}}});
    run["fault_pause_count"] = 1;
}

// MILL_06: a sample being made, after its setter's production run on MILL_03 stopped.
void seedSampleRunning(DevState& state)
{
    Json& work = copyOrder(state, "JC20261106-018", "JC20261107-043", "DWG-9130-M", 243);
    work["setup"]["sample_run"] = Json{{"id", 643},
                                       {"stage_no", nullptr},
                                       {"machine_no", "MILL_06"},
                                       {"machine_label", ""},
                                       {"operator_name", "林美玲"},
                                       {"start_at", localTimeAgo(15 * 60)},
                                       {"end_at", nullptr},
                                       {"status", "in_progress"},
                                       {"timing_state", "running"},
                                       {"timing_paused", false},
                                       {"fault_pauses", Json::array()},
                                       {"fault_pause_count", 0},
                                       {"total_effective_pause_seconds", 0}};
}

// Run records the server does not trust: the production run of JC20261105-032 on MILL_01, which
// it locked, and on MILL_12 a record of the sample of JC20261103-005, done since, that stopped
// reporting a day ago.
void seedFlaggedRuns(DevState& state)
{
    state.machineWork["JC20261105-032"]["production"]["stages"][0]["active_run"]["anomaly_flags"] =
        Json::array({"server_locked"});
    const Json& job = state.jobs.at("JC20261103-005")["job"];
    state.flaggedRuns = Json::array({Json{{"work_type", "sample"},
                                          {"run_table", "sample_runs"},
                                          {"run_id", 9002},
                                          {"machine_code", "MILL_12"},
                                          {"control_no", "JC20261103-005"},
                                          {"drawing_no", job["drawing_no"]},
                                          {"process_name", job["current_process"]},
                                          {"operator_name", "Budi Santoso"},
                                          {"started_at", localTimeAgo(30 * 60 * 60)},
                                          {"clearable", true},
                                          {"is_fault", false},
                                          {"suggest_clear", true},
                                          {"anomaly_flags", Json::array({"no_heartbeat_24h", "stage_closed"})},
                                          {"anomaly_key", "field_work_anomaly_no_heartbeat"}}});
}

void seedFieldWorkTexts(Json& texts)
{
    const std::pair<const char*, const char*> rows[] = {
        {"field_work_anomaly_no_heartbeat", "此機台的作業紀錄超過 24 小時沒有更新，請洽管理員清除後再開始"},
        {"setup_not_lathe_mill", "此製令沒有車床或銑床製程"},
        {"prod_not_lathe_mill", "此製令沒有車床或銑床製程"},
        {"setup_no_pending_stage", "此製令沒有待架機的關卡"},
        {"machine_LATHE_06", "六號車床"},
        {"machine_LATHE_5_2_1", "5-2-1 車床"},
        {"machine_MILL_06", "六號銑床"},
        {"machine_LATHE_5_2_2", "5-2-2 車床"},
        {"machine_MILL_05", "五號銑床"},
        {"machine_MILL_12", "十二號銑床"},
    };
    for (const auto& [key, text] : rows) {
        texts["zh-TW"][key] = text;
    }
}

} // namespace

void seedFieldWork(DevState& state)
{
    seedAbnormalPause(state);
    seedProductionAwaitingResume(state);
    seedSampleRunning(state);
    seedFlaggedRuns(state);
    seedFieldWorkTexts(state.texts);
}

} // namespace devserver

/*
 * Seeds abnormal pauses for the development state. seedProductionAbnormal first adds ended pauses
 * to runs 5, 9 and 12 of an order that must already be in state.machineWork, then creates two
 * orders whose lathes are stopped at the moment, and last fills in missing texts. Each pause goes
 * through addPause, which finds the run with runOf and appends what pause builds. Ids come from
 * state.nextAbnormalId in the order of the calls, so reordering them renumbers the pauses.
 */
#include "local_time.h"
#include "process_step.h"
#include "seed.h"

#include <ctime>

#include <string>
#include <utility>

namespace devserver {

namespace {

constexpr long long kMinute = 60;
constexpr long long kHour = 60 * kMinute;
constexpr long long kDay = 24 * kHour;

// What differs from one seeded pause to the next. The times are ages in seconds, so that the data
// stays recent whenever the server starts.
struct PauseSeed {
    const char* reasonCode;
    long long startedAgo; // seconds before the stand-in started
    long long seconds;    // how long it lasted; 0 while it is open
    const char* startedBy;
    const char* note;
    const char* resumeNote;
};

Json pause(DevState& state, const PauseSeed& seed)
{
    // A duration of 0 marks the pause as open, with a null resumed_at and no resumer. Otherwise
    // the end is the start's age less the duration: begun 10800 seconds ago and lasting 600, it
    // ended 10200 seconds ago. The starter is also named as the resumer.
    const bool open = seed.seconds == 0;
    return Json{{"abnormal_id", state.nextAbnormalId++},
                {"reason_code", seed.reasonCode},
                {"reason_label_key", std::string("prod_abnormal_reason_") + seed.reasonCode},
                {"note", seed.note},
                {"paused_at", localTimeAgo(seed.startedAgo)},
                {"resumed_at", open ? Json() : Json(localTimeAgo(seed.startedAgo - seed.seconds))},
                {"wall_pause_seconds", seed.seconds},
                {"effective_pause_seconds", seed.seconds},
                {"started_by_name", seed.startedBy},
                {"resumed_by_name", open ? "" : seed.startedBy},
                {"resume_note", seed.resumeNote},
                {"is_open", open},
                {"status", open ? "paused" : "resumed"},
                {"audits", Json::array()}};
}

// Searches each stage's active run, then its completed ones; null when no run has the id. The
// pointer leads into the state and goes stale once the runs around it are moved or replaced.
Json* runOf(DevState& state, const char* controlNo, long long runId)
{
    // operator[] adds missing keys, so the order should already be in machineWork.
    for (Json& stage : state.machineWork[controlNo]["production"]["stages"]) {
        if (stage.contains("active_run") && stage["active_run"].is_object()
            && stage["active_run"].value("id", 0LL) == runId) {
            return &stage["active_run"];
        }
        if (stage.contains("completed_runs")) {
            for (Json& run : stage["completed_runs"]) {
                if (run.value("id", 0LL) == runId) {
                    return &run;
                }
            }
        }
    }
    return nullptr;
}

void addPause(DevState& state, const char* controlNo, long long runId, const PauseSeed& seed)
{
    // The pause is built only once the run is found, so an unknown run uses up no id. The first
    // push creates the array, and the count is set from its size to keep the two in step.
    if (Json* run = runOf(state, controlNo, runId)) {
        (*run)["abnormal_pauses"].push_back(pause(state, seed));
        (*run)["abnormal_pause_count"] = (*run)["abnormal_pauses"].size();
    }
}

// An order whose one lathe stage runs on a machine that an operator has stopped for an abnormal
// reason, after an earlier pause that ended.
void seedAbnormalPausedOrder(DevState& state, long long jobId, const char* controlNo, const char* drawingNo,
                             const char* machine, const char* operatorName, long long runId, const PauseSeed& ended,
                             const PauseSeed& open)
{
    // Process ids derive from the job id: job 261 gets 2611 for the finished material step and
    // 2612 for the lathe step in progress.
    state.jobs[controlNo] = Json{{"job",
                                  {{"id", jobId},
                                   {"control_no", controlNo},
                                   {"drawing_no", drawingNo},
                                   {"quantity", 60},
                                   {"setup_ng_qty", 0},
                                   {"current_process", "車床"},
                                   {"current_process_code", "A10"},
                                   {"status", "生產中"},
                                   {"created_at", createdDaysAgo(1)}}},
                                 {"processes",
                                  Json::array({processStep(jobId * 10 + 1, 1, "材料", "材料", "已完成", 60, 60),
                                               processStep(jobId * 10 + 2, 2, "車床", "A10", "進行中", 0, 0)})}};
    // The run starts an hour before its ended pause, so that the pause falls inside it: a pause
    // begun 3 hours ago means a run begun 4 hours ago. The negative age puts the expected end 3
    // hours ahead. current_pause_started_at takes the open pause's age, as the two must agree.
    Json run{{"id", runId},
             {"stage_no", 1},
             {"machine_no", machine},
             {"machine_label", ""},
             {"operator_name", operatorName},
             {"started_by_name", operatorName},
             {"start_at", localTimeAgo(ended.startedAgo + kHour)},
             {"expected_end_at", localTimeAgo(-3 * kHour)},
             {"expected_end_paused", true},
             {"piece_seconds", 90},
             {"mold_qty", 1},
             {"planned_qty", 60},
             {"processed_qty", 0},
             {"good_qty", 0},
             {"ng_qty", 0},
             {"status", "in_progress"},
             {"timing_state", "abnormal_paused"},
             {"timing_paused", true},
             {"current_pause_started_at", localTimeAgo(open.startedAgo)},
             {"fault_pauses", Json::array()},
             {"fault_pause_count", 0},
             {"total_effective_pause_seconds", 0}};
    // available_qty is the full 60 here; settleProductionFigures also takes off what the running
    // run plans to make, which gives 60 - 60 = 0.
    Json stage{{"stage_no", 1},
               {"production_status", "in_progress"},
               {"machine_no", machine},
               {"machine_label", ""},
               {"good_qty", 0},
               {"ng_qty", 0},
               {"available_qty", 60},
               {"processed_qty", 0},
               {"is_overdue", false},
               {"piece_seconds", 90},
               {"active_run", std::move(run)}};
    // followSetup matches setup stages to production stages by stage_no; without stage 1 here the
    // production stage would read as pending setup. The setup stage's number is the run id plus
    // 100, 711 for run 611.
    const Json setup{{"job",
                      {{"id", jobId},
                       {"control_no", controlNo},
                       {"drawing_no", drawingNo},
                       {"quantity", 60},
                       {"current_process", "車床"},
                       {"is_force_closed", false},
                       {"machine_kind", "lathe"},
                       {"current_process_code", "A10"}}},
                     {"workflow", {{"mode", "production"}, {"erp_process_name", "A10|車床"}, {"total_stages", 1}}},
                     {"stages", Json::array({completedSetupStage(1, static_cast<int>(runId) + 100, machine)})}};
    // Replaces the order's whole entry, so it has to come before the pauses, which addPause looks
    // up in here.
    state.machineWork[controlNo] = Json{{"process_code", "A10"},
                                        {"setup", setup},
                                        {"production",
                                         {{"workflow", {{"mode", "production"}, {"erp_process_name", "A10|車床"}}},
                                          {"job", {{"current_process_code", "A10"}}},
                                          {"requires_production", true},
                                          {"has_active", true},
                                          {"stages", Json::array({std::move(stage)})}}}};
    // The ended pause goes first, which keeps the run's array in time order and gives it the lower
    // id.
    addPause(state, controlNo, runId, ended);
    addPause(state, controlNo, runId, open);
}

// The stage and process words of the detail that the client has no built-in text for.
void seedAbnormalTexts(Json& texts)
{
    for (const auto& [key, text] : {std::pair{"setup_process", "製程"}, std::pair{"setup_stage", "段數"}}) {
        // A text that is already there is kept.
        if (!texts["zh-TW"].contains(key)) {
            texts["zh-TW"][key] = text;
        }
    }
}

} // namespace

void seedProductionAbnormal(DevState& state)
{
    // Ended pauses of finished runs over the last days, each while its run ran; the first was
    // corrected once.
    const auto ago = [](int days, int hour, int minute) {
        // Turns a clock time some days back into the age that PauseSeed takes, so that these
        // pauses can be placed at set hours within their runs.
        return nowSeconds() - localSecondsOf(Json(localDaysAgoAt(days, hour, minute)));
    };
    // From 10:20 for 90 minutes, so it ends at 11:50.
    addPause(state, "JC20261102-021", 5,
             {"tool_break", ago(3, 10, 20), 90 * kMinute, "Nguyễn Văn An", "T03 斷刀", "已換刀並首件確認"});
    // Element 0 is the pause just added only if run 5 exists and had no pauses before.
    Json& corrected = (*runOf(state, "JC20261102-021", 5))["abnormal_pauses"][0];
    // Dated the morning after the pause, as a correction can only follow its end.
    corrected["audits"].push_back(
        Json{{"reason", "原因誤選為刀具磨耗"}, {"changed_by_name", "陳志明"}, {"created_at", localDaysAgoAt(2, 9, 0)}});
    addPause(state, "JC20261102-021", 9,
             {"workpiece_loose", ago(3, 13, 20), 20 * kMinute, "Nguyễn Văn An", "", "重新夾持"});
    // The earlier pause of run 9 ends at 13:40, before this one starts at 13:50. Its 7500 seconds
    // are 2 hours 5 minutes, up to 15:55.
    addPause(state, "JC20261102-021", 9, {"fixture_problem", ago(3, 13, 50), 7500, "Budi Santoso", "夾頭鬆動", ""});
    // A code the client does not list: shown by its key, kept unless a correction picks another.
    addPause(state, "JC20261102-021", 12,
             {"coolant_leak", ago(2, 13, 10), 45 * kMinute, "Nguyễn Văn An", "切削液外漏", "已清理"});
    // Carries a note, as update demands for "other". It starts at 14:20, after the run's first
    // pause ended at 13:55.
    addPause(state, "JC20261102-021", 12, {"other", ago(2, 14, 20), 15 * kMinute, "林美玲", "停電", ""});
    // Two machines stopped right now; their operators went on to a setup and to MILL_03.
    seedAbnormalPausedOrder(state, 261, "JC20261215-061", "DWG-9910-L", "LATHE_07", "Budi Santoso", 611,
                            {"tool_offset", 3 * kHour, 10 * kMinute, "Budi Santoso", "", ""},
                            {"tool_break", 40 * kMinute, 0, "Budi Santoso", "主軸刀斷裂", ""});
    // This run began 6 hours ago, was stopped from 5 hours ago for 35 minutes, and has stood again
    // for the last 55 minutes.
    seedAbnormalPausedOrder(state, 262, "JC20261215-062", "DWG-9920-L", "LATHE_08", "林美玲", 612,
                            {"material_problem", 5 * kHour, 35 * kMinute, "林美玲", "素材有砂孔", "換料"},
                            {"workpiece_loose", 55 * kMinute, 0, "林美玲", "", ""});
    seedAbnormalTexts(state.texts);
}

} // namespace devserver

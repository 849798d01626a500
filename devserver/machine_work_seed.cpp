/*
 * Fills the dev server's state with demonstration orders that show lathe and mill work at
 * different points, from a setup whose mode is still open to finished production. Each order is
 * stored in two places under its control number: the job and its process rows in state.jobs, the
 * setup and production maps in state.machineWork, joined by the process code. Small builders
 * supply maps with default fields, which the seeds adjust before copying them into larger maps.
 * Times are counted back from the moment of seeding. seedMachineWork runs everything, the orders
 * first and then the display texts.
 */
#include "local_time.h"
#include "process_step.h"
#include "seed.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <string>
#include <tuple>

namespace devserver {

namespace {

// Builds the job map that goes into state.jobs and, through setupJob, into the setup map.
// setup_ng_qty can start at 0 because addMachineWork overwrites it in the reply with the sum of
// the setup records.
Json order(int id, const char* controlNo, const char* drawingNo, int quantity, const char* currentProcess,
           const char* currentCode, const char* status, int ageDays)
{
    return Json{{"id", id},
                {"control_no", controlNo},
                {"drawing_no", drawingNo},
                {"quantity", quantity},
                {"setup_ng_qty", 0},
                {"current_process", currentProcess},
                {"current_process_code", currentCode},
                {"status", status},
                {"created_at", createdDaysAgo(ageDays)}};
}

// Builds a run with the defaults of one that was never paused. stageNo and endAt are Json so that
// a caller can pass null: no stage for a sample run, no end for a run still going. Callers add
// duration, pause and expected-end fields afterwards, and must do so before the run is copied into
// a stage or setup map.
Json run(int id, Json stageNo, const char* machine, const char* operatorName, const std::string& startAt, Json endAt,
         const char* status)
{
    return Json{{"id", id},
                {"stage_no", std::move(stageNo)},
                {"machine_no", machine},
                {"machine_label", ""},
                {"operator_name", operatorName},
                {"start_at", startAt},
                {"end_at", std::move(endAt)},
                {"status", status},
                {"timing_state", "running"},
                {"fault_pauses", Json::array()},
                {"fault_pause_count", 0},
                {"total_effective_pause_seconds", 0}};
}

// Repeats the order's fields in the setup map, with the machine kind beside them. The values are
// copied, so a later change to the job does not reach them. operator[] on a const Json does not
// check for the key, so the job must hold the six fields read here, as one from order() does.
Json setupJob(const Json& job, const char* kind)
{
    return Json{{"id", job["id"]},
                {"control_no", job["control_no"]},
                {"drawing_no", job["drawing_no"]},
                {"quantity", job["quantity"]},
                {"current_process", job["current_process"]},
                {"is_force_closed", false},
                {"machine_kind", kind},
                {"current_process_code", job["current_process_code"]}};
}

// processed_qty is good plus NG, so 40 and 1 give 41. The available quantity is stored as given
// and the caller has to work it out: 120 pieces less 41 processed leaves 79. An empty machine
// stands for a stage that has no machine yet.
Json productionStage(int number, const char* status, const char* machine, int good, int ng, int available)
{
    return Json{{"stage_no", number},         {"production_status", status},
                {"machine_no", machine},      {"machine_label", ""},
                {"good_qty", good},           {"ng_qty", ng},
                {"available_qty", available}, {"processed_qty", good + ng},
                {"is_overdue", false}};
}

// A run on LATHE_01 of an hour's work, whatever it stood still, that ended with its pieces counted.
Json completedRun(int id, int stageNo, const std::string& startAt, const std::string& endAt, int good, int ng)
{
    // Planned and processed quantity both come from good plus NG, so 16 and 1 give 17 for each.
    // The duration stays at 3600 seconds whatever startAt and endAt are. Run 12 alone is completed
    // by someone other than its starter.
    return Json{{"id", id},
                {"stage_no", stageNo},
                {"machine_no", "LATHE_01"},
                {"machine_label", ""},
                {"operator_name", "Nguyễn Văn An"},
                {"started_by_name", "Nguyễn Văn An"},
                {"completed_by_name", id == 12 ? "Budi Santoso" : "Nguyễn Văn An"},
                {"start_at", startAt},
                {"completed_at", endAt},
                {"end_at", endAt},
                {"duration_seconds", 3600},
                {"duration_minutes", 60},
                {"mold_qty", 1},
                {"planned_qty", good + ng},
                {"processed_qty", good + ng},
                {"good_qty", good},
                {"ng_qty", ng},
                {"status", "completed"},
                {"qty_modified", false},
                {"qty_audits", Json::array()}};
}

// Stage 1 set up and partly produced; stage 2 running on LATHE_02, paused by a fault whose
// repair is done and waits to be resumed, after an earlier pause that ended; stage 3 pending.
void seedLatheInProgress(DevState& state)
{
    const Json job = order(201, "JC20261102-021", "DWG-5510-L", 120, "車床", "A10", "生產中", 3);
    state.jobs["JC20261102-021"] = Json{{"job", job},
                                        {"processes",
                                         Json::array({processStep(2011, 1, "材料", "材料", "已完成", 120, 120),
                                                      processStep(2012, 2, "車床", "A10", "進行中", 0, 0),
                                                      processStep(2013, 3, "包裝", "C01", "未開始", 0, 0)})}};

    // 09:00 to 09:45 is 45 minutes, or 2700 seconds; the two duration fields are written by hand
    // and have to follow the times.
    Json done = run(301, 1, "LATHE_01", "林美玲", localDaysAgoAt(3, 9, 0), localDaysAgoAt(3, 9, 45), "completed");
    done["duration_seconds"] = 2700;
    done["duration_minutes"] = 45;
    // The null end marks the run as still open. Its status stays in_progress while timing_state
    // says what it waits for, and current_pause_started_at repeats the paused_at of the second,
    // open pause below.
    Json paused = run(302, 2, "LATHE_02", "Budi Santoso", localDaysAgoAt(2, 8, 10), nullptr, "in_progress");
    paused["timing_state"] = "awaiting_resume";
    paused["timing_paused"] = true;
    paused["current_pause_started_at"] = localDaysAgoAt(2, 10, 20);
    // Wall time runs from the pause to the resumption, effective time only to the end of the
    // repair. The first pause, 08:40 to 09:05 with the repair done at 09:00, gives 25 minutes
    // (1500 s) and 20 minutes (1200 s). The second has not been resumed, so both figures stop at
    // the end of the repair: 10:20 to 11:00 is 2400 s.
    paused["fault_pauses"] = Json::array({Json{{"display_state", "fault_paused"},
                                               {"paused_at", localDaysAgoAt(2, 8, 40)},
                                               {"maintenance_completed_at", localDaysAgoAt(2, 9, 0)},
                                               {"resumed_at", localDaysAgoAt(2, 9, 5)},
                                               {"wall_pause_seconds", 1500},
                                               {"effective_pause_seconds", 1200},
                                               {"is_open", false}},
                                          Json{{"display_state", "awaiting_resume"},
                                               {"paused_at", localDaysAgoAt(2, 10, 20)},
                                               {"maintenance_completed_at", localDaysAgoAt(2, 11, 0)},
                                               {"resumed_at", nullptr},
                                               {"wall_pause_seconds", 2400},
                                               {"effective_pause_seconds", 2400},
                                               {"is_open", true}}});
    // Count and total must agree with the list above: two pauses, and 1200 + 2400 = 3600 effective
    // seconds.
    paused["fault_pause_count"] = 2;
    paused["total_effective_pause_seconds"] = 3600;

    // A running stage holds the same run as active_run and latest_run, a completed one only as
    // latest_run, a pending one neither. latestMachine relies on the nulls: it gives LATHE_01 for
    // stage 1 and LATHE_02 for stage 2. The runs are copied here, so done and paused must be
    // finished by now.
    const Json stages = Json::array({Json{{"stage_no", 1},
                                          {"status", "completed"},
                                          {"piece_seconds", 125},
                                          {"piece_seconds_locked", true},
                                          {"active_run", nullptr},
                                          {"latest_run", done}},
                                     Json{{"stage_no", 2},
                                          {"status", "in_progress"},
                                          {"piece_seconds", 0},
                                          {"piece_seconds_locked", false},
                                          {"active_run", paused},
                                          {"latest_run", paused}},
                                     Json{{"stage_no", 3},
                                          {"status", "pending"},
                                          {"piece_seconds", 0},
                                          {"piece_seconds_locked", false},
                                          {"active_run", nullptr},
                                          {"latest_run", nullptr}}});
    // setupSummary reads this as stage 2 of 3 in progress on LATHE_02. current_stage and
    // active_run are copies of what the stages hold, so a change to one has to be made to all. The
    // NG records count 2, 0 and 1, which makes setup_ng_qty 3; the voided one keeps its 2 only in
    // display_quantity.
    const Json setup{{"job", setupJob(job, "lathe")},
                     {"workflow", {{"mode", "production"}, {"erp_process_name", "A10|車床"}, {"total_stages", 3}}},
                     {"stages", stages},
                     {"current_stage", stages[1]},
                     {"active_run", paused},
                     {"sample_run", nullptr},
                     {"permissions", {{"edit_stage_count", true}, {"edit_setup_piece_time", true}}},
                     {"ng_records",
                      Json::array({Json{{"id", 71},
                                        {"stage_no", 1},
                                        {"option_name", "毛邊"},
                                        {"quantity", 2},
                                        {"display_quantity", 2},
                                        {"is_voided", false},
                                        {"created_by_name", "林美玲"},
                                        {"created_at", localDaysAgoAt(3, 9, 40)},
                                        {"machine_no", "LATHE_01"}},
                                   // Registered twice by mistake, and voided.
                                   Json{{"id", 72},
                                        {"stage_no", 1},
                                        {"option_name", "毛邊"},
                                        {"quantity", 0},
                                        {"display_quantity", 2},
                                        {"is_voided", true},
                                        {"created_by_name", "林美玲"},
                                        {"created_at", localDaysAgoAt(3, 9, 41)},
                                        {"machine_no", "LATHE_01"}},
                                   Json{{"id", 73},
                                        {"stage_no", 2},
                                        {"option_name", "刮傷"},
                                        {"quantity", 1},
                                        {"display_quantity", 1},
                                        {"is_voided", false},
                                        {"created_by_name", "Budi Santoso"},
                                        {"created_at", localDaysAgoAt(2, 8, 30)},
                                        {"machine_no", "LATHE_02"}}})},
                     {"machine_fault", {{"active", false}, {"fault_started_at", nullptr}}}};
    // The figures of stage 1 are the sums of its three runs below: 9 + 16 + 15 = 40 good and 0 + 1
    // + 0 = 1 NG, which leaves 79 of the 120 pieces available. A change to a run has to be carried
    // into them by hand.
    Json production{{"workflow", {{"mode", "production"}, {"erp_process_name", "A10|車床"}}},
                    {"job", {{"current_process_code", "A10"}}},
                    {"requires_production", true},
                    {"has_active", false},
                    {"stages",
                     Json::array({productionStage(1, "incomplete", "LATHE_01", 40, 1, 79),
                                  productionStage(2, "pending", "LATHE_02", 0, 0, 0),
                                  productionStage(3, "pending", "", 0, 0, 0)})}};
    // A reference, so the writes land in production itself. The start set next is that of run 5,
    // the earliest of the three.
    Json& first = production["stages"][0];
    first["start_at"] = localDaysAgoAt(3, 10, 0);
    first["operator_name"] = "Nguyễn Văn An";
    first["completed_by_name"] = "Nguyễn Văn An";
    // Listed by id whatever order the server sends; run 9 was corrected twice.
    first["completed_runs"] =
        Json::array({completedRun(12, 1, localDaysAgoAt(2, 13, 0), localDaysAgoAt(2, 15, 0), 9, 0),
                     completedRun(5, 1, localDaysAgoAt(3, 10, 0), localDaysAgoAt(3, 12, 30), 16, 1),
                     completedRun(9, 1, localDaysAgoAt(3, 13, 0), localDaysAgoAt(3, 16, 25), 15, 0)});
    // Index 2 is run 9 by its place in the list just built, not by its id; reordering that list
    // would move the corrections to another run.
    Json& corrected = first["completed_runs"][2];
    corrected["qty_modified"] = true;
    corrected["last_modified_at"] = localDaysAgoAt(2, 9, 12);
    corrected["last_modified_by_name"] = "林美玲";
    // The audits run oldest first and form a chain: 17 became 16, then 16 became 15, which is the
    // run's good quantity. The last entry's time and name are the ones repeated in
    // last_modified_at and last_modified_by_name.
    corrected["qty_audits"] = Json::array({Json{{"modified_at", localDaysAgoAt(3, 16, 40)},
                                                {"modified_by_name", "王大同"},
                                                {"before_good_qty", 17},
                                                {"after_good_qty", 16},
                                                {"before_ng_qty", 0},
                                                {"after_ng_qty", 0},
                                                {"reason", "複點數量"}},
                                           Json{{"modified_at", localDaysAgoAt(2, 9, 12)},
                                                {"modified_by_name", "林美玲"},
                                                {"before_good_qty", 16},
                                                {"after_good_qty", 15},
                                                {"before_ng_qty", 0},
                                                {"after_ng_qty", 0},
                                                {"reason", "退回一件"}}});
    // Registered as 2 and corrected to 1 by the office after a second check.
    production["ng_records"] = Json::array({Json{{"id", 81},
                                                 {"production_run_id", 5},
                                                 {"stage_no", 1},
                                                 {"option_name", "崩牙"},
                                                 {"quantity", 1},
                                                 {"display_quantity", 1},
                                                 {"is_voided", false},
                                                 {"machine_no", "LATHE_01"},
                                                 {"note", "複檢後更正"},
                                                 {"audits",
                                                  Json::array({Json{{"old_quantity", 2},
                                                                    {"new_quantity", 1},
                                                                    {"changed_at", localDaysAgoAt(3, 16, 30)},
                                                                    {"changed_by_name", "林美玲"}}})},
                                                 {"created_by_name", "Nguyễn Văn An"},
                                                 {"created_at", localDaysAgoAt(3, 10, 40)}}});
    production["permissions"] = Json{{"edit_production_quantity", true}, {"edit_production_ng", true}};
    // The process code has to equal the one on the lathe row in state.jobs, or addMachineWork
    // finds no process to put the NG sum and summary on. The maps are copied in, so this comes
    // after the last change to production.
    state.machineWork["JC20261102-021"] = Json{{"process_code", "A10"}, {"setup", setup}, {"production", production}};
}

// A sample run, done: no production follows.
void seedMillSample(DevState& state)
{
    const Json job = order(202, "JC20261103-005", "DWG-6620-M", 5, "銑床", "A20", "生產中", 3);
    state.jobs["JC20261103-005"] = Json{{"job", job},
                                        {"processes",
                                         Json::array({processStep(2021, 1, "材料", "材料", "已完成", 5, 5),
                                                      processStep(2022, 2, "銑床", "A20", "進行中", 0, 0)})}};
    // A sample belongs to no stage, so the stage number is null. 13:00 to 13:50 gives the 50
    // minutes and 3000 seconds set below.
    Json sample =
        run(401, nullptr, "MILL_03", "Budi Santoso", localDaysAgoAt(1, 13, 0), localDaysAgoAt(1, 13, 50), "completed");
    sample["duration_seconds"] = 3000;
    sample["duration_minutes"] = 50;
    const Json setup{{"job", setupJob(job, "mill")},
                     {"workflow", {{"mode", "sample"}, {"erp_process_name", "A20|銑床"}, {"total_stages", nullptr}}},
                     {"stages", Json::array()},
                     {"sample_run", sample},
                     {"ng_records", Json::array()}};
    // This map is not empty, so the reply does carry it. Its stage list is empty, which
    // productionComplete counts as not complete, so the summary reads completed_waiting, stage 1
    // of 1, on MILL_03.
    const Json production{{"workflow", {{"mode", "sample"}, {"erp_process_name", "A20|銑床"}}},
                          {"requires_production", false},
                          {"stages", Json::array()}};
    state.machineWork["JC20261103-005"] = Json{{"process_code", "A20"}, {"setup", setup}, {"production", production}};
}

// A mill order in sample mode whose sample has not started.
void seedMillSampleWaiting(DevState& state)
{
    const Json job = order(210, "JC20261106-018", "DWG-6660-M", 8, "銑床", "A20", "待架機", 0);
    state.jobs["JC20261106-018"] = Json{{"job", job},
                                        {"processes",
                                         Json::array({processStep(2101, 1, "材料", "材料", "已完成", 8, 8),
                                                      processStep(2102, 2, "銑床", "A20", "未開始", 0, 0)})}};
    // In sample mode setupSummary reports a total of 1 by itself, whatever total_stages holds.
    const Json setup{{"job", setupJob(job, "mill")},
                     {"workflow", {{"mode", "sample"}, {"erp_process_name", "A20|銑床"}, {"total_stages", nullptr}}},
                     {"stages", Json::array()},
                     {"sample_run", nullptr},
                     {"ng_records", Json::array()}};
    // The empty object is needed even without production: addMachineWork reads the key with at(),
    // which throws when it is absent, and leaves an empty map out of the reply.
    state.machineWork["JC20261106-018"] =
        Json{{"process_code", "A20"}, {"setup", setup}, {"production", Json::object()}};
}

// A mill order whose setup mode has not been chosen yet.
void seedMillWithoutMode(DevState& state)
{
    const Json job = order(203, "JC20261104-009", "DWG-6631-M", 60, "銑床", "A20", "待架機", 0);
    state.jobs["JC20261104-009"] = Json{{"job", job},
                                        {"processes",
                                         Json::array({processStep(2031, 1, "材料", "材料", "已完成", 60, 60),
                                                      processStep(2032, 2, "銑床", "A20", "未開始", 0, 0)})}};
    // With the mode null there is no stage total and no stage to list. The ng_records key is left
    // out too; recordedNg takes a missing list as empty, so the NG sum is 0.
    const Json setup{{"job", setupJob(job, "mill")},
                     {"workflow", {{"mode", nullptr}, {"erp_process_name", "A20|銑床"}, {"total_stages", nullptr}}},
                     {"stages", Json::array()}};
    state.machineWork["JC20261104-009"] =
        Json{{"process_code", "A20"}, {"setup", setup}, {"production", Json::object()}};
}

// Both gates complete.
void seedLatheComplete(DevState& state)
{
    // The order has moved on to packing, so its current code is C01 while the lathe work stays
    // under A101. The setup summary therefore goes on the finished lathe row and not on the
    // current process.
    const Json job = order(204, "JC20261028-011", "DWG-4410-L", 30, "包裝", "C01", "生產中", 10);
    state.jobs["JC20261028-011"] = Json{{"job", job},
                                        {"processes",
                                         Json::array({processStep(2041, 1, "材料", "材料", "已完成", 30, 30),
                                                      processStep(2042, 2, "車床", "A101", "已完成", 30, 29),
                                                      processStep(2043, 3, "包裝", "C01", "未開始", 0, 0)})}};
    Json stages = Json::array();
    for (int number : {1, 2}) {
        // Stage 1 becomes run 501 on LATHE_03 from 08:00 to 08:40, stage 2 run 502 on LATHE_05
        // from 09:00 to 09:40, both ahead of the first production run at 10:00 of the same day.
        Json done = run(500 + number, number, number == 1 ? "LATHE_03" : "LATHE_05", "林美玲",
                        localDaysAgoAt(9, 7 + number, 0), localDaysAgoAt(9, 7 + number, 40), "completed");
        stages.push_back(Json{{"stage_no", number},
                              {"status", "completed"},
                              {"piece_seconds", 90},
                              {"piece_seconds_locked", true},
                              {"active_run", nullptr},
                              {"latest_run", done}});
    }
    const Json setup{{"job", setupJob(job, "lathe")},
                     {"workflow", {{"mode", "production"}, {"erp_process_name", "A101|車床"}, {"total_stages", 2}}},
                     {"stages", stages}};
    // With the last setup stage and both production stages completed, setupSummary gives
    // all_complete with a null stage, a total of 2 and no machine. Stage 2 made 29 good and 1 NG,
    // together the 30 good pieces of stage 1.
    Json production{{"workflow", {{"mode", "production"}, {"erp_process_name", "A101|車床"}}},
                    {"requires_production", true},
                    {"stages",
                     Json::array({productionStage(1, "completed", "LATHE_03", 30, 0, 0),
                                  productionStage(2, "completed", "LATHE_05", 29, 1, 0)})}};
    // Each stage made the whole order in one run; the second found one piece scratched.
    for (int number : {1, 2}) {
        // Run 511 is nine days old with 30 good pieces, run 512 eight days old with 29 good and 1
        // NG; these must match the stage figures above.
        Json made = completedRun(510 + number, number, localDaysAgoAt(10 - number, 10, 0),
                                 localDaysAgoAt(10 - number, 11, 0), number == 1 ? 30 : 29, number == 1 ? 0 : 1);
        // completedRun writes LATHE_01 into every run, so the machine is replaced by the stage's
        // own.
        made["machine_no"] = number == 1 ? "LATHE_03" : "LATHE_05";
        production["stages"][number - 1]["completed_runs"] = Json::array({made});
    }
    // The record belongs to run 512 of stage 2: its quantity is that run's one NG piece, and 10:30
    // falls within the run's hour.
    production["ng_records"] = Json::array({Json{{"id", 82},
                                                 {"production_run_id", 512},
                                                 {"stage_no", 2},
                                                 {"option_name", "刮傷"},
                                                 {"quantity", 1},
                                                 {"display_quantity", 1},
                                                 {"is_voided", false},
                                                 {"can_void", false},
                                                 {"machine_no", "LATHE_05"},
                                                 {"note", ""},
                                                 {"created_by_name", "Nguyễn Văn An"},
                                                 {"created_at", localDaysAgoAt(8, 10, 30)}}});
    state.machineWork["JC20261028-011"] = Json{{"process_code", "A101"}, {"setup", setup}, {"production", production}};
}

// A mill order in production setup: stage 1 runs on MILL_02 and is timed, stage 2 waits.
void seedMillSetupRunning(DevState& state)
{
    const Json job = order(209, "JC20261105-014", "DWG-6650-M", 80, "銑床", "A20", "架機中", 0);
    state.jobs["JC20261105-014"] = Json{{"job", job},
                                        {"processes",
                                         Json::array({processStep(2091, 1, "材料", "材料", "已完成", 80, 80),
                                                      processStep(2092, 2, "銑床", "A20", "進行中", 0, 0)})}};
    // The start is left empty because it depends on the job's creation time, and it has to be set
    // before the run is copied into the stages. std::max below compares the two times as text,
    // which orders them rightly only while both have the same format with the largest unit first.
    // At 00:20, forty minutes back would be 23:40 of the day before, so midnight wins.
    Json running = run(609, 1, "MILL_02", "Budi Santoso", "", nullptr, "in_progress");
    // Never before the order, which in the day's first hour was created at midnight.
    running["start_at"] = std::max(job["created_at"].get<std::string>(), localTimeAgo(40 * 60));
    running["timing_paused"] = false;
    // Stage 1 of two is running, so the summary is in_progress, 1, 2 with MILL_02. The copies of
    // the run made here and in the setup map carry the start time set above.
    const Json stages = Json::array({Json{{"stage_no", 1},
                                          {"status", "in_progress"},
                                          {"piece_seconds", 95},
                                          {"piece_seconds_locked", false},
                                          {"active_run", running},
                                          {"latest_run", running}},
                                     Json{{"stage_no", 2},
                                          {"status", "pending"},
                                          {"piece_seconds", 0},
                                          {"piece_seconds_locked", false},
                                          {"active_run", nullptr},
                                          {"latest_run", nullptr}}});
    const Json setup{{"job", setupJob(job, "mill")},
                     {"workflow", {{"mode", "production"}, {"erp_process_name", "A20|銑床"}, {"total_stages", 2}}},
                     {"stages", stages},
                     {"current_stage", stages[0]},
                     {"active_run", running},
                     {"sample_run", nullptr},
                     {"ng_records", Json::array()}};
    state.machineWork["JC20261105-014"] =
        Json{{"process_code", "A20"}, {"setup", setup}, {"production", Json::object()}};
}

} // namespace

namespace {

// The setups of the running orders' stages, the day before, one after another: each setter does
// one machine at a time. Its run id, who set it up and how many hours before the start it began.
struct SetupSlot {
    // For an order of seedRunningOrder this is the production run's id plus 100.
    int runId;
    const char* by;
    // Counted back from the moment of seeding. The setup ends one hour later, so 38 means from 38
    // to 37 hours ago.
    long long startedHoursAgo;
};
// No two entries share a start hour and each lasts one hour, so a new entry needs an hour of its
// own. The last one ends 28 hours ago, well before the runs of seedRunningProduction, the earliest
// of which began 2 hours 35 minutes ago. Runs 701 to 704 are the setups for production runs 601 to
// 604.
constexpr SetupSlot kSetupsTheDayBefore[] = {
    {701, "林美玲", 38},       {702, "林美玲", 37},       {703, "林美玲", 36},       {704, "林美玲", 35},
    {741, "林美玲", 34},       {742, "Budi Santoso", 33}, {711, "Budi Santoso", 32}, {712, "Budi Santoso", 31},
    {803, "Budi Santoso", 30}, {802, "Budi Santoso", 29},
};

} // namespace

// A stage set up on the machine the day before, in its own hour, ahead of every run of the
// running orders.
Json completedSetupStage(int stageNo, int runId, const char* machine)
{
    // The table is in order of time, not of id, so it is searched from the front. This function
    // stands outside the unnamed namespaces, so other source files can link to it.
    const auto slot = std::find_if(std::begin(kSetupsTheDayBefore), std::end(kSetupsTheDayBefore),
                                   [runId](const SetupSlot& entry) { return entry.runId == runId; });
    // A run missing from the table gets the hour from 40 to 39 hours ago, before the earliest
    // entry at 38. Every unlisted run gets that same hour, so two of them would overlap.
    const SetupSlot placed = slot == std::end(kSetupsTheDayBefore) ? SetupSlot{runId, "林美玲", 40} : *slot;
    // Hours become seconds for localTimeAgo: a start 38 hours back is 136800 s, and its end, one
    // hour less, 133200 s. The duration fields below state that same hour.
    Json done = run(runId, stageNo, machine, placed.by, localTimeAgo(placed.startedHoursAgo * 60 * 60),
                    localTimeAgo((placed.startedHoursAgo - 1) * 60 * 60), "completed");
    done["duration_seconds"] = 3600;
    done["duration_minutes"] = 60;
    return Json{{"stage_no", stageNo},          {"status", "completed"}, {"piece_seconds", 90},
                {"piece_seconds_locked", true}, {"active_run", nullptr}, {"latest_run", done}};
}

namespace {

// An order whose one production stage runs on a machine, its expected end `endsAgo` seconds
// before the stand-in started (negative: still ahead), Taiwan time as the server writes it.
void seedRunningOrder(DevState& state, int id, const char* controlNo, const char* drawingNo, const char* kind,
                      const char* machine, int runId, long long endsAgo, const char* operatorName)
{
    // Compared as std::string, since == on two char pointers would compare addresses. Any kind
    // other than lathe gets the mill's process and code, so pass only lathe or mill.
    const bool lathe = std::string(kind) == "lathe";
    const char* process = lathe ? "車床" : "銑床";
    const char* code = lathe ? "A10" : "A20";
    const std::string erpName = std::string(code) + "|" + process;
    const Json job = order(id, controlNo, drawingNo, 80, process, code, "生產中", 3);
    // The row ids come from the order's id: 205 gives 2051 and 2052, the same pattern as the ids
    // written by hand for the other orders.
    state.jobs[controlNo] = Json{{"job", job},
                                 {"processes",
                                  Json::array({processStep(id * 10 + 1, 1, "材料", "材料", "已完成", 80, 80),
                                               processStep(id * 10 + 2, 2, process, code, "進行中", 0, 0)})}};
    Json running = run(runId, 1, machine, operatorName, "", nullptr, "in_progress");
    // The run is planned for two hours. An end 180 s ago puts the start 7380 s ago; an end 7200 s
    // ahead, passed as -7200, puts it at the moment of seeding. A lower value would start the run
    // in the future.
    running["start_at"] = localTimeAgo(endsAgo + 2 * 60 * 60);
    running["expected_end_at"] = localTimeAgo(endsAgo);
    // Nothing has been counted yet, so all 80 pieces of the order are available. productionStage
    // sets no run, so the active one is added next.
    Json stage = productionStage(1, "in_progress", machine, 0, 0, 80);
    stage["active_run"] = running;
    const Json production{{"workflow", {{"mode", "production"}, {"erp_process_name", erpName}}},
                          {"job", {{"current_process_code", code}}},
                          {"requires_production", true},
                          {"has_active", true},
                          {"stages", Json::array({stage})}};
    // The one setup stage is completed while production still runs, so setupSummary gives
    // completed_waiting for stage 1 of 1. Adding 100 to the run id picks the entry in
    // kSetupsTheDayBefore: 601 finds 701.
    const Json setup{{"job", setupJob(job, kind)},
                     {"workflow", {{"mode", "production"}, {"erp_process_name", erpName}, {"total_stages", 1}}},
                     {"stages", Json::array({completedSetupStage(1, runId + 100, machine)})}};
    state.machineWork[controlNo] = Json{{"process_code", code}, {"setup", setup}, {"production", production}};
}

// Running stages past their expected end by 3, 14 and 35 minutes (due, delay10, overdue20) and
// one ending in two hours, so that the overdue reminders show within seconds of signing in. Each
// has an operator of its own: the three run at the same time.
void seedRunningProduction(DevState& state)
{
    seedRunningOrder(state, 205, "JC20261105-031", "DWG-8810-L", "lathe", "LATHE_03", 601, 3 * 60, "Nguyễn Văn An");
    seedRunningOrder(state, 206, "JC20261105-032", "DWG-8820-M", "mill", "MILL_01", 602, 14 * 60, "Jean Dupont");
    seedRunningOrder(state, 207, "JC20261105-033", "DWG-8830-L", "lathe", "LATHE_05", 603, 35 * 60, "陳志明");
    seedRunningOrder(state, 208, "JC20261105-034", "DWG-8840-M", "mill", "MILL_03", 604, -2 * 60 * 60, "林美玲");
}

// The reminder's texts, in the languages of the demo users who receive it.
void seedReminderTexts(Json& texts)
{
    // Each row holds the key, the zh-TW text and the id text. A null in the second place leaves
    // the zh-TW entry as it is: setup_gate_no, for one, keeps the text from seedGateTexts.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"prod_due_alert", "生產已到預計完成時間", "Produksi mencapai waktu selesai"},
        {"prod_delay_alert", "生產已延遲", "Produksi terlambat"},
        {"prod_overdue_alert", "生產嚴重逾時", "Produksi sangat terlambat"},
        {"prod_due_body", "以下生產已到預計完成時間，請確認進度。",
         "Produksi berikut mencapai waktu selesai; periksa kemajuannya."},
        {"prod_delay_body", "以下生產已超過預計完成時間 10 分鐘以上。",
         "Produksi berikut terlambat lebih dari 10 menit."},
        {"prod_overdue20_body", "以下生產已超過預計完成時間 20 分鐘以上，請立即處理。",
         "Produksi berikut terlambat lebih dari 20 menit; segera tangani."},
        {"prod_remind_many", "{n} 筆生產逾時", "{n} produksi terlambat"},
        {"prod_view_production", "查看生產", "Lihat produksi"},
        {"prod_overdue_dismiss", "稍後提醒", "Ingatkan nanti"},
        {"prod_job_no", nullptr, "No. kontrol"},
        {"prod_gate", "生產段", "Tahap"},
        {"prod_expected_end", "預計完成", "Perkiraan selesai"},
        {"prod_over_expected", "超過預計", "Lewat perkiraan"},
        {"prod_overdue_minutes", " 分鐘", " menit"},
        {"prod_badge_due", "已到時", "Waktunya"},
        {"prod_badge_delay", "延遲 {n} 分", "Terlambat {n} mnt"},
        {"prod_badge_overdue", "逾時 {n} 分", "Lewat {n} mnt"},
        {"setup_current_process", "目前製程", "Proses"},
        // zh-TW comes with the gate and NG texts.
        {"setup_machine_no", nullptr, "Mesin"},
        {"setup_drawing_no", nullptr, "No. gambar"},
        {"setup_gate_no", nullptr, "Tahap {n}"},
    };
    for (const auto& [key, zh, id] : rows) {
        if (zh) {
            texts["zh-TW"][key] = zh;
        }
        // The Indonesian text goes in only where that language already exists. operator[] would
        // otherwise create it here, with nothing but these few keys.
        if (texts.contains("id")) {
            texts["id"][key] = id;
        }
    }
}

// zh-TW texts of the gate display that the client has no built-in text for.
void seedGateTexts(Json& texts)
{
    // A key made of machine_ and a machine code holds that machine's name. Marks such as {done}
    // and {total} are stored as they stand; nothing is filled in here.
    const std::pair<const char*, const char*> rows[] = {
        {"setup_in_progress", "架機中"},
        {"setup_erp_complete", "架機完成"},
        {"setup_stage_progress", "架機進度"},
        {"setup_progress_completed", "已完成 {done} / {total} 段"},
        {"setup_gate_no", "第 {n} 段架機"},
        {"setup_completed", "已完成"},
        {"setup_pending", "待架機"},
        {"status_not_started", "未開始"},
        {"prod_current_stage", "目前生產段"},
        {"prod_start_at", "開始時間"},
        {"prod_operator", "作業員"},
        {"prod_good", "良品"},
        {"prod_ng", "不良"},
        {"prod_available", "可生產"},
        {"prod_incomplete", "未完成"},
        {"prod_not_started", "尚未生產"},
        {"prod_overdue", "已逾時"},
        {"erp_setup_complete_status", "架機完成，待生產"},
        {"erp_no_production", "不需生產"},
        {"erp_current_setup_stage", "目前架機段"},
        {"setup_mode", "架機模式"},
        {"setup_mode_production", "分段架機"},
        {"erp_setup_stage_records", "架機紀錄"},
        {"erp_production_stage_records", "生產紀錄"},
        {"erp_setup_operator", "架機人員"},
        {"erp_setup_start_at", "架機開始"},
        {"erp_setup_end_at", "架機結束"},
        {"erp_setup_duration", "架機時間"},
        {"prod_not_completed", "尚未完成"},
        {"erp_production_operator", "生產人員"},
        {"prod_completed_by", "完成人員"},
        {"erp_production_start_at", "生產開始"},
        {"erp_production_end_at", "生產結束"},
        {"erp_processed_qty", "加工數量"},
        {"erp_view_production_details", "查看生產明細"},
        {"prod_elapsed", "生產時間"},
        {"prod_qty_modified", "數量已修正"},
        {"prod_qty_last_modified", "最後修正"},
        {"prod_edit_qty", "修正數量"},
        {"prod_qty_audit", "修正紀錄"},
        {"machine_LATHE_01", "一號車床"},
        {"machine_LATHE_02", "二號車床"},
        {"machine_LATHE_03", "三號車床"},
        {"machine_LATHE_05", "五號車床"},
        {"machine_MILL_01", "一號銑床"},
        {"machine_MILL_03", "三號銑床"},
    };
    for (const auto& [key, text] : rows) {
        // Assigning replaces a text already stored under the key, and creates the language if it
        // is not there yet.
        texts["zh-TW"][key] = text;
    }
}

} // namespace

// Each order has a control number of its own, so no seed here overwrites another's entry. The
// texts share one map, where a later call wins for the same key; seedReminderTexts comes after
// seedGateTexts and relies on its null rows to keep the zh-TW text of setup_gate_no.
void seedMachineWork(DevState& state)
{
    seedLatheInProgress(state);
    seedMillSample(state);
    seedMillSampleWaiting(state);
    seedMillWithoutMode(state);
    seedLatheComplete(state);
    seedMillSetupRunning(state);
    seedRunningProduction(state);
    seedGateTexts(state.texts);
    seedSetupTexts(state.texts);
    seedReminderTexts(state.texts);
}

} // namespace devserver

/*
 * Serves the three POST routes that change a work order: its batches, its close by force with the
 * undo, and its list of processes. Requests pass through `withEmployee`, which takes the state
 * lock and finds the session's employee before the action runs, so the helpers here take no lock
 * themselves. Orders are JSON entries in `state.jobs`, and the find helpers return pointers into
 * them that the actions edit in place. After a change to batches `settleWorkOrder` runs, and
 * `advanceOrder` then derives the job's current process and status from the process statuses.
 * Refusals are ordinary JSON replies with `success` false, returned before the order is changed.
 */
#include "force_close_work.h"
#include "routes.h"
#include "seed.h"
#include "work_order_figures.h"

#include <httplib.h>

#include <charconv>
#include <memory>
#include <optional>
#include <set>

namespace devserver {

namespace {

// These texts are stored as the status and also compared as the status code, so changing one means
// changing the stored orders with it.
const char* const kInProgress = "進行中";
const char* const kCompleted = "已完成";
const char* const kTempClosed = "暫時結案";

// The material request ids already applied, so that a repeated request applies once.
struct ActionMemory {
    // Read and written under the state lock, and kept as long as the batch route that holds it.
    std::set<std::string> materialRequestIds;
};

// An integer from a number or a numeric text.
std::optional<long long> integerOf(const Json& value)
{
    if (value.is_number_integer()) {
        return value.get<long long>();
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        long long out = 0;
        // The whole text must be digits with an optional minus: "12" gives 12, while "12a" stops
        // early at the "a" and gives nothing. A leading space, a plus sign or a number too large
        // for the type gives nothing too.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
            return out;
        }
    }
    return std::nullopt;
}

// A body member: the value, or null when missing.
const Json& member(const Json& body, const char* key)
{
    // Static, so that the reference returned for a missing key stays valid after the call. For a
    // key that is found, the reference points into `body`, which has to outlive it.
    static const Json null;
    const auto found = body.find(key);
    return found == body.end() ? null : *found;
}

// An id given as a number or as a whole numeric text; 0 otherwise.
long long wholeIdOf(const Json& value)
{
    // 0 stands for "no id" from here on: the find helpers match nothing for it, so a missing or
    // malformed id ends in a not-found reply.
    return integerOf(value).value_or(0);
}

// Closed for a time counts as closed, so the order moves past such a process just as past a
// completed one. A process without a status counts as open.
bool isClosedStatus(const Json& process)
{
    const std::string status = process.value("status_code", "");
    return status == kCompleted || status == kTempClosed;
}

// Works on a process and on a batch alike. Both fields are written together because the checks
// here read `status_code`, and `status` must not drift from it.
void setStatus(Json& entry, const char* status)
{
    entry["status_code"] = status;
    entry["status"] = status;
}

// The job's current process: the first one still open; the order is completed without one.
void advanceOrder(Json& order)
{
    Json& job = order["job"];
    for (const Json& process : order["processes"]) {
        // With the statuses 已完成, 暫時結案 and 未開始 in this order, the third process becomes the current
        // one.
        if (!isClosedStatus(process)) {
            job["current_process"] = process["process_name"];
            job["current_process_code"] = process["process_code"];
            job["status"] = "生產中";
            return;
        }
    }
    // Reached when no process is open, also for an empty list. The current process fields keep
    // their last values.
    job["status"] = kCompleted;
}

// A process whose predecessors are closed and that has taken in everything they passed on, with
// no batch running, is completed, and the order moves on.
void completeWhenAllWorked(Json& order, Json& process)
{
    // Must come first: the batch was changed just before this call, and `has_active_batch` and
    // `available_now` are read below.
    settleWorkOrder(order);
    for (const Json& earlier : order["processes"]) {
        // Compared by address, so `process` has to be the element inside `order` and not a copy. A
        // copy would never match, and the later processes would then hold up the completion too.
        if (&earlier == &process) {
            break;
        }
        // An open predecessor may still pass on more pieces, so this process stays open even if it
        // has nothing to work on now.
        if (!isClosedStatus(earlier)) {
            return;
        }
    }
    // With 40 pieces still in `available_now` after a batch of 60 ends, the process stays open for
    // the next batch.
    if (process.value("has_active_batch", false) || process.value("available_now", 0LL) > 0) {
        return;
    }
    setStatus(process, kCompleted);
    advanceOrder(order);
}

// Pointers into `state.jobs`, both null when nothing was found. Use them under the lock, and not
// after the order's process list has been replaced.
struct ProcessAt {
    Json* order = nullptr;
    Json* process = nullptr;
};

// Scans all orders, because the request names a process by id alone, without its order.
ProcessAt findProcess(DevState& state, long long id)
{
    for (auto& [controlNo, order] : state.jobs.items()) {
        for (Json& process : order["processes"]) {
            if (id != 0 && process.value("id", 0LL) == id) {
                return {&order, &process};
            }
        }
    }
    return {};
}

// The owner comes along because finishing or editing a batch also means settling its order and
// perhaps completing its process.
struct BatchAt {
    ProcessAt owner;
    Json* batch = nullptr;
};

BatchAt findBatch(DevState& state, long long id)
{
    for (auto& [controlNo, order] : state.jobs.items()) {
        for (Json& process : order["processes"]) {
            for (Json& batch : process["batches"]) {
                if (id != 0 && batch.value("id", 0LL) == id) {
                    return {{&order, &process}, &batch};
                }
            }
        }
    }
    return {};
}

// Past every process and batch id of the stand-in.
long long nextId(DevState& state)
{
    // Processes and batches share one range of numbers. `endRunningWork` puts both kinds of id
    // into a single set, so a batch and a process with the same id would be resumed together by
    // the undo.
    long long top = 0;
    for (auto& [controlNo, order] : state.jobs.items()) {
        for (const Json& process : order["processes"]) {
            top = std::max(top, process.value("id", 0LL));
            for (const Json& batch : process["batches"]) {
                top = std::max(top, batch.value("id", 0LL));
            }
        }
    }
    return top + 1;
}

// A batch reply's message, worded by the server in the caller's language; "{n}" takes a number.
struct BatchMessage {
    const char* zhTw;
    const char* id;
    const char* vi;
};

const BatchMessage kNoRight{"沒有執行此操作的權限", "Tidak ada izin untuk tindakan ini",
                            "Không có quyền thực hiện thao tác này"};
const BatchMessage kNoProcess{"找不到製程", "Proses tidak ditemukan", "Không tìm thấy công đoạn"};
const BatchMessage kProcessClosed{"此製程已結案", "Proses ini sudah ditutup", "Công đoạn này đã đóng"};
const BatchMessage kProcessBusy{"此製程尚有進行中的批次", "Proses ini masih memiliki batch yang berjalan",
                                "Công đoạn này còn lô đang thực hiện"};
const BatchMessage kQtyNotPositive{"數量必須大於 0", "Jumlah harus lebih dari 0", "Số lượng phải lớn hơn 0"};
const BatchMessage kQtyOverAvailable{"本批最多只能投入 {n} PCS", "Batch ini paling banyak {n} PCS",
                                     "Lô này tối đa chỉ được {n} PCS"};
const BatchMessage kBatchStarted{"已開始本批作業", "Batch ini telah dimulai", "Đã bắt đầu lô này"};
const BatchMessage kNoBatch{"找不到批次", "Batch tidak ditemukan", "Không tìm thấy lô"};
const BatchMessage kBatchNotFinishable{"此批次無法結束", "Batch ini tidak dapat diselesaikan",
                                       "Không thể kết thúc lô này"};
const BatchMessage kBatchQtyWrong{"批次數量不正確", "Jumlah batch tidak benar", "Số lượng lô không đúng"};
const BatchMessage kNgOverProcessed{"不良數量不可大於加工數量", "Jumlah NG tidak boleh melebihi jumlah diproses",
                                    "Số NG không được lớn hơn số gia công"};
const BatchMessage kUnknownAction{"未知的操作", "Tindakan tidak dikenal", "Thao tác không xác định"};

std::string batchMessageIn(const BatchMessage& message, const std::string& language, long long n = 0)
{
    // Any language other than "id" and "vi" gets the Chinese text.
    std::string text = language == "id" ? message.id : language == "vi" ? message.vi : message.zhTw;
    // With n = 40, "Batch ini paling banyak {n} PCS" becomes "Batch ini paling banyak 40 PCS".
    // Messages without the mark ignore the number.
    if (const std::size_t at = text.find("{n}"); at != std::string::npos) {
        text.replace(at, 3, std::to_string(n));
    }
    return text;
}

// This endpoint refuses with the shown message itself, not a key.
Json messageRefusal(const DevEmployee& employee, const BatchMessage& message, long long n = 0)
{
    return Json{{"success", false}, {"message", batchMessageIn(message, employee.language, n)}};
}

// Builds a running batch without adding it to the process. The number is the count of batches so
// far plus one, so a process with two batches gives "3"; build it before appending. The process is
// const here, so its `id` and `batches` must already exist. The NG and good quantities stay null
// until the batch is finished.
Json newBatch(long long id, const Json& process, long long qty, const DevEmployee& employee)
{
    return Json{{"id", id},
                {"job_process_id", process["id"]},
                {"batch_no", std::to_string(process["batches"].size() + 1)},
                {"status_code", kInProgress},
                {"status", kInProgress},
                {"planned_qty", qty},
                {"ng_qty", nullptr},
                {"good_qty", nullptr},
                {"started_at", localNowText()},
                {"started_by", employee.name},
                {"completed_at", nullptr},
                {"completed_by", nullptr}};
}

// The caller makes sure that `ng` lies between 0 and the planned quantity, so the good quantity
// cannot go negative: 60 planned with 5 NG leaves 55.
void finishBatch(Json& batch, long long ng, const DevEmployee& employee)
{
    setStatus(batch, kCompleted);
    batch["ng_qty"] = ng;
    batch["good_qty"] = batch.value("planned_qty", 0LL) - ng;
    batch["completed_at"] = localNowText();
    batch["completed_by"] = employee.name;
}

// The five batch actions; rights by permission key, whatever scope the body names.
Json batchAction(DevState& state, ActionMemory& memory, const DevEmployee& employee, const Json& body)
{
    const std::string action = textOf(body, "action");
    // A missing or unreadable quantity becomes 0, which the checks below refuse where a quantity
    // is needed.
    const long long qty = integerOf(member(body, "qty")).value_or(0);
    if (action == "start_batch" || action == "complete_material_qty" || action == "temp_close_process") {
        // The material quantity starts and completes a batch at once.
        const bool allowed = action == "complete_material_qty"
            ? employeeHolds(employee, "start_batch") && employeeHolds(employee, "complete_batch")
            : employeeHolds(employee, action.c_str());
        if (!allowed) {
            return messageRefusal(employee, kNoRight);
        }
        const ProcessAt at = findProcess(state, wholeIdOf(member(body, "process_id")));
        if (!at.process) {
            return messageRefusal(employee, kNoProcess);
        }
        Json& process = *at.process;
        // A repeated material request is answered as applied and changes nothing.
        const std::string requestId = textOf(body, "request_id");
        // Has to come before the closed check: the first request completed the process, so its
        // repeat would otherwise be refused as closed.
        if (action == "complete_material_qty" && memory.materialRequestIds.count(requestId) > 0) {
            return Json{{"success", true}};
        }
        if (isClosedStatus(process)) {
            return messageRefusal(employee, kProcessClosed);
        }
        // One batch at a time runs on a process. A temporary close is refused too while one is
        // running.
        if (process.value("has_active_batch", false)) {
            return messageRefusal(employee, kProcessBusy);
        }
        // Handled before the quantity check because a close carries no quantity.
        if (action == "temp_close_process") {
            setStatus(process, kTempClosed);
            advanceOrder(*at.order);
            return Json{{"success", true}};
        }
        if (qty <= 0) {
            return messageRefusal(employee, kQtyNotPositive);
        }
        if (action == "start_batch") {
            // Settles first so that the limit compared below reflects the batches as they stand
            // now.
            settleWorkOrder(*at.order);
            if (qty > process.value("available_now", 0LL)) {
                return messageRefusal(employee, kQtyOverAvailable, process.value("available_now", 0LL));
            }
            process["batches"].push_back(newBatch(nextId(state), process, qty, employee));
            setStatus(process, kInProgress);
            // Settles again with the new batch in place, because the next request reads
            // `has_active_batch` without settling first.
            settleWorkOrder(*at.order);
            return Json{{"success", true}, {"message", batchMessageIn(kBatchStarted, employee.language)}};
        }
        // Remembered after the checks have passed, so a refused request can be sent again with the
        // same id. An empty id is not stored, so requests without one are not recognised as
        // repeats.
        if (!requestId.empty()) {
            memory.materialRequestIds.insert(requestId);
        }
        // A quantity of 100 gives a batch of 100 planned, 0 NG and 100 good, finished as soon as
        // it is made. The process is completed with it, whatever the quantity was.
        Json batch = newBatch(nextId(state), process, qty, employee);
        finishBatch(batch, 0, employee);
        process["batches"].push_back(batch);
        setStatus(process, kCompleted);
        settleWorkOrder(*at.order);
        advanceOrder(*at.order);
        return Json{{"success", true}};
    }
    if (action == "complete_batch" || action == "edit_batch") {
        // The action's name is also its permission key.
        if (!employeeHolds(employee, action.c_str())) {
            return messageRefusal(employee, kNoRight);
        }
        const BatchAt at = findBatch(state, wholeIdOf(member(body, "batch_id")));
        if (!at.batch) {
            return messageRefusal(employee, kNoBatch);
        }
        Json& batch = *at.batch;
        // A missing NG count becomes -1, not 0, because 0 is a valid count. The checks below then
        // refuse it instead of recording a batch without defects.
        const long long ng = integerOf(member(body, "ng_qty")).value_or(-1);
        const bool running = batch.value("status_code", "") == kInProgress;
        if (action == "complete_batch") {
            if (!running || ng < 0) {
                return messageRefusal(employee, kBatchNotFinishable);
            }
            if (ng > batch.value("planned_qty", 0LL)) {
                return messageRefusal(employee, kNgOverProcessed);
            }
            finishBatch(batch, ng, employee);
            // Settles the order itself, so no separate call is needed here.
            completeWhenAllWorked(*at.owner.order, *at.owner.process);
            return Json{{"success", true}};
        }
        // An edit corrects a batch that has already ended; a running one gets its NG count through
        // `complete_batch`. The new NG count is checked against the new quantity, not the old one:
        // 50 with 3 NG is stored as 47 good.
        if (running || qty <= 0 || ng < 0 || ng > qty) {
            return messageRefusal(employee, kBatchQtyWrong);
        }
        batch["planned_qty"] = qty;
        batch["ng_qty"] = ng;
        batch["good_qty"] = qty - ng;
        settleWorkOrder(*at.owner.order);
        return Json{{"success", true}};
    }
    return messageRefusal(employee, kUnknownAction);
}

// Strips spaces alone, not tabs or line breaks: " A12 " gives "A12". A blank text gives an empty
// one, which the callers refuse as a missing name or an unknown order.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A close by force ends the batches still running and closes the steps under way: they read as
// closed, and as running again after its undo. The ids of the batches and steps it ended; the
// order's machine runs and records end with them (`endOrderWork`).
std::set<long long> endRunningWork(Json& order, const std::string& by)
{
    std::set<long long> ended;
    for (Json& process : order["processes"]) {
        for (Json& batch : process["batches"]) {
            // Batches that ended earlier are left out of the set, so the undo does not start them
            // again.
            if (batch.value("status_code", "") != kInProgress) {
                continue;
            }
            // `finishBatch` is not used because no NG count is known. The quantities stay as they
            // are, and the undo has just the status and the end stamp to put back.
            setStatus(batch, kTempClosed);
            batch["completed_at"] = localNowText();
            batch["completed_by"] = by;
            ended.insert(batch.value("id", 0LL));
        }
        // A process not yet started keeps its status, so it needs no entry for the undo.
        if (process.value("status_code", "") == kInProgress) {
            setStatus(process, kTempClosed);
            ended.insert(process.value("id", 0LL));
        }
    }
    settleWorkOrder(order);
    return ended;
}

// `ended` has to be the set that `endRunningWork` returned for this same order. Entries are
// matched by id, so a process or batch missing from the set is left alone.
void resumeEndedWork(Json& order, const std::set<long long>& ended)
{
    for (Json& process : order["processes"]) {
        if (ended.count(process.value("id", 0LL))) {
            setStatus(process, kInProgress);
        }
        for (Json& batch : process["batches"]) {
            if (!ended.count(batch.value("id", 0LL))) {
                continue;
            }
            setStatus(batch, kInProgress);
            batch["completed_at"] = nullptr;
            batch["completed_by"] = nullptr;
        }
    }
    settleWorkOrder(order);
}

// An undo puts back what the close changed; an order closed without a close on record (none
// is seeded so) is refused rather than guessed at.
Json forceCloseAction(DevState& state, const DevEmployee& employee, const Json& body)
{
    if (!employeeHolds(employee, "force_close_job")) {
        return Json{{"success", false}, {"message_key", "force_close_no_permission"}};
    }
    const std::string controlNo = trimmed(textOf(body, "control_no"));
    // Checked before the `[]` below, which would otherwise add an empty order under an unknown
    // number.
    if (!state.jobs.contains(controlNo)) {
        return Json{{"success", false}, {"message_key", "job_not_found"}, {"message", "job not found"}};
    }
    Json& order = state.jobs[controlNo];
    Json& job = order["job"];
    // This code is the mark of a forced close that the checks here rely on; the status text set
    // with it is not tested.
    const bool closed = job.value("current_process_code", "") == "FORCE_CLOSED";
    const std::string action = textOf(body, "action");
    if (action == "force_close_job") {
        if (closed) {
            return Json{{"success", false}, {"message_key", "job_already_force_closed"}};
        }
        const std::string at = localNowText();
        // The braces are evaluated from left to right: the job's fields are copied first, then the
        // batches and steps are ended, then the machine work. The copy must be taken before the
        // fields are overwritten below, or the undo would restore the closed values.
        state.forceClosures[controlNo] =
            DevForceClosure{Json{{"current_process", job["current_process"]},
                                 {"current_process_code", job["current_process_code"]},
                                 {"status", job["status"]}},
                            endRunningWork(order, employee.name), endOrderWork(state, controlNo, at)};
        job["current_process"] = "FORCE_CLOSED";
        job["current_process_code"] = "FORCE_CLOSED";
        job["status"] = "強制結案";
        return Json{{"success", true}};
    }
    if (action == "undo_force_close_job") {
        if (!closed) {
            return Json{{"success", false}, {"message_key", "job_not_force_closed"}};
        }
        const auto closure = state.forceClosures.find(controlNo);
        if (closure == state.forceClosures.end()) {
            return Json{{"success", false}, {"message_key", "undo_force_close_failed"}};
        }
        // Asked before anything is put back, so a refusal leaves the order fully closed and its
        // record in place for a later attempt.
        if (Json busy = resumeRefusal(state, closure->second.work, employee.language); !busy.is_null()) {
            return busy;
        }
        // Restores the process name, code and status saved at the close, which also removes the
        // closed mark.
        for (const auto& [key, value] : closure->second.jobBefore.items()) {
            job[key] = value;
        }
        resumeEndedWork(order, closure->second.ended);
        resumeOrderWork(state, controlNo, closure->second.work, localNowText());
        // Erased last, since the steps above still read the record through this iterator.
        state.forceClosures.erase(closure);
        return Json{{"success", true}};
    }
    return Json{{"success", false}, {"message_key", "force_close_failed"}};
}

// Orders are keyed by control number while the request names the job's id, hence the scan. An id
// of 0 finds nothing.
Json* findOrderById(DevState& state, const Json& jobId)
{
    for (auto& [controlNo, order] : state.jobs.items()) {
        if (wholeIdOf(jobId) != 0 && order["job"].value("id", 0LL) == wholeIdOf(jobId)) {
            return &order;
        }
    }
    return nullptr;
}

// The order's quantity and processes as sent: kept, renamed, added or dropped by id, in the
// sent order. A process with batches is never dropped.
Json structureAction(DevState& state, const DevEmployee& employee, const Json& body)
{
    if (!employeeHolds(employee, "edit_job_structure")) {
        return Json{{"success", false}, {"message", "沒有修改製令內容的權限"}};
    }
    Json* order = findOrderById(state, member(body, "job_id"));
    if (!order) {
        return Json{{"success", false}, {"message_key", "job_not_found"}};
    }
    const long long quantity = integerOf(member(body, "quantity")).value_or(0);
    const Json& rows = member(body, "processes");
    if (quantity <= 0 || !rows.is_array()) {
        return Json{{"success", false}, {"message_key", "job_content_update_failed"}};
    }
    // New rows carry no id and add a 0 here, which names no process to keep.
    std::set<long long> kept;
    for (const Json& row : rows) {
        kept.insert(wholeIdOf(member(row, "id")));
    }
    // Checked over the whole list before the new one is built. A process without batches may be
    // dropped simply by leaving it out.
    for (const Json& process : (*order)["processes"]) {
        if (kept.count(process.value("id", 0LL)) == 0 && !process["batches"].empty()) {
            return Json{{"success", false}, {"message_key", "job_process_has_activity"}};
        }
    }
    // Built apart from the order and swapped in at the end, so a blank name in a later row refuses
    // the request with the old list intact.
    Json processes = Json::array();
    for (const Json& row : rows) {
        const std::string name = trimmed(textOf(row, "process_name"));
        if (name.empty()) {
            return Json{{"success", false}, {"message_key", "job_content_update_failed"}};
        }
        // An id that belongs to another order does not match `order`, so its row is treated as a
        // new process and the other order keeps its own.
        const ProcessAt existing = findProcess(state, wholeIdOf(member(row, "id")));
        // An existing process is copied with its batches and figures. New ones are not in the
        // state yet, so `nextId` cannot see them, and the rows built so far are added to keep ids
        // apart: with 40 as the highest id, new second and third rows get 41 + 1 = 42 and 41 + 2 =
        // 43.
        Json process = existing.order == order ? *existing.process
                                               : Json{{"id", nextId(state) + static_cast<long long>(processes.size())},
                                                      {"process_name", name},
                                                      {"process_code", name},
                                                      {"status_code", "未開始"},
                                                      {"status", "未開始"},
                                                      {"processed_qty", 0},
                                                      {"ng_qty", 0},
                                                      {"setup_ng_qty", 0},
                                                      {"good_qty", 0},
                                                      {"batches", Json::array()},
                                                      {"has_active_batch", false}};
        // The client sends the code it showed; another text renames the process.
        if (process.value("process_code", "") != name) {
            process["process_code"] = name;
            process["process_name"] = name;
        }
        // Counted from 1 in the sent order, so moving a row renumbers the processes.
        process["process_order"] = processes.size() + 1;
        process["default_vendor"] = trimmed(textOf(row, "default_vendor"));
        processes.push_back(std::move(process));
    }
    (*order)["job"]["quantity"] = quantity;
    (*order)["processes"] = std::move(processes);
    // A forced close keeps its mark through an edit. `advanceOrder` would overwrite the code with
    // an open process's, and the undo would then no longer see the order as closed.
    if ((*order)["job"].value("current_process_code", "") != "FORCE_CLOSED") {
        advanceOrder(*order);
    }
    return Json{{"success", true}};
}

// Answers a write with the session's employee, or refuses one without a session.
template <typename Action>
void withEmployee(DevState& state, const httplib::Request& request, httplib::Response& response, Action action)
{
    // Parsed before the lock is taken, so a large body does not hold up other requests.
    const Json body = requestJson(request);
    // Held until the reply is written, which covers the whole action and the use of the employee
    // pointer.
    std::lock_guard lock(state.mutex);
    const DevEmployee* employee = sessionEmployee(state, request);
    if (!employee) {
        replyJson(response, Json{{"success", false}, {"message_key", "session_expired_login"}, {"message", "請先登入"}},
                  401);
        return;
    }
    replyJson(response, action(*employee, body));
}

} // namespace

void registerJobActionRoutes(httplib::Server& server, DevState& state)
{
    // Shared because the server stores the handler as a copyable function that outlives this call.
    // The state is captured by reference instead and must outlive the server.
    auto memory = std::make_shared<ActionMemory>();
    server.Post("/process_batch.php", [&state, memory](const httplib::Request& request, httplib::Response& response) {
        withEmployee(state, request, response, [&](const DevEmployee& employee, const Json& body) {
            return batchAction(state, *memory, employee, body);
        });
    });
    server.Post("/api/force_close_job_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        withEmployee(state, request, response, [&](const DevEmployee& employee, const Json& body) {
            return forceCloseAction(state, employee, body);
        });
    });
    server.Post("/api/update_job_structure_api.php",
                [&state](const httplib::Request& request, httplib::Response& response) {
                    withEmployee(state, request, response, [&](const DevEmployee& employee, const Json& body) {
                        return structureAction(state, employee, body);
                    });
                });
}

} // namespace devserver

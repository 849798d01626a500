/*
 * Creates work orders and answers requests to read a job picture. A create request becomes one
 * entry of state.jobs, keyed by control number, with a material step ahead of the sent ones. A
 * recognition request has only the first bytes of its picture checked and gets fixed steps with an
 * unused control number; it stores nothing, so an order exists only after a create request. Both
 * handlers hold state.mutex from the session check until they return, so the number and ids they
 * pick cannot be taken meanwhile.
 */
#include "local_time.h"
#include "routes.h"
#include "seed.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace devserver {

namespace {

// The next id after every id the key holds in the orders (key "job") or their processes.
long long nextId(const Json& jobs, bool ofProcesses)
{
    // Starting from 0 makes the first id 1 when there are no orders; with job ids up to 106 the
    // result is 107. Process ids are compared across every order, so they are unique in the whole
    // state, not just within one order.
    long long highest = 0;
    for (const auto& [controlNo, order] : jobs.items()) {
        if (!ofProcesses) {
            highest = std::max(highest, order["job"].value("id", 0LL));
            continue;
        }
        for (const Json& process : order["processes"]) {
            highest = std::max(highest, process.value("id", 0LL));
        }
    }
    return highest + 1;
}

// A step that has not started. It has the same fields as process() in job_seed.cpp, so created and
// seeded orders can be read alike.
Json newProcess(long long id, int order, const std::string& name, const std::string& code, const std::string& vendor)
{
    return Json{{"id", id},
                {"process_order", order},
                {"process_name", name},
                {"process_code", code},
                {"status_code", "未開始"},
                {"status", "未開始"},
                {"processed_qty", 0},
                {"ng_qty", 0},
                {"setup_ng_qty", 0},
                {"good_qty", 0},
                {"batches", Json::array()},
                {"has_active_batch", false},
                {"default_vendor", vendor}};
}

// The order with the material step first, then the sent steps: names, or objects with name,
// code and vendor.
void handleCreate(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const Json body = requestJson(request);
    const std::string controlNo = textOf(body, "control_no");
    const std::string drawingNo = textOf(body, "drawing_no");
    const Json quantity = body.value("quantity", Json());
    std::lock_guard lock(state.mutex);
    if (!sessionEmployee(state, request)) {
        replyJson(response, Json{{"success", false}, {"message", "請重新登入"}});
        return;
    }
    // The type is tested before get, which throws on null or text. A missing quantity, "100" sent
    // as text and 0 all end here.
    if (controlNo.empty() || drawingNo.empty() || !quantity.is_number_integer() || quantity.get<long long>() <= 0) {
        replyJson(response, Json{{"success", false}, {"message_key", "job_create_failed"}});
        return;
    }
    // Without this test the assignment below would replace the existing order together with its
    // batches.
    if (state.jobs.contains(controlNo)) {
        replyJson(response, Json{{"success", false}, {"message_key", "control_no_already_exists"}});
        return;
    }
    const long long jobId = nextId(state.jobs, false);
    // Counted up locally: the new steps are not in state.jobs yet, so asking nextId again would
    // give the same id.
    long long processId = nextId(state.jobs, true);
    Json processes = Json::array({newProcess(processId++, 1, "材料", "材料", "")});
    const Json steps = body.value("processes", Json::array());
    for (const Json& step : steps.is_array() ? steps : Json::array()) {
        // The position follows from the steps kept so far, so an entry that is neither text nor
        // object leaves no gap: of a text, a number and a text, the two kept ones become 2 and 3.
        const int order = int(processes.size()) + 1;
        if (step.is_string()) {
            processes.push_back(newProcess(processId++, order, step.get<std::string>(), "", ""));
        } else if (step.is_object()) {
            processes.push_back(newProcess(processId++, order, textOf(step, "process_name"),
                                           textOf(step, "process_code"), textOf(step, "default_vendor")));
        }
    }
    Json job{{"id", jobId},
             {"control_no", controlNo},
             {"drawing_no", drawingNo},
             {"quantity", quantity},
             {"setup_ng_qty", 0},
             {"current_process", "材料"},
             {"current_process_code", "材料"},
             {"status", "待備料"},
             {"created_at", localNowText()}};
    state.jobs[controlNo] = Json{{"job", std::move(job)}, {"processes", std::move(processes)}};
    replyJson(response, Json{{"success", true}, {"message_key", "job_create_success"}, {"job_id", jobId}});
}

bool startsWith(const std::string& bytes, const std::string& signature, std::size_t at = 0)
{
    // The length is tested first because compare throws when its start lies past the end. "WEBP"
    // at 8 needs at least 12 bytes.
    return bytes.size() >= at + signature.size() && bytes.compare(at, signature.size(), signature) == 0;
}

bool isJpegPngOrWebp(const std::string& bytes)
{
    // RIFF also opens other formats such as WAV, so the type name after the four size bytes has to
    // match too.
    return startsWith(bytes, "\xFF\xD8\xFF") || startsWith(bytes, "\x89PNG\r\n\x1A\n")
        || (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8));
}

// A control number of today that no order has yet.
std::string freshControlNo(const Json& jobs)
{
    const std::tm today = localCalendar();
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &today);
    // Tries serials from 101 upwards: with 101 and 102 taken, the number ends in -103. Nothing
    // reserves it, so two readings on one day with no order created between them get the same
    // number.
    for (int serial = 101;; ++serial) {
        char controlNo[32];
        std::snprintf(controlNo, sizeof controlNo, "JC%s-%03d", day, serial);
        if (!jobs.contains(controlNo)) {
            return controlNo;
        }
    }
}

// The same picture read by either service: the second one finds no job number.
void handleRecognition(DevState& state, const httplib::Request& request, httplib::Response& response, bool readsJobNo)
{
    if (!request.has_file("image")) {
        replyJson(response, Json{{"success", false}, {"message_key", "no_job_image"}});
        return;
    }
    if (!isJpegPngOrWebp(request.get_file_value("image").content)) {
        replyJson(response, Json{{"success", false}, {"message_key", "unsupported_image_type"}});
        return;
    }
    std::lock_guard lock(state.mutex);
    if (!sessionEmployee(state, request)) {
        replyJson(response, Json{{"success", false}, {"message", "請重新登入"}});
        return;
    }
    const std::string controlNo = freshControlNo(state.jobs);
    // The process code is under "code" here, while handleCreate reads "process_code"; a client
    // that passes these steps on has to rename the key to keep the code.
    const Json processes = Json::array({
        Json{{"process_name", "車床"}, {"display_name", "CNC 車床"}, {"code", "A01"}, {"default_vendor", "自家車床組"}},
        Json{{"process_name", "銑床"}, {"code", "A02"}, {"default_vendor", "自家銑床組"}},
        Json{{"process_name", "電鍍"},
             {"display_name", "電鍍（外包）"},
             {"code", "D03"},
             {"default_vendor", "宏昌電鍍"}},
    });
    replyJson(response,
              Json{{"success", true},
                   {"job_no", readsJobNo ? "MO-" + controlNo.substr(2) : ""},
                   {"control_no", controlNo},
                   {"drawing_no", "DWG-6402-P"},
                   {"quantity", 150},
                   {"processes", processes}});
}

} // namespace

void registerJobCreationRoutes(httplib::Server& server, DevState& state)
{
    server.Post("/api/create_job_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handleCreate(state, request, response);
    });
    server.Post("/api/photo_job_analyze_api.php",
                [&state](const httplib::Request& request, httplib::Response& response) {
                    handleRecognition(state, request, response, true);
                });
    server.Post("/api/mistral_ocr_analyze_api.php",
                [&state](const httplib::Request& request, httplib::Response& response) {
                    handleRecognition(state, request, response, false);
                });
}

} // namespace devserver

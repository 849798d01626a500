/*
 * Searches, counts, lists and deletes work orders. The counts and the lists both go through
 * categoriesOf, so an order is listed under exactly the categories it is counted in. That function
 * first asks isClosed and only then sorts the unfinished processes with processCategory. All
 * results are worked out from state.jobs on each request, under state.mutex, so there is no stored
 * count to keep up to date.
 */
#include "routes.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace devserver {

namespace {

// Has to name every value that categoriesOf can return. The records endpoint sets each of these to
// 0 first, and adding to a category that is not listed would read a number from null, which
// throws.
const std::array<const char*, 9> kCategories{"material",   "lathe",      "mill",  "offline",  "category_a",
                                             "category_b", "category_c", "other", "completed"};

// The stand-in's own grouping of processes: 材料 is material, a lathe or mill process (by its
// name, as setup and production tell them apart, or the codes A01 and A02) turning or milling,
// A03 off-line work, other A, B and C codes their series, anything else "other".
std::string processCategory(const Json& process)
{
    // The order of the tests decides: A01, A02 and A03 must be caught before the series test,
    // which would make them category_a. A process named 車床 with code B05 is "lathe", while B05
    // under another name gives "category_b".
    const std::string code = process.value("process_code", "");
    const std::string name = process.value("process_name", "");
    if (code == "材料") {
        return "material";
    }
    if (code == "A01" || name.find("車床") != std::string::npos) {
        return "lathe";
    }
    if (code == "A02" || name.find("銑床") != std::string::npos) {
        return "mill";
    }
    if (code == "A03") {
        return "offline";
    }
    if (!code.empty() && (code[0] == 'A' || code[0] == 'B' || code[0] == 'C')) {
        return std::string("category_") + char(std::tolower(static_cast<unsigned char>(code[0])));
    }
    return "other";
}

bool isForceClosed(const Json& order)
{
    return order["job"].value("current_process_code", "") == "FORCE_CLOSED";
}

int completedProcesses(const Json& order)
{
    // Only 已完成 counts, not 暫時結案, so a closed order can show fewer completed processes than it has:
    // seeded order 104 shows 1 of 2.
    return int(std::count_if(order["processes"].begin(), order["processes"].end(),
                             [](const Json& process) { return process.value("status_code", "") == "已完成"; }));
}

// Completed when every process is done or closed, or the order closed by force.
bool isClosed(const Json& order)
{
    // all_of is true for an empty list, so the empty test keeps an order without processes from
    // counting as completed.
    const auto& processes = order["processes"];
    return isForceClosed(order)
        || (!processes.empty() && std::all_of(processes.begin(), processes.end(), [](const Json& process) {
               const std::string status = process.value("status_code", "");
               return status == "已完成" || status == "暫時結案";
           }));
}

// The categories of the processes an open order still has to do; "completed" for a closed one.
std::set<std::string> categoriesOf(const Json& order)
{
    if (isClosed(order)) {
        return {"completed"};
    }
    std::set<std::string> categories;
    for (const Json& process : order["processes"]) {
        // A temporarily closed process still counts while its order is open. Seeded order 103 has
        // B09 closed temporarily and B11 not started; both give category_b, which the set holds
        // once.
        if (process.value("status_code", "") != "已完成") {
            categories.insert(processCategory(process));
        }
    }
    return categories;
}

// A records-list entry: the order's fields with its process counts and last completion.
Json jobListEntry(const Json& order)
{
    Json entry = order["job"];
    std::string lastCompleted;
    for (const Json& process : order["processes"]) {
        for (const Json& batch : process.value("batches", Json::array())) {
            // A running batch has null here and is passed over; with no completion at all the
            // result stays empty text. The maximum compares text, so it is the latest time only
            // while times are written year first and at fixed width.
            if (batch.value("completed_at", Json()).is_string()) {
                lastCompleted = std::max(lastCompleted, batch["completed_at"].get<std::string>());
            }
        }
    }
    entry["total_processes"] = order["processes"].size();
    entry["completed_processes"] = completedProcesses(order);
    entry["last_completed_at"] = lastCompleted;
    return entry;
}

bool contains(const std::string& text, const std::string& part)
{
    // Takes its text by value, so the caller's strings keep their case.
    const auto lower = [](std::string value) {
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return value;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

void handleDelete(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const Json body = requestJson(request);
    std::lock_guard lock(state.mutex);
    const DevEmployee* employee = sessionEmployee(state, request);
    if (!employee || !employeeHolds(*employee, "delete_job")) {
        replyJson(response, Json{{"success", false}, {"message_key", "delete_no_permission"}});
        return;
    }
    const Json id = body.value("job_id", Json());
    for (auto order = state.jobs.begin(); order != state.jobs.end(); ++order) {
        // Orders are keyed by control number, so the id has to be searched for. A missing id or
        // one sent as text matches nothing and ends in delete_failed.
        if (id.is_number_integer() && order.value()["job"]["id"] == id) {
            // Must come before the erase below, which invalidates the iterator that key() needs. A
            // closure left behind would attach to a later order with the same control number.
            state.forceClosures.erase(order.key());
            state.jobs.erase(order);
            replyJson(response, Json{{"success", true}});
            return;
        }
    }
    replyJson(response, Json{{"success", false}, {"message_key", "delete_failed"}});
}

} // namespace

void registerJobListRoutes(httplib::Server& server, DevState& state)
{
    // Work orders whose drawing or control number contains the text.
    server.Get("/api/search_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        const std::string query = request.get_param_value("q");
        std::lock_guard lock(state.mutex);
        Json jobs = Json::array();
        for (const auto& [controlNo, order] : state.jobs.items()) {
            // Every text contains the empty text, so without this test an empty query would return
            // all orders.
            if (!query.empty()
                && (contains(controlNo, query) || contains(order["job"].value("drawing_no", ""), query))) {
                jobs.push_back(order["job"]);
            }
        }
        replyJson(response, Json{{"status", "ok"}, {"success", true}, {"jobs", jobs}});
    });

    server.Get("/api/records_api.php", [&state](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(state.mutex);
        Json counts = Json::object();
        for (const char* category : kCategories) {
            counts[category] = 0;
        }
        for (const auto& [controlNo, order] : state.jobs.items()) {
            // An order adds one to each of its categories, so the sum can exceed the number of
            // orders: seeded order 105 counts under both lathe and mill.
            for (const std::string& category : categoriesOf(order)) {
                counts[category] = counts[category].get<int>() + 1;
            }
        }
        replyJson(response, Json{{"status", "ok"}, {"success", true}, {"counts", counts}});
    });

    server.Get("/api/records_list_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        const std::string type = request.get_param_value("type");
        // type=completed wins over the process parameter. An unknown or missing process matches no
        // category and gives an empty list.
        const std::string category = type == "completed" ? "completed" : request.get_param_value("process");
        std::lock_guard lock(state.mutex);
        Json jobs = Json::array();
        for (const auto& [controlNo, order] : state.jobs.items()) {
            if (categoriesOf(order).count(category) > 0) {
                jobs.push_back(jobListEntry(order));
            }
        }
        replyJson(response, Json{{"status", "ok"}, {"success", true}, {"jobs", jobs}});
    });

    server.Post("/api/delete_job_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handleDelete(state, request, response);
    });
}

} // namespace devserver

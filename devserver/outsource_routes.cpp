#include "routes.h"
#include "seed.h"

#include <httplib.h>

#include <algorithm>
#include <set>
#include <string>

namespace devserver {

namespace {

void refuse(httplib::Response& response, const char* message, int status = 200)
{
    replyJson(response, Json{{"success", false}, {"message", message}}, status);
}

Json vendorNames(const DevState& state)
{
    std::set<std::string> names{"宏昌電鍍", "大成熱處理", "永興表面處理", "精密研磨社"};
    for (const Json& item : state.outsourcePending) {
        if (const std::string name = item.value("vendor_name", ""); !name.empty()) {
            names.insert(name);
        }
    }
    Json list = Json::array();
    for (const std::string& name : names) {
        list.push_back(name);
    }
    return list;
}

Json::iterator orderWithId(DevState& state, const Json& body)
{
    const Json& id = body.contains("order_id") ? body["order_id"] : Json();
    return std::find_if(state.outsourceOrders.begin(), state.outsourceOrders.end(),
                        [&id](const Json& order) { return id.is_number_integer() && order["id"] == id; });
}

void deletePending(DevState& state, const Json& body, httplib::Response& response)
{
    const Json ids = body.contains("item_ids") && body["item_ids"].is_array() ? body["item_ids"] : Json::array();
    if (ids.empty() || ids.size() > 500) {
        refuse(response, "outsource_order_delete_failed");
        return;
    }
    for (const Json& id : ids) {
        const bool pending = std::any_of(state.outsourcePending.begin(), state.outsourcePending.end(),
                                         [&id](const Json& item) { return item["id"] == id; });
        if (!pending) {
            refuse(response, "outsource_order_item_not_pending");
            return;
        }
    }
    Json kept = Json::array();
    for (Json& item : state.outsourcePending) {
        if (std::find(ids.begin(), ids.end(), item["id"]) == ids.end()) {
            kept.push_back(std::move(item));
        }
    }
    state.outsourcePending = std::move(kept);
    replyJson(response, Json{{"success", true}, {"deleted", ids.size()}});
}

void handlePost(DevState& state, const DevEmployee& employee, const Json& body, httplib::Response& response)
{
    const std::string action = body.value("action", "");
    const bool admin = employee.role == "admin";
    if (action == "delete_pending" || action == "delete_history") {
        if (!admin) {
            refuse(response, "outsource_order_delete_no_permission", 403);
            return;
        }
        if (action == "delete_pending") {
            deletePending(state, body, response);
            return;
        }
        const auto order = orderWithId(state, body);
        if (order == state.outsourceOrders.end()) {
            refuse(response, "outsource_order_delete_failed");
            return;
        }
        state.outsourceOrders.erase(order);
        replyJson(response, Json{{"success", true}});
    } else if (action == "mark_labels_printed") {
        const auto order = orderWithId(state, body);
        if (order == state.outsourceOrders.end()) {
            refuse(response, "outsource_order_label_print_failed");
            return;
        }
        (*order)["label_printed_at"] = taiwanWallClock();
        (*order)["label_printed_by_name"] = employee.name;
        if ((*order)["status"] != "completed") {
            (*order)["status"] = "awaiting_return";
        }
        replyJson(response, Json{{"success", true}});
    } else {
        refuse(response, "Unknown action", 400);
    }
}

} // namespace

void registerOutsourceRoutes(httplib::Server& server, DevState& state)
{
    const auto signedIn = [&state](const httplib::Request& request, httplib::Response& response) -> const DevEmployee* {
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            refuse(response, "login_required", 401);
        } else if (!employeeHolds(*employee, "outsource_order")) {
            refuse(response, "outsource_order_no_permission", 403);
            return nullptr;
        }
        return employee;
    };
    server.Get("/api/outsource_order_api.php",
               [&state, signedIn](const httplib::Request& request, httplib::Response& response) {
                   const std::lock_guard lock(state.mutex);
                   const DevEmployee* employee = signedIn(request, response);
                   if (!employee) {
                       return;
                   }
                   const std::string action = request.get_param_value("action");
                   if (action == "list") {
                       replyJson(response,
                                 Json{{"success", true},
                                      {"items", state.outsourcePending},
                                      {"vendors", vendorNames(state)},
                                      {"current_user_name", employee->name},
                                      {"can_delete_order", employee->role == "admin"}});
                   } else if (action == "history") {
                       replyJson(response, Json{{"success", true}, {"orders", state.outsourceOrders}});
                   } else {
                       refuse(response, "Unknown action", 400);
                   }
               });
    server.Post("/api/outsource_order_api.php",
                [&state, signedIn](const httplib::Request& request, httplib::Response& response) {
                    const std::lock_guard lock(state.mutex);
                    if (const DevEmployee* employee = signedIn(request, response)) {
                        handlePost(state, *employee, requestJson(request), response);
                    }
                });
}

} // namespace devserver

/*
 * Serves the outsourcing screen of the development server: pending items are listed, corrected or
 * deleted, and gathered into orders whose labels are later marked as printed. Both routes take the
 * state's mutex, check the session and the permission, then work on two JSON arrays,
 * outsourcePending and outsourceOrders. An item leaves the first array when markPrinted copies it
 * into an order or when an admin deletes it. Handlers finish their checks before they change
 * either array, so a refused request leaves both as they were.
 */
#include "routes.h"
#include "seed.h"

#include <httplib.h>

#include <algorithm>
#include <set>
#include <string>

namespace devserver {

namespace {

// The outsource endpoint refuses with `message`, not `message_key`.
void refuseWithMessage(httplib::Response& response, const char* message, int status = 200)
{
    // The default status is 200, so the client tells a refused business rule by `success` being
    // false; callers pass 400, 401 or 403 for an unknown action, a missing login or a missing
    // right.
    replyJson(response, Json{{"success", false}, {"message", message}}, status);
}

// Offers four fixed vendors plus those named on pending items. The set drops duplicates and sorts
// by bytes, so the list does not depend on the order of the items; an item still without a vendor
// adds nothing.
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

// Gives end() when order_id is absent, not an integer or unknown, so callers must test for end()
// before they dereference or erase. The contains check comes first because a const Json must not
// be indexed with a missing key.
Json::iterator orderWithId(DevState& state, const Json& body)
{
    const Json& id = body.contains("order_id") ? body["order_id"] : Json();
    return std::find_if(state.outsourceOrders.begin(), state.outsourceOrders.end(),
                        [&id](const Json& order) { return id.is_number_integer() && order["id"] == id; });
}

// Rebuilds the array from the items whose id is not in `ids`, keeping their order. Iterators and
// references into the old array are invalid afterwards.
void removePending(DevState& state, const Json& ids)
{
    Json kept = Json::array();
    for (Json& item : state.outsourcePending) {
        if (std::find(ids.begin(), ids.end(), item["id"]) == ids.end()) {
            kept.push_back(std::move(item));
        }
    }
    state.outsourcePending = std::move(kept);
}

void deletePending(DevState& state, const Json& body, httplib::Response& response)
{
    const Json ids = body.contains("item_ids") && body["item_ids"].is_array() ? body["item_ids"] : Json::array();
    if (ids.empty() || ids.size() > 500) {
        refuseWithMessage(response, "outsource_order_delete_failed");
        return;
    }
    // Every id is checked before the first item is removed, so one stale id refuses the whole
    // request: with 501 and 999 sent and 999 not pending, 501 stays.
    for (const Json& id : ids) {
        const bool pending = std::any_of(state.outsourcePending.begin(), state.outsourcePending.end(),
                                         [&id](const Json& item) { return item["id"] == id; });
        if (!pending) {
            refuseWithMessage(response, "outsource_order_item_not_pending");
            return;
        }
    }
    removePending(state, ids);
    replyJson(response, Json{{"success", true}, {"deleted", ids.size()}});
}

Json::iterator pendingItem(DevState& state, const Json& id)
{
    return std::find_if(state.outsourcePending.begin(), state.outsourcePending.end(),
                        [&id](const Json& item) { return id.is_number_integer() && item["id"] == id; });
}

// Items may share an order when code, name and vendor all agree. "C30|電鍍|宏昌電鍍" and "C32|電鍍|宏昌電鍍"
// are different groups although the process name is the same.
std::string groupKey(const Json& item)
{
    return item.value("process_code", "") + "|" + item.value("process_name", "") + "|" + item.value("vendor_name", "");
}

// Moves pending items of one group to a new order, labels not yet printed.
void markPrinted(DevState& state, const DevEmployee& employee, const Json& body, httplib::Response& response)
{
    const Json ids = body.contains("item_ids") && body["item_ids"].is_array() ? body["item_ids"] : Json::array();
    const std::string vendor = textOf(body, "vendor_name");
    // A pending item may lack a vendor, but an order may not; a name made of spaces counts as
    // missing.
    if (ids.empty() || ids.size() > 500 || vendor.find_first_not_of(' ') == std::string::npos) {
        refuseWithMessage(response, "outsource_order_save_failed");
        return;
    }
    // Works on copies, so the checks in the loop can still refuse with the pending list untouched.
    // Comparing with the first copy is enough, as equal keys make the whole set one group.
    Json items = Json::array();
    for (const Json& id : ids) {
        const auto item = pendingItem(state, id);
        if (item == state.outsourcePending.end()) {
            refuseWithMessage(response, "outsource_order_item_not_pending");
            return;
        }
        if (!items.empty() && groupKey(*item) != groupKey(items.front())) {
            refuseWithMessage(response, "outsource_order_group_mismatch");
            return;
        }
        items.push_back(*item);
    }
    // One above the highest id in use, or 1 when there are no orders: ids 3, 2 and 1 give 4.
    long long orderId = 1;
    for (const Json& order : state.outsourceOrders) {
        orderId = std::max(orderId, order.value("id", 0LL) + 1);
    }
    Json drawings = Json::array();
    Json controls = Json::array();
    // The vendor sent with the request replaces the items' own, so items pending without one get
    // it here. This has to follow the group check, which compares the vendors as stored.
    for (Json& item : items) {
        item["vendor_name"] = vendor;
        drawings.push_back(item["drawing_no"]);
        controls.push_back(item["control_no"]);
    }
    removePending(state, ids);
    const Json& first = items.front();
    // The empty label fields stay so until mark_labels_printed fills them. `first` refers into
    // `items`, so `items` must stay unchanged until the order is built.
    Json order{{"id", orderId},
               {"vendor_name", vendor},
               {"process_name", first["process_name"]},
               {"process_date", textOf(body, "process_date")},
               {"order_no", textOf(body, "order_no")},
               {"due_date", textOf(body, "due_date")},
               {"handler_name", textOf(body, "handler_name")},
               {"remarks", textOf(body, "remarks")},
               {"printed_at", localNowText()},
               {"printed_by_name", employee.name},
               {"status", "printed"},
               {"label_printed_at", ""},
               {"label_printed_by_name", ""},
               {"line_count", items.size()},
               {"drawing_numbers", drawings},
               {"control_numbers", controls},
               {"items", items}};
    // The newest order comes first, as the history lists them.
    state.outsourceOrders.insert(state.outsourceOrders.begin(), std::move(order));
    replyJson(response, Json{{"success", true}, {"order_id", orderId}});
}

// Corrects one pending item; the quantity stays within the source quantity.
void updateItem(DevState& state, const Json& body, httplib::Response& response)
{
    const auto item = pendingItem(state, body.contains("id") ? body["id"] : Json());
    if (item == state.outsourcePending.end()) {
        refuseWithMessage(response, "outsource_order_item_not_pending");
        return;
    }
    const Json& quantity = body.contains("quantity") ? body["quantity"] : Json();
    const std::string unit = textOf(body, "unit");
    // The type is tested first because get throws on a string or null. With a source quantity of
    // 100, 1 to 100 pass; an item without source_quantity has a limit of 0 and accepts nothing.
    if (!quantity.is_number_integer() || quantity.get<long long>() < 1
        || quantity.get<long long>() > item->value("source_quantity", 0LL)
        || unit.find_first_not_of(' ') == std::string::npos) {
        refuseWithMessage(response, "outsource_order_invalid_item");
        return;
    }
    (*item)["vendor_name"] = textOf(body, "vendor_name");
    (*item)["product_spec"] = textOf(body, "product_spec");
    (*item)["quantity"] = quantity;
    (*item)["unit"] = unit;
    (*item)["item_note"] = textOf(body, "item_note");
    replyJson(response, Json{{"success", true}});
}

// Both delete actions need the admin role on top of the permission the route has checked; the
// other actions need that permission alone.
void handlePost(DevState& state, const DevEmployee& employee, const Json& body, httplib::Response& response)
{
    const std::string action = body.value("action", "");
    const bool admin = employee.role == "admin";
    if (action == "delete_pending" || action == "delete_history") {
        if (!admin) {
            refuseWithMessage(response, "outsource_order_delete_no_permission", 403);
            return;
        }
        if (action == "delete_pending") {
            deletePending(state, body, response);
            return;
        }
        const auto order = orderWithId(state, body);
        if (order == state.outsourceOrders.end()) {
            refuseWithMessage(response, "outsource_order_delete_failed");
            return;
        }
        state.outsourceOrders.erase(order);
        replyJson(response, Json{{"success", true}});
    } else if (action == "mark_printed") {
        markPrinted(state, employee, body, response);
    } else if (action == "update_item") {
        updateItem(state, body, response);
    } else if (action == "mark_labels_printed") {
        const auto order = orderWithId(state, body);
        if (order == state.outsourceOrders.end()) {
            refuseWithMessage(response, "outsource_order_label_print_failed");
            return;
        }
        (*order)["label_printed_at"] = localNowText();
        (*order)["label_printed_by_name"] = employee.name;
        // Printing labels again renews the stamp but must not reopen a completed order; another
        // status becomes awaiting_return.
        if ((*order)["status"] != "completed") {
            (*order)["status"] = "awaiting_return";
        }
        replyJson(response, Json{{"success", true}});
    } else {
        refuseWithMessage(response, "Unknown action", 400);
    }
}

} // namespace

void registerOutsourceRoutes(httplib::Server& server, DevState& state)
{
    // Returns null once it has written the refusal, so the caller has nothing left to send. The
    // handlers copy this lambda because it is a local that ends with the registration; `state` is
    // held by reference and must outlive the handlers.
    const auto signedIn = [&state](const httplib::Request& request, httplib::Response& response) -> const DevEmployee* {
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            refuseWithMessage(response, "login_required", 401);
        } else if (!employeeHolds(*employee, "outsource_order")) {
            refuseWithMessage(response, "outsource_order_no_permission", 403);
            return nullptr;
        }
        return employee;
    };
    server.Get("/api/outsource_order_api.php",
               [&state, signedIn](const httplib::Request& request, httplib::Response& response) {
                   // httplib runs handlers on several threads, so the lock is held until the reply
                   // has been built from the arrays.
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
                       refuseWithMessage(response, "Unknown action", 400);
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

/*
 * Answers the NG record and reason requests of one API path from the shared DevState. A GET goes
 * through handleRead and a POST through handleWrite, and each picks its function by the action
 * text. Both handlers take the state's mutex before they look up the session and keep it until the
 * reply is written, because the employee and record pointers they pass around point into that
 * state. Reads build copies with fields added for the caller, while writes change the stored
 * records and reasons directly. After a write has been handled, the production figures are settled
 * again before the answer goes out.
 */
#include "machine_names.h"
#include "ng_ledger.h"
#include "ng_reason_names.h"
#include "production_figures.h"
#include "routes.h"
#include "seed.h"

#include <httplib.h>

#include <algorithm>

namespace devserver {

namespace {

// The stand-in's rights: the office and administrators check the floor's NG records.
bool mayCorrect(const DevEmployee& employee)
{
    // Only the role decides; the permissions list is not consulted. A foreman who holds
    // edit_ng_quantity is therefore refused here.
    return employee.role == "admin" || employee.role == "office";
}

// The NG screens show minutes.
std::string nowStamp()
{
    // Sixteen characters reach up to the minutes, so "2026-11-05 13:45:10" becomes "2026-11-05
    // 13:45".
    return localNowText().substr(0, 16);
}

// A case-sensitive search for part of a text. The type test comes first because reading a null or
// a number as a string would throw; such a value simply does not match.
bool contains(const Json& value, const std::string& part)
{
    return value.is_string() && value.get<std::string>().find(part) != std::string::npos;
}

// The pointer leads into the stored record, so a change through it is a change to the state. It is
// null when nothing is found.
Json* findRecord(DevState& state, const std::string& type, long long id)
{
    return findNgRecord(state, type, id).record;
}

// The pointer is good only until state.ngOptions grows, since adding an option can move the
// elements.
Json* findOption(DevState& state, long long id)
{
    for (Json& option : state.ngOptions) {
        if (option["id"] == id) {
            return &option;
        }
    }
    return nullptr;
}

// The record as the caller reads it: its reason named in the caller's language.
Json shownRecord(const DevState& state, const Json& record, const DevEmployee& employee, const std::string& language)
{
    // Works on a copy, so the caller's language and rights do not end up in the stored record.
    Json shown = record;
    shown["option_name"] = ngReasonNameIn(state, record["ng_type"], record, language);
    // A missing or null label is passed on as an empty string, because get would throw on a null.
    shown["machine_label"] = recordMachineNameIn(
        state, record.value("machine_no", ""),
        record.value("machine_label", Json()).is_string() ? record["machine_label"].get<std::string>() : std::string(),
        language);
    shown["can_void"] = mayCorrect(employee) && !record["is_voided"].get<bool>();
    return shown;
}

// Ids arrive as numbers in JSON bodies and as text in query strings. "12" gives 12, and text that
// is not a number or is too large gives 0. Reason ids start at 1, so 0 finds no reason.
long long idOf(const Json& value)
{
    if (value.is_number_integer()) {
        return value.get<long long>();
    }
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// Adds up the records that are not voided, by comparing the leading part of their time texts. If
// today is 2026-11-05, a record of 2026-11-02 with quantity 3 adds 3 to the month and nothing to
// today, while one of 2026-11-05 adds to both.
Json summary(DevState& state)
{
    const std::string today = nowStamp().substr(0, 10);
    long long todayCount = 0;
    long long todayQty = 0;
    long long monthQty = 0;
    for (const NgPlace& place : allNgRecords(state)) {
        const Json record = ngModuleRecord(state, place);
        if (record["is_voided"].get<bool>()) {
            continue;
        }
        const std::string day = record["created_at"].get<std::string>().substr(0, 10);
        const long long quantity = record["quantity"].get<long long>();
        if (day == today) {
            ++todayCount;
            todayQty += quantity;
        }
        // The first seven characters are year and month, so the same month of another year does
        // not match.
        if (day.substr(0, 7) == today.substr(0, 7)) {
            monthQty += quantity;
        }
    }
    // Numbers as the server sends them: a count as text, quantities as numbers.
    return Json{{"success", true},
                {"today_count", std::to_string(todayCount)},
                {"today_qty", todayQty},
                {"month_qty", monthQty}};
}

Json list(DevState& state, const DevEmployee& employee, const httplib::Request& request)
{
    const std::string type = request.get_param_value("type");
    const std::string drawing = request.get_param_value("drawing_no");
    const std::string person = request.get_param_value("operator");
    std::vector<Json> items;
    for (const NgPlace& place : allNgRecords(state)) {
        const Json record = ngModuleRecord(state, place);
        // An empty filter lets everything through, and the filters given must all hold. The type
        // has to match exactly, while drawing and person match on a part; a person counts whether
        // they created the record or were its operator.
        if ((!type.empty() && record["ng_type"] != type)
            || (!drawing.empty() && !contains(record["drawing_no"], drawing))
            || (!person.empty() && !contains(record["created_by_name"], person)
                && !contains(record["operator_name"], person))) {
            continue;
        }
        items.push_back(shownRecord(state, record, employee, request.get_param_value("lang")));
    }
    // Newest first. The times compare correctly as text because they run from year to minute at
    // fixed width, and records with equal times keep the order in which they were gathered.
    std::stable_sort(items.begin(), items.end(),
                     [](const Json& a, const Json& b) { return a["created_at"] > b["created_at"]; });
    return Json{{"success", true}, {"items", items}};
}

// Inactive reasons are included with their flag, so that a screen can offer to enable them again.
// A language other than "id" or "vi" gets the Chinese name.
Json options(const DevState& state, const std::string& type, const std::string& language)
{
    const std::string nameKey = language == "id" ? "name_id" : language == "vi" ? "name_vi" : "name_zh";
    Json items = Json::array();
    for (const Json& option : state.ngOptions) {
        if (option["type"] == type) {
            Json item{{"id", option["id"]},
                      {"name", option[nameKey]},
                      {"name_zh", option["name_zh"]},
                      {"is_active", option["is_active"]}};
            items.push_back(item);
        }
    }
    return Json{{"success", true}, {"items", items}};
}

// Any signed-in employee may read; the role only affects the flags that say what may be changed.
// An unknown or absent action is refused.
Json handleRead(DevState& state, const DevEmployee& employee, const httplib::Request& request)
{
    const std::string action = request.get_param_value("action");
    if (action == "summary") {
        return summary(state);
    }
    if (action == "list") {
        return list(state, employee, request);
    }
    if (action == "detail") {
        const NgPlace place =
            findNgRecord(state, request.get_param_value("ng_type"), idOf(Json(request.get_param_value("id"))));
        if (!place.record) {
            return refusal("exc_not_found");
        }
        const Json record = ngModuleRecord(state, place);
        return Json{{"success", true},
                    {"item", shownRecord(state, record, employee, request.get_param_value("lang"))},
                    {"can_edit_qty", mayCorrect(employee) && !record["is_voided"].get<bool>()}};
    }
    if (action == "options") {
        return options(state, request.get_param_value("type"), request.get_param_value("lang"));
    }
    return refusal("system_connection_failed");
}

Json voidNg(DevState& state, const DevEmployee& employee, const Json& body)
{
    Json* record = findRecord(state, body.value("ng_type", ""), idOf(body.value("id", Json())));
    if (!record) {
        return refusal("exc_not_found");
    }
    if (!mayCorrect(employee)) {
        return refusal("ng_void_no_permission");
    }
    // This check protects the original figure: markNgVoided copies the current quantity before
    // zeroing it, so a second run would record 0 as the voided amount.
    if (record->value("is_voided", false)) {
        return refusal("ng_already_voided");
    }
    markNgVoided(*record, employee.name, localNowText(), "");
    (*record)["can_void"] = false;
    return Json{{"success", true}};
}

// Every check comes before the first write, so a refusal leaves the record as it was. The old
// quantity goes into the audit entry before it is replaced.
Json updateQuantity(DevState& state, const DevEmployee& employee, const Json& body)
{
    const NgPlace place = findNgRecord(state, body.value("ng_type", ""), idOf(body.value("id", Json())));
    Json* record = place.record;
    if (!record) {
        return refusal("exc_not_found");
    }
    if (!mayCorrect(employee)) {
        return refusal("exc_no_permission");
    }
    if (record->value("is_voided", false)) {
        return refusal("ng_already_voided");
    }
    const Json& quantity = body.value("quantity", Json());
    // A missing quantity is null and fails here, as do "3" and 3.0, since only a JSON integer
    // passes. Zero is refused too; taking a record out altogether is done by voiding.
    if (!quantity.is_number_integer() || quantity.get<long long>() <= 0) {
        return refusal("exc_ng_qty_conflict");
    }
    // No more NG than the pieces of its run (production) or the order (setup).
    if (const std::optional<long long> room = ngRecordRoom(state, place); room && quantity.get<long long>() > *room) {
        return refusal("ng_exceeds_processed");
    }
    if (!record->contains("audits")) {
        (*record)["audits"] = Json::array();
    }
    (*record)["audits"].push_back(Json{{"old_quantity", (*record)["quantity"]},
                                       {"new_quantity", quantity},
                                       {"changed_at", nowStamp()},
                                       {"changed_by_name", employee.name}});
    (*record)["quantity"] = quantity;
    (*record)["display_quantity"] = quantity;
    // An empty or absent note keeps the one already stored.
    if (const std::string note = body.value("note", ""); !note.empty()) {
        (*record)["note"] = note;
    }
    return Json{{"success", true}};
}

Json addOption(DevState& state, const Json& body)
{
    const std::string type = body.value("type", "");
    const std::string nameZh = body.value("name_zh", "");
    if (type != "setup" && type != "production") {
        return refusal("system_connection_failed");
    }
    if (nameZh.empty()) {
        return refusal("exc_option_name_required");
    }
    // A name has to be unique only within its type, so 刮傷 can exist for both setup and production.
    // Inactive reasons count as well.
    const bool exists = std::any_of(state.ngOptions.begin(), state.ngOptions.end(), [&](const Json& option) {
        return option["type"] == type && option["name_zh"] == nameZh;
    });
    if (exists) {
        return refusal("exc_option_exists");
    }
    // One more than the highest id in use, whatever the order of the list: ids 1 to 10 give 11,
    // and an empty list gives 1.
    long long nextId = 1;
    for (const Json& option : state.ngOptions) {
        nextId = std::max(nextId, option["id"].get<long long>() + 1);
    }
    // A translation left empty falls back to the Chinese name, so a reason has a name to show in
    // each language.
    const std::string nameId = body.value("name_id", "");
    const std::string nameVi = body.value("name_vi", "");
    state.ngOptions.push_back(Json{{"id", nextId},
                                   {"type", type},
                                   {"name_zh", nameZh},
                                   {"name_id", nameId.empty() ? nameZh : nameId},
                                   {"name_vi", nameVi.empty() ? nameZh : nameVi},
                                   {"is_active", true}});
    return Json{{"success", true}};
}

// Voiding and correcting test the role themselves, after looking for the record, so they can
// answer with their own refusals. The reason actions share the check that follows them.
Json handleWrite(DevState& state, const DevEmployee& employee, const Json& body)
{
    const std::string action = body.value("action", "");
    if (action == "void_ng") {
        return voidNg(state, employee, body);
    }
    if (action == "update_quantity") {
        return updateQuantity(state, employee, body);
    }
    if (!mayCorrect(employee)) {
        return refusal("exc_no_permission");
    }
    // Only a JSON true switches the reason on. A missing value, 1 or "true" switches it off.
    if (action == "set_option_active") {
        Json* option = findOption(state, idOf(body.value("id", Json())));
        if (!option) {
            return refusal("exc_not_found");
        }
        (*option)["is_active"] = body.value("is_active", Json()) == true;
        return Json{{"success", true}};
    }
    if (action == "add_option") {
        return addOption(state, body);
    }
    return refusal("system_connection_failed");
}

} // namespace

// The handlers keep a reference to the state, so it must outlive the server. The library may run
// them on several threads at once, which is why each takes the mutex.
void registerExceptionRoutes(httplib::Server& server, DevState& state)
{
    // The NG records and reasons: reads as GETs, writes as JSON POSTs, all for a signed-in user.
    server.Get("/api/exception_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        replyJson(response, employee ? handleRead(state, *employee, request) : refusal("login_required"));
    });
    server.Post("/api/exception_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        // The body is parsed before locking, so other requests do not wait for it.
        const Json body = requestJson(request);
        std::lock_guard lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            replyJson(response, refusal("login_required"));
            return;
        }
        // The reply is kept back until the figures are settled. That step also follows a refused
        // write, where the NG record itself is unchanged.
        const Json reply = handleWrite(state, *employee, body);
        // A void or a correction changes the figures of the run it was registered on.
        settleFactoryProduction(state);
        replyJson(response, reply);
    });
}

} // namespace devserver

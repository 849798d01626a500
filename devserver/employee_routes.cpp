/*
 * Serves the employee administration: GET reads the list or one account, POST changes an account
 * by the `action` named in the body. Both take the state's mutex, find the caller through the
 * session cookie and check permissions before touching anything. A change then runs through
 * accountAction, which edits the shared employee list and returns the reply, with the HTTP status
 * in an out parameter. Later requests read the same list, so a change of role, permissions or
 * activity shows at once.
 */
#include "routes.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace devserver {

namespace {

// Who may do what on the employee endpoint; "module_admin" covers every section.
bool mayManageAccounts(const DevEmployee& e)
{
    return holdsAny(e, {"module_admin", "admin_employees", "manage_employees"});
}
bool mayManagePermissions(const DevEmployee& e)
{
    return holdsAny(e, {"module_admin", "admin_permissions", "manage_permissions"});
}
bool maySetLanguages(const DevEmployee& e)
{
    return holdsAny(e, {"module_admin", "admin_language"});
}
// Any one of the three rights opens the list and the details; the narrower split applies to
// changes, in mayDo.
bool mayRead(const DevEmployee& e)
{
    return mayManageAccounts(e) || mayManagePermissions(e) || maySetLanguages(e);
}

// A present token decides first; the revoked flag only tells an account whose badge was withdrawn
// from one that has none on record.
std::string qrStatusOf(const DevEmployee& employee)
{
    return !employee.qrToken.empty() ? "created" : employee.qrRevoked ? "revoked" : "none";
}

Json listEntry(const DevEmployee& employee)
{
    return Json{{"id", employee.id},
                {"employee_name", employee.name},
                {"employee_code", employee.code},
                {"role", employee.role},
                {"is_active", employee.active},
                {"is_deleted", employee.deleted},
                {"language", employee.language}};
}

// Extends the list entry, so a field added there shows up here too. Only the badge's status is
// given; its payload goes out through generate_qr and view_qr.
Json detailEntry(const DevEmployee& employee)
{
    Json entry = listEntry(employee);
    entry["label_organization"] = employee.organization;
    entry["job_title"] = employee.jobTitle;
    entry["permissions"] = employee.permissions;
    entry["qr_status"] = qrStatusOf(employee);
    return entry;
}

Json outcome(bool success, const char* messageKey)
{
    return Json{{"success", success}, {"message_key", messageKey}};
}

// Takes the raw JSON value so that a missing id or one sent as text, such as "12", ends as null
// and is answered like an unknown employee.
DevEmployee* byId(DevState& state, const Json& id)
{
    if (!id.is_number_integer()) {
        return nullptr;
    }
    const auto it = std::find_if(state.employees.begin(), state.employees.end(),
                                 [&](const DevEmployee& e) { return e.id == id.get<long long>(); });
    return it == state.employees.end() ? nullptr : &*it;
}

// An update passes its own id as `exceptId`, so keeping the same code is no clash. Inactive and
// archived accounts still count, so their codes stay taken.
bool codeTaken(const DevState& state, const std::string& code, long long exceptId)
{
    return std::any_of(state.employees.begin(), state.employees.end(),
                       [&](const DevEmployee& e) { return e.code == code && e.id != exceptId; });
}

void handleRead(DevState& state, const DevEmployee& me, const httplib::Request& request, httplib::Response& response)
{
    if (!request.has_param("id")) {
        Json employees = Json::array();
        for (const DevEmployee& employee : state.employees) {
            employees.push_back(listEntry(employee));
        }
        replyJson(response, Json{{"status", "ok"}, {"success", true}, {"employees", employees}});
        return;
    }
    // atoll reads text that is no number as 0, which then goes through the same lookup as any
    // other id.
    const Json id = std::atoll(request.get_param_value("id").c_str());
    const DevEmployee* employee = byId(state, id);
    if (!employee) {
        replyJson(response, Json{{"status", "error"}, {"success", false}, {"message_key", "employee_not_found"}}, 404);
        return;
    }
    replyJson(
        response,
        Json{{"status", "ok"}, {"success", true}, {"employee", detailEntry(*employee)}, {"current_user_id", me.id}});
}

// The account actions; `me` is the signed-in employee (a copy: the list may grow).
Json accountAction(DevState& state, const DevEmployee& me, const std::string& action, const Json& body, int& status)
{
    // Creating comes first because it is the one action without an existing employee. Everything
    // below needs a valid `employee_id`, so an unknown action with an unknown id is answered with
    // 404, not 400.
    if (action == "create") {
        const std::string code = textOf(body, "employee_code");
        // size() counts bytes, not characters: "abcde" is refused with 5, "abcdef" passes with 6.
        if (code.empty() || textOf(body, "employee_name").empty() || textOf(body, "password").size() < 6) {
            status = 400;
            return outcome(false, "employee_create_failed");
        }
        if (codeTaken(state, code, 0)) {
            status = 409;
            return outcome(false, "employee_code_already_exists");
        }
        // The values are matched by position to the first six fields of DevEmployee: code, name,
        // role, permissions, language, password. Reordering the struct would put them in the wrong
        // fields. The new account starts active, by the field's default.
        DevEmployee created{code, textOf(body, "employee_name"), textOf(body, "role"),
                            {},   textOf(body, "language"),      textOf(body, "password")};
        created.organization = textOf(body, "label_organization");
        created.jobTitle = textOf(body, "job_title");
        // The last entry must carry the highest id for this to be unique. Appending here keeps
        // that order, and deleting only sets a flag, so a number is not handed out again: after 7
        // comes 8, even if 7 is archived.
        created.id = state.employees.empty() ? 1 : state.employees.back().id + 1;
        state.employees.push_back(std::move(created));
        return outcome(true, "employee_created");
    }
    DevEmployee* employee = byId(state, body.value("employee_id", Json()));
    if (!employee) {
        status = 404;
        return outcome(false, "employee_not_found");
    }
    // Compared by id, since an update can change the code.
    const bool self = employee->id == me.id;
    if (action == "update") {
        const std::string code = textOf(body, "employee_code");
        if (code.empty() || codeTaken(state, code, employee->id)) {
            status = 409;
            return outcome(false, code.empty() ? "employee_update_failed" : "employee_code_already_exists");
        }
        // An admin cannot give up the role on their own account; another admin has to change it.
        if (self && employee->role == "admin" && textOf(body, "role") != "admin") {
            status = 409;
            return outcome(false, "cannot_change_own_admin_role");
        }
        // All refusals lie above this point, so a refused update leaves the account as it was.
        employee->name = textOf(body, "employee_name");
        employee->code = code;
        employee->organization = textOf(body, "label_organization");
        employee->jobTitle = textOf(body, "job_title");
        employee->role = textOf(body, "role");
        return outcome(true, "employee_updated");
    }
    if (action == "reset_password") {
        if (textOf(body, "new_password").size() < 6) {
            status = 400;
            return outcome(false, "password_reset_failed");
        }
        employee->password = textOf(body, "new_password");
        return outcome(true, "password_reset_success");
    }
    if (action == "toggle_active") {
        if (self) {
            status = 409;
            return outcome(false, "cannot_deactivate_self");
        }
        employee->active = !employee->active;
        // An archived account is inactive, so toggling it makes it active and has to take it out
        // of the archive. This keeps the rule that only an inactive account can be archived.
        employee->deleted = false;
        return outcome(true, "employee_status_updated");
    }
    if (action == "delete_employee") {
        // An account has to be deactivated before it can be archived. One's own account is tested
        // first in the reply, so the caller gets cannot_delete_self even though that account is
        // active too.
        if (self || employee->active) {
            status = 409;
            return outcome(false, self ? "cannot_delete_self" : "cannot_delete_active_employee");
        }
        employee->deleted = true;
        return outcome(true, "employee_deleted");
    }
    if (action == "generate_qr") {
        if (!employee->active) {
            status = 409;
            Json refused = outcome(false, "qr_generate_failed");
            refused["error_code"] = "qr_inactive_account";
            return refused;
        }
        // The new token replaces the old one, and since the badge sign-in compares against this
        // field, a badge printed earlier stops working.
        employee->qrToken = "TOVRAQR1:" + randomToken(43);
        employee->qrRevoked = false;
        Json issued = outcome(true, "qr_generated");
        issued["qr_status"] = "created";
        issued["qr_payload"] = employee->qrToken;
        return issued;
    }
    if (action == "revoke_qr") {
        // Clearing the token ends the badge sign-in; the flag keeps the status at "revoked"
        // instead of "none" until a new badge is generated.
        employee->qrToken.clear();
        employee->qrRevoked = true;
        Json revoked = outcome(true, "qr_revoked");
        revoked["qr_status"] = "revoked";
        return revoked;
    }
    if (action == "view_qr") {
        if (employee->qrToken.empty()) {
            status = 409;
            Json refused = outcome(false, "qr_view_failed");
            refused["error_code"] = "qr_not_created";
            return refused;
        }
        Json shown = Json{{"success", true}, {"qr_payload", employee->qrToken}};
        return shown;
    }
    if (action == "update_permissions") {
        // The sent list replaces the whole set rather than adding to it, and without a list the
        // account ends with no permissions. Entries that are not strings are skipped:
        // ["admin_language", 5] leaves one key.
        employee->permissions.clear();
        for (const Json& key : body.value("permissions", Json::array())) {
            if (key.is_string()) {
                employee->permissions.push_back(key.get<std::string>());
            }
        }
        return outcome(true, "employee_updated");
    }
    if (action == "set_language") {
        employee->language = textOf(body, "language");
        return outcome(true, "language_updated");
    }
    status = 400;
    return outcome(false, "employee_update_failed");
}

// Any action not named here, an unknown one included, needs the right to manage accounts, so a
// caller without it gets 403 before accountAction can answer 400.
bool mayDo(const DevEmployee& me, const std::string& action)
{
    if (action == "update_permissions") {
        return mayManagePermissions(me);
    }
    if (action == "set_language") {
        return maySetLanguages(me);
    }
    return mayManageAccounts(me);
}

} // namespace

void registerEmployeeRoutes(httplib::Server& server, DevState& state)
{
    const char* path = "/api/employees_api.php";
    server.Get(path, [&state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state.mutex);
        const DevEmployee* me = sessionEmployee(state, request);
        if (!me) {
            replyJson(response, Json{{"status", "error"}, {"success", false}, {"message_key", "login_required"}}, 401);
            return;
        }
        if (!mayRead(*me)) {
            replyJson(response,
                      Json{{"status", "error"}, {"success", false}, {"message_key", "employees_no_permission"}}, 403);
            return;
        }
        handleRead(state, *me, request, response);
    });
    // Refusals here have the outcome() shape, without the `status` field that the GET replies
    // carry.
    server.Post(path, [&state](const httplib::Request& request, httplib::Response& response) {
        const Json body = requestJson(request);
        const std::string action = textOf(body, "action");
        // Held until the reply is written, so the permission check and the change see the same
        // state and the employee pointers stay valid.
        std::lock_guard lock(state.mutex);
        const DevEmployee* signedIn = sessionEmployee(state, request);
        if (!signedIn) {
            replyJson(response, outcome(false, "login_required"), 401);
            return;
        }
        if (!mayDo(*signedIn, action)) {
            replyJson(response, outcome(false, "employees_no_permission"), 403);
            return;
        }
        const DevEmployee me = *signedIn;
        // Stays 200 unless accountAction sets another status.
        int status = 200;
        const Json reply = accountAction(state, me, action, body, status);
        replyJson(response, reply, status);
    });
}

} // namespace devserver

/*
 * Serves the machine administration and health calls of the development server on one path, GET
 * for reading and POST for changing. Registration first fills the shared state with sample
 * machines and texts. A request then takes the state's mutex, finds the caller's session, passes
 * the action and permission checks and gets a JSON reply. Changes go through write(), which finds
 * the machine by its code and either applies the change or refuses with a status and a message
 * key. The machines are put in order after seeding and after an addition.
 */
#include "admin_texts.h"
#include "machine_order.h"
#include "routes.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <utility>

namespace devserver {

namespace {

// The catalog machines are built in; the rest show the screens' other cases: a drill, a kind
// of its own, one without kind, one whose Chinese name lies only in its older `name`, a code no QR can carry, and
// disabled machines with and without history.
void seedAdminMachines(DevState& state)
{
    // The one `name` given fills both `name` and `name_zh`. History starts out equal to `builtin`,
    // so a machine outside the catalog that has been used needs the flag set afterwards.
    const auto machine = [](const std::string& code, const char* kind, const std::string& name, bool builtin,
                            const std::string& nameId = "", const std::string& nameVi = "") {
        Json entry{{"machine_code", code}, {"name", name},          {"name_zh", name},
                   {"name_id", nameId},    {"name_vi", nameVi},     {"kind", kind},
                   {"is_active", true},    {"is_builtin", builtin}, {"has_history", builtin}};
        return entry;
    };
    for (const char* code :
         {"LATHE_01", "LATHE_02", "LATHE_03", "LATHE_05", "LATHE_06", "LATHE_07", "LATHE_5_2_1", "LATHE_5_2_2"}) {
        // Built-in machines have no name in any language here, so listed() finds nothing to put in
        // and their `name` goes out empty.
        state.adminMachines.push_back(machine(code, "lathe", "", true));
    }
    for (const char* code : {"MILL_01", "MILL_02", "MILL_03", "MILL_05", "MILL_06", "MILL_07", "MILL_08", "MILL_09",
                             "MILL_10", "MILL_11", "MILL_12", "MILL_13", "MILL_5_2_3", "MILL_5_2_5"}) {
        state.adminMachines.push_back(machine(code, "mill", "", true));
    }
    // Two lathes bought after the built-in catalogue, at work since.
    for (const auto& [code, names] : {std::pair{"LATHE_08", std::array{"八號車床", "Bubut 8", "Máy tiện số 8"}},
                                      std::pair{"LATHE_09", std::array{"九號車床", "Bubut 9", "Máy tiện số 9"}}}) {
        state.adminMachines.push_back(machine(code, "lathe", names[0], false, names[1], names[2]));
        // Not built in, yet not deletable: once disabled, the machine is still refused for its
        // history.
        state.adminMachines.back()["has_history"] = true;
    }
    state.adminMachines.push_back(machine("DRILL_01", "drill", "桌上鑽床", false, "Bor meja", "Máy khoan bàn"));
    state.adminMachines.push_back(
        machine("FIVE_AXIS_01", "5axis", "五軸加工機", false, "Mesin 5 sumbu", "Máy gia công 5 trục"));
    Json noKind = machine("GRINDER_01", "", "平面磨床", false, "Gerinda permukaan", "Máy mài phẳng");
    // Removed rather than left empty, so the listed machine has no `kind` key at all.
    noKind.erase("kind");
    state.adminMachines.push_back(noKind);
    Json noChinese = machine("MILL-5", "mill", "舊五號銑床", false, "Frais 5 lama", "Máy phay số 5 (cũ)");
    // For the language "zh", listed() finds this empty and leaves `name` as it is, 舊五號銑床.
    noChinese["name_zh"] = "";
    state.adminMachines.push_back(noChinese);
    // validCode would refuse the space, but seeding writes straight to the list, and the form of a
    // code is checked in add_machine alone.
    state.adminMachines.push_back(machine("LATHE 01", "lathe", "舊車床（代碼有空格）", false,
                                          "Bubut lama (kode berspasi)", "Máy tiện cũ (mã có dấu cách)"));
    Json usedOnce = machine("SAW_01", "other", "帶鋸機", false, "Gergaji pita", "Máy cưa vòng");
    // The two disabled machines differ in history: deleting SAW_01 answers 409, while
    // TEST_BENCH_01 can be deleted.
    usedOnce["is_active"] = false;
    usedOnce["has_history"] = true;
    state.adminMachines.push_back(usedOnce);
    Json neverUsed = machine("TEST_BENCH_01", "other", "測試台", false, "Meja uji", "Bàn thử");
    neverUsed["is_active"] = false;
    state.adminMachines.push_back(neverUsed);
    orderMachines(state.adminMachines);
}

Json done(const char* messageKey)
{
    return Json{{"success", true}, {"message_key", messageKey}};
}

// Machine codes of the form the catalog uses: letters, digits, "_" and "-".
bool validCode(const std::string& code)
{
    // The character is taken as unsigned because isalnum is undefined for negative values, which
    // the bytes of a UTF-8 name can be where char is signed. The limit of 40 counts bytes.
    return !code.empty() && code.size() <= 40 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// Null when no code matches exactly. The pointer leads into the shared list, so use it under the
// mutex and before the list is added to, erased from or reordered.
Json* machineByCode(DevState& state, const std::string& code)
{
    for (Json& machine : state.adminMachines) {
        if (machine["machine_code"] == code) {
            return &machine;
        }
    }
    return nullptr;
}

// The machine as the list gives it: `name` in the caller's language, the Chinese one when the
// machine has none in it.
Json listed(Json machine, const std::string& language)
{
    // Works on a copy, so the stored machine keeps the flag that deletion depends on. With the
    // language "id", DRILL_01 goes out as "Bor meja".
    machine.erase("has_history");
    if (const std::string name = machine.value("name_" + language, ""); !name.empty()) {
        machine["name"] = name;
    }
    return machine;
}

// The user part comes from the session; the service states and the calendar are constants, with
// one year synced and the next missing.
Json health(const DevEmployee& me)
{
    return Json{
        {"success", true},
        {"gateway", "ok"},
        {"nas_api", "ok"},
        {"db", "ok"},
        {"user",
         {{"employee_code", me.code}, {"employee_name", me.name}, {"role", me.role}, {"language", me.language}}},
        {"calendar",
         Json::array({Json{{"year", 2026}, {"missing", false}, {"synced_at", "2026-01-02 08:00:00"}},
                      Json{{"year", 2027}, {"missing", true}, {"synced_at", ""}}})}};
}

// Expects the mutex held, the permission checked and `action` to be one of the four known names.
// `status` is touched on a refusal only, so the caller must set it to the success value first.
Json write(DevState& state, const std::string& action, const Json& body, int& status)
{
    const std::string code = textOf(body, "machine_code");
    if (action == "add_machine") {
        if (!validCode(code)) {
            status = 422;
            return refusal("admin_machine_code_invalid");
        }
        // Disabled machines count too, so their codes stay taken until they are deleted.
        if (machineByCode(state, code)) {
            status = 409;
            return refusal("admin_machine_code_exists");
        }
        const std::string name = textOf(body, "name");
        const std::string kind = textOf(body, "kind");
        // The name serves as the Chinese one, and the other two stay empty until an update.
        // Without history, the new machine can be deleted as soon as it is disabled.
        state.adminMachines.push_back(Json{{"machine_code", code},
                                           {"name", name},
                                           {"name_zh", name},
                                           {"name_id", ""},
                                           {"name_vi", ""},
                                           {"kind", kind.empty() ? "other" : kind},
                                           {"is_active", body.value("is_active", true)},
                                           {"is_builtin", false},
                                           {"has_history", false}});
        orderMachines(state.adminMachines);
        return done("admin_machine_created");
    }
    Json* machine = machineByCode(state, code);
    if (!machine) {
        status = 404;
        return refusal("admin_machine_not_found");
    }
    // Replaces all the names together, so a stored name is not kept when the body leaves it out.
    // `name` follows the Chinese one, which keeps listed()'s fallback in step.
    if (action == "update_machine") {
        (*machine)["name_zh"] = textOf(body, "name_zh");
        (*machine)["name"] = textOf(body, "name_zh");
        (*machine)["name_id"] = textOf(body, "name_id");
        (*machine)["name_vi"] = textOf(body, "name_vi");
        return done("admin_machine_updated");
    }
    // A body without `is_active` disables the machine here, whereas in add_machine it means
    // active.
    if (action == "set_machine_active") {
        (*machine)["is_active"] = body.value("is_active", false) == true;
        return done("admin_machine_updated");
    }
    // delete_machine
    if ((*machine)["is_active"] == true) {
        status = 409;
        return refusal("admin_machine_not_disabled");
    }
    // The order of these checks decides the message: MILL_01 is first refused as not disabled and,
    // once disabled, as built in.
    if ((*machine)["is_builtin"] == true) {
        status = 409;
        return refusal("admin_machine_builtin_no_delete");
    }
    if ((*machine)["has_history"] == true) {
        status = 409;
        return refusal("admin_machine_has_history");
    }
    // Erasing takes an iterator, so the code is searched for again. It invalidates that iterator,
    // hence the immediate break.
    for (auto it = state.adminMachines.begin(); it != state.adminMachines.end(); ++it) {
        if ((*it)["machine_code"] == code) {
            state.adminMachines.erase(it);
            break;
        }
    }
    return done("admin_machine_deleted");
}

} // namespace

// The handlers keep a reference to `state`, so it must outlive the server.
void registerAdminRoutes(httplib::Server& server, DevState& state)
{
    {
        // Held for the seeding alone and released before the routes are added.
        std::lock_guard lock(state.mutex);
        seedAdminMachines(state);
        seedAdminTexts(state.texts);
    }
    const char* path = "/api/admin_api.php";
    server.Get(path, [&state](const httplib::Request& request, httplib::Response& response) {
        const std::string action = request.get_param_value("action");
        // Held until the reply is made, because `me` and the machines are read from the shared
        // state up to then.
        std::lock_guard lock(state.mutex);
        const DevEmployee* me = sessionEmployee(state, request);
        if (!me) {
            replyJson(response, refusal("login_required"), 401);
            return;
        }
        if (action == "machines") {
            if (!holdsAny(*me, {"module_admin", "admin_machines"})) {
                replyJson(response, refusal("admin_no_permission"), 403);
                return;
            }
            Json items = Json::array();
            for (const Json& machine : state.adminMachines) {
                items.push_back(listed(machine, me->language));
            }
            replyJson(response, Json{{"success", true}, {"items", items}});
            return;
        }
        if (action == "health") {
            if (!holdsAny(*me, {"module_admin", "admin_system_info"})) {
                replyJson(response, refusal("admin_no_permission"), 403);
                return;
            }
            replyJson(response, health(*me));
            return;
        }
        // An unknown action shares its message key with a missing permission; the status, 400
        // against 403, tells them apart.
        replyJson(response, refusal("admin_no_permission"), 400);
    });
    server.Post(path, [&state](const httplib::Request& request, httplib::Response& response) {
        const Json body = requestJson(request);
        const std::string action = textOf(body, "action");
        std::lock_guard lock(state.mutex);
        const DevEmployee* me = sessionEmployee(state, request);
        if (!me) {
            replyJson(response, refusal("login_required"), 401);
            return;
        }
        // Guards write(), whose last branch deletes without looking at the action's name. A new
        // action needs both a place here and its own branch there, or it would delete the machine.
        if (action != "add_machine" && action != "update_machine" && action != "set_machine_active"
            && action != "delete_machine") {
            replyJson(response, refusal("admin_no_permission"), 400);
            return;
        }
        if (!holdsAny(*me, {"module_admin", "admin_machines"})) {
            replyJson(response, refusal("admin_no_permission"), 403);
            return;
        }
        // Stands for success unless write() refuses.
        int status = 200;
        const Json reply = write(state, action, body, status);
        replyJson(response, reply, status);
    });
}

} // namespace devserver

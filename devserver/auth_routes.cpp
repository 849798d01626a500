/*
 * Signs employees in by password, remembered token or badge, signs them out, and tells the other
 * route modules who is calling and what they may do. Each successful sign-in goes through signIn,
 * which records a session id in the shared state and sends it as a cookie; sessionEmployee later
 * turns that cookie back into an employee. The handlers here lock the state's mutex themselves.
 * The lookup helpers do not, so whoever calls them must already hold it, and for as long as the
 * returned pointer is used.
 */
#include "routes.h"

#include <httplib.h>

#include <algorithm>
#include <random>

namespace devserver {

namespace {

const std::string kSessionCookieName = "PHPSESSID";

// Yields an empty string for a missing field or one that is not a string, so a code sent as the
// number 12 counts as not given. The contains() check has to come first, because operator[] on a
// const Json must not be used with an absent key.
std::string textField(const Json& body, const char* key)
{
    return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// The pointer leads into the employees vector: it is valid only until the list grows, and is null
// when no code matches.
DevEmployee* findEmployee(DevState& state, const std::string& code)
{
    const auto it = std::find_if(state.employees.begin(), state.employees.end(),
                                 [&](const DevEmployee& employee) { return employee.code == code; });
    return it == state.employees.end() ? nullptr : &*it;
}

// The code goes out under two names, `code` and `employee_code`. Password and badge token are left
// out of the reply.
Json userJson(const DevEmployee& employee)
{
    return Json{{"name", employee.name},
                {"code", employee.code},
                {"employee_code", employee.code},
                {"role", employee.role},
                {"permissions", employee.permissions},
                {"language", employee.language}};
}

// Sign-in refusals carry `status` "error" and the HTTP status.
void refuseSignIn(httplib::Response& response, int status, const std::string& messageKey)
{
    replyJson(response, Json{{"status", "error"}, {"message_key", messageKey}}, status);
}

// Opens a server session for the employee and hands its cookie to the client.
Json signIn(DevState& state, const DevEmployee& employee, httplib::Response& response)
{
    const std::string sessionId = randomToken(32);
    // Sessions hold the employee's code rather than a pointer, so an entry survives the employees
    // vector moving its elements. Earlier sessions of the same employee stay open.
    state.sessions[sessionId] = employee.code;
    response.set_header("Set-Cookie", kSessionCookieName + "=" + sessionId + "; Path=/; HttpOnly; SameSite=Lax");
    return Json{{"status", "ok"}, {"user", userJson(employee)}};
}

// Adds a token beside those the employee already has, so several clients can be remembered at
// once.
std::string rememberedToken(DevState& state, const DevEmployee& employee)
{
    const std::string token = randomToken(43);
    state.persistTokens[token] = employee.code;
    return token;
}

// Walks the Cookie header piece by piece. With "a=1; PHPSESSID=xyz" the first piece ends at 3 and
// does not match; the second starts at 4, and after trimming, the 10 characters of the prefix are
// cut off, leaving "xyz". Without such a cookie the result is empty.
std::string sessionIdOf(const httplib::Request& request)
{
    const std::string cookies = request.get_header_value("Cookie");
    const std::string prefix = kSessionCookieName + "=";
    std::size_t start = 0;
    while (start < cookies.size()) {
        // The last pair has no ';' after it: find() then gives npos, which min() turns into the
        // header's length, and the next start lies past the end and stops the loop.
        const std::size_t end = std::min(cookies.find(';', start), cookies.size());
        const std::string pair = trimmed(cookies.substr(start, end - start));
        if (pair.rfind(prefix, 0) == 0) {
            return pair.substr(prefix.size());
        }
        start = end + 1;
    }
    return {};
}

void handlePasswordLogin(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const Json body = requestJson(request);
    std::lock_guard lock(state.mutex);
    const DevEmployee* employee = findEmployee(state, trimmed(textField(body, "employee_code")));
    // An unknown code and a wrong password get the same answer, so the reply does not tell which
    // codes exist. That an account is inactive is only said once the password has matched.
    if (!employee || employee->password != textField(body, "password")) {
        refuseSignIn(response, 401, "login_failed");
        return;
    }
    if (!employee->active) {
        refuseSignIn(response, 403, "account_inactive_login");
        return;
    }
    Json reply = signIn(state, *employee, response);
    // Only a JSON true asks for a token; "true" as text or the number 1 does not.
    if (body.contains("remember") && body["remember"] == true) {
        reply["persist_token"] = rememberedToken(state, *employee);
    }
    replyJson(response, reply);
}

void handleSession(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const Json body = requestJson(request);
    const std::string action = textField(body, "action");
    const std::string token = trimmed(textField(body, "persist_token"));
    std::lock_guard lock(state.mutex);
    // Erasing an id or token that is not there does nothing, so signing out succeeds even when the
    // session is already gone.
    if (action == "logout") {
        state.sessions.erase(sessionIdOf(request));
        state.persistTokens.erase(token);
        replyJson(response, Json{{"status", "ok"}});
        return;
    }
    if (action != "restore") {
        replyJson(response, Json{{"status", "error"}, {"message", "unknown action"}}, 400);
        return;
    }
    const auto remembered = state.persistTokens.find(token);
    if (token.empty() || remembered == state.persistTokens.end()) {
        refuseSignIn(response, 401, "session_expired_login");
        return;
    }
    // The employee is looked up before the erase below, which ends the iterator that holds the
    // code.
    const DevEmployee* employee = findEmployee(state, remembered->second);
    // A token is used once: a restore hands out its successor.
    state.persistTokens.erase(remembered);
    // The token is already spent here, so a refused restore cannot be repeated with it.
    if (!employee || !employee->active) {
        refuseSignIn(response, 403, "account_inactive_login");
        return;
    }
    Json reply = signIn(state, *employee, response);
    reply["persist_token"] = rememberedToken(state, *employee);
    replyJson(response, reply);
}

void handleQrLogin(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const std::string badge = trimmed(textField(requestJson(request), "qr_token"));
    std::lock_guard lock(state.mutex);
    const auto employee = std::find_if(state.employees.begin(), state.employees.end(),
                                       [&](const DevEmployee& candidate) { return candidate.qrToken == badge; });
    // The empty check is essential: employees without a badge have an empty qrToken, and an empty
    // badge would match the first of them.
    if (badge.empty() || employee == state.employees.end()) {
        refuseSignIn(response, 401, "invalid_qr_login");
        return;
    }
    if (!employee->active) {
        refuseSignIn(response, 403, "account_inactive_login");
        return;
    }
    // A badge sign-in opens a session but hands out no persist_token.
    replyJson(response, signIn(state, *employee, response));
}

} // namespace

std::string randomToken(std::size_t length)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    thread_local std::random_device device;
    // sizeof counts the closing NUL as well: 64 characters make 65, so the highest index is 65 - 2
    // = 63 and the NUL is never picked.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string token(length, ' ');
    for (char& c : token) {
        c = kAlphabet[pick(device)];
    }
    return token;
}

// Null when the request has no session cookie, its session is unknown, or no employee has the
// stored code any more.
const DevEmployee* sessionEmployee(DevState& state, const httplib::Request& request)
{
    const auto session = state.sessions.find(sessionIdOf(request));
    return session == state.sessions.end() ? nullptr : findEmployee(state, session->second);
}

// The admin role holds every key, whatever its permission list says.
bool employeeHolds(const DevEmployee& employee, const char* key)
{
    return employee.role == "admin"
        || std::find(employee.permissions.begin(), employee.permissions.end(), key) != employee.permissions.end();
}

// An empty key list gives false, even for an admin.
bool holdsAny(const DevEmployee& employee, std::initializer_list<const char*> keys)
{
    return std::any_of(keys.begin(), keys.end(), [&employee](const char* key) { return employeeHolds(employee, key); });
}

// The handlers keep a reference to `state`, so it must outlive the time the server is serving.
void registerAuthRoutes(httplib::Server& server, DevState& state)
{
    server.Post("/api/login_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handlePasswordLogin(state, request, response);
    });
    server.Post("/api/session_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handleSession(state, request, response);
    });
    server.Post("/api/qr_login_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handleQrLogin(state, request, response);
    });
}

} // namespace devserver

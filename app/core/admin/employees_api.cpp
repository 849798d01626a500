/*
 * Sends employee account requests to one endpoint and turns the replies into plain structs or
 * exceptions. The reads share one acceptance helper, which decodes the reply and applies the
 * success rule of the caller. Most writes build a JSON body and go through a common action step,
 * which either returns an accepted object or throws; a second step reduces that object to the few
 * fields the screens need. The language write judges its reply by a looser rule of its own. The
 * requests use the client after suspending, so the API object must outlive the tasks it hands out.
 */
#include "core/admin/employees_api.h"

#include "core/admin/employee_label_field.h"
#include "core/l10n/app_text.h"
#include "core/net/api_debug.h"
#include "core/net/reply_json.h"

#include <QRegularExpression>

#include <optional>

namespace {

// Failure keys are passed on as bare pointers and read after a suspension, so they have to be
// string literals or other static text.
const char* const kEmployeesReadFailed = "nas_connection_failed";
const char* const kEmployeesWriteFailed = "system_connection_failed";
const char* const kEmployeeUpdateFailed = "employee_update_failed";

Json employeeAction(const char* action, long long employeeId)
{
    return Json{{"action", action}, {"employee_id", employeeId}};
}

// The reply's object when it succeeded under `rule`; a refusal names `refusalKey` when it names
// no key, and a reply that is no object is unanswered, read as `unreadableKey`.
Json acceptEmployeesReply(const HttpReply& reply, ApiSuccess rule, const char* refusalKey, const char* unreadableKey,
                          ApiErrorKeyRule keyRule = {})
{
    std::optional<Json> body = replyJsonObject(reply);
    if (!body) {
        // The refusal key is not used here: without an object there is no answer from the server
        // to call a refusal.
        throw unanswered(EmployeesApiException(QString::fromLatin1(unreadableKey)));
    }
    return acceptApiBody<EmployeesApiException>(reply, std::move(body), rule, QString::fromLatin1(refusalKey), keyRule);
}

} // namespace

long long EmployeeListEntry::accountId() const
{
    bool ok = false;
    // "12" gives 12, while "12a", an empty text or a number beyond 64 bits fails the conversion
    // and gives 0. Callers therefore cannot tell a listed id of 0 from an unreadable one.
    const long long number = jsonText(id).toLongLong(&ok);
    return ok ? number : 0;
}

EmployeeListEntry EmployeeListEntry::fromJson(const Json& employee)
{
    EmployeeListEntry entry;
    entry.id = jsonMember(employee, "id");
    entry.name = jsonText(employee, "employee_name");
    entry.code = jsonText(employee, "employee_code");
    entry.role = jsonText(employee, "role");
    entry.language = jsonText(employee, "language");
    entry.active = jsonFlag(employee, "is_active", FlagRule::TrueOnly);
    return entry;
}

EmployeeAccountState EmployeeAccountState::fromDetail(const Json& detail)
{
    const Json& employee = jsonMember(detail, "employee");
    EmployeeAccountState state;
    state.active = jsonFlag(employee, "is_active", FlagRule::TrueOnly);
    state.deleted = jsonFlag(employee, "is_deleted", FlagRule::TrueOnly);
    // The fallback applies when the reply has no status text, so an account without a QR entry
    // reads the same as a fresh state.
    state.qrStatus = jsonTextOpt(employee, "qr_status").value_or(QStringLiteral("none"));
    state.currentUserId = jsonInt(detail, "current_user_id", 0);
    return state;
}

EmployeesApiException::EmployeesApiException(QString messageKey, QString errorCode)
    : ApiError(std::move(messageKey), "employee request failed")
    , errorCode(std::move(errorCode))
{
}

QString EmployeesApiException::shownText() const
{
    static const QRegularExpression kPlainCode(QStringLiteral("^[a-z0-9_]+$"));
    QString text = appText(messageKey);
    // The member keeps the code as received, so trimming happens here. " qr_revoked " is shown as
    // （qr_revoked）, while "QR-1" has characters outside the pattern and is left out.
    const QString code = errorCode.trimmed();
    if (!code.isEmpty() && kPlainCode.match(code).hasMatch()) {
        text += QStringLiteral("（") + code + QStringLiteral("）");
    }
    return text;
}

// What differs between the two account lists, so that one request routine serves both. It is
// filled by position, which makes the order of the fields matter.
struct EmployeesApi::ListRead {
    std::chrono::milliseconds limit;
    ApiSuccess rule;
    const char* refusalKey;
    ApiErrorKeyRule keyRule;
    bool logged;
};

EmployeesApi::EmployeesApi(QString cookie)
    : _client(QStringLiteral("/api/employees_api.php"), ApiHabits{}, std::move(cookie))
{
}

QCoro::Task<std::vector<EmployeeListEntry>> EmployeesApi::list() const
{
    return _list({kEditLimit, ApiSuccess::StatusOkAndSuccess, kEmployeesReadFailed, {}, false});
}

QCoro::Task<std::vector<EmployeeListEntry>> EmployeesApi::languageList() const
{
    return _list({kLanguageLimit, ApiSuccess::SuccessTrue, "employees_no_permission",
                  ApiErrorKeyRule{.emptyKeyCounts = true}, true});
}

// The settings come by value because they are read again after the reply arrives, when the
// caller's temporary is gone.
QCoro::Task<std::vector<EmployeeListEntry>> EmployeesApi::_list(ListRead read) const
{
    const HttpReply reply = co_await _client.getJson(QueryItems(), TimeLimit::whole(read.limit));
    // Logging comes before the reply is judged, so a refused or unreadable answer leaves its line
    // too.
    if (read.logged) {
        logApiTiming(QStringLiteral("employees_api list"), reply.status);
    }
    const Json body = acceptEmployeesReply(reply, read.rule, read.refusalKey, kEmployeesReadFailed, read.keyRule);
    try {
        // A missing list passes and ends as an empty result; a value of another type is turned
        // into the unanswered exception, so callers handle one type for both kinds of bad reply.
        jsonRequireListsOrAbsent(body, {"employees"}, "employee list");
    } catch (const JsonShapeError&) {
        throw unanswered(EmployeesApiException(kEmployeesReadFailed));
    }
    std::vector<EmployeeListEntry> employees;
    for (const Json& employee : jsonObjectList(body, "employees")) {
        employees.push_back(EmployeeListEntry::fromJson(employee));
    }
    co_return employees;
}

QCoro::Task<EmployeeDetail> EmployeesApi::detail(long long employeeId) const
{
    QueryItems query{{QStringLiteral("id"), QString::number(employeeId)}};
    const HttpReply reply = co_await _client.getJson(std::move(query), TimeLimit::whole(kEditLimit));
    const Json body =
        acceptEmployeesReply(reply, ApiSuccess::StatusOkAndSuccess, "employee_not_found", kEmployeesReadFailed);
    // This refers into the body, which must stay alive and unchanged until the last field is read.
    // The shape checks below come before any field is taken from it.
    const Json& employee = jsonMember(body, "employee");
    EmployeeDetail account;
    try {
        jsonRequireMapsOrAbsent(body, {"employee"}, "employee detail");
        jsonRequireListsOrAbsent(employee, {"permissions"}, "employee detail");
    } catch (const JsonShapeError&) {
        throw unanswered(EmployeesApiException(kEmployeesReadFailed));
    }
    for (const Json& key : jsonMember(employee, "permissions")) {
        // One key that is not text fails the whole detail. Skipping it would hand the permission
        // editor a list that looks complete but is not.
        if (!key.is_string()) {
            throw unanswered(EmployeesApiException(kEmployeesReadFailed));
        }
        account.permissions.append(jsonText(key));
    }
    account.name = jsonText(employee, "employee_name");
    account.code = jsonText(employee, "employee_code");
    account.labelOrganization = trimEmployeeLabelField(jsonText(employee, "label_organization"));
    account.jobTitle = trimEmployeeLabelField(jsonText(employee, "job_title"));
    // A missing role becomes "worker" here, whereas the list entry leaves it empty, so the two can
    // differ for the same account.
    account.role = jsonTextOpt(employee, "role").value_or(QStringLiteral("worker"));
    account.language = jsonTextOpt(employee, "language").value_or(QStringLiteral("zh-TW"));
    account.state = EmployeeAccountState::fromDetail(body);
    co_return account;
}

QCoro::Task<EmployeeActionDone> EmployeesApi::create(EmployeeAccountFields fields, QString password,
                                                     QString language) const
{
    Json body{{"action", "create"},
              {"employee_name", toStd(fields.name)},
              {"employee_code", toStd(fields.code)},
              {"label_organization", toStd(fields.labelOrganization)},
              {"job_title", toStd(fields.jobTitle)},
              {"role", toStd(fields.role)},
              {"password", toStd(password)},
              {"language", toStd(language)}};
    co_return co_await _done(std::move(body), "employee_create_failed", NullReply::unreadable);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::update(long long employeeId, EmployeeAccountFields fields) const
{
    // Language and password are not part of an update; they go through their own actions.
    Json body{{"action", "update"},
              {"employee_name", toStd(fields.name)},
              {"employee_code", toStd(fields.code)},
              {"label_organization", toStd(fields.labelOrganization)},
              {"job_title", toStd(fields.jobTitle)},
              {"role", toStd(fields.role)},
              {"employee_id", employeeId}};
    co_return co_await _done(std::move(body), kEmployeeUpdateFailed, NullReply::unreadable);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::updatePermissions(long long employeeId, QStringList keys) const
{
    // Starting from an explicit array makes an empty selection go out as [] and not as null.
    Json list = Json::array();
    for (const QString& key : keys) {
        list.push_back(toStd(key));
    }
    Json body{{"action", "update_permissions"}, {"employee_id", employeeId}, {"permissions", std::move(list)}};
    co_return co_await _done(std::move(body), kEmployeeUpdateFailed, NullReply::unreadable);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::resetPassword(long long employeeId, QString newPassword) const
{
    Json body{{"action", "reset_password"}, {"employee_id", employeeId}, {"new_password", toStd(newPassword)}};
    co_return co_await _done(std::move(body), "password_reset_failed", NullReply::empty);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::toggleActive(long long employeeId) const
{
    // Hands on the task of the shared step without awaiting it. The body moves into that task by
    // value, so nothing local has to survive this return.
    return _done(employeeAction("toggle_active", employeeId), kEmployeeUpdateFailed, NullReply::empty);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::remove(long long employeeId) const
{
    return _done(employeeAction("delete_employee", employeeId), kEmployeeUpdateFailed, NullReply::empty);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::generateQr(long long employeeId) const
{
    // Asking for the named code lets the screen show the server's reason beside the translated
    // text.
    return _done(employeeAction("generate_qr", employeeId), kEmployeeUpdateFailed, NullReply::empty, ErrorCode::named);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::revokeQr(long long employeeId) const
{
    return _done(employeeAction("revoke_qr", employeeId), kEmployeeUpdateFailed, NullReply::empty, ErrorCode::named);
}

QCoro::Task<QString> EmployeesApi::viewQr(long long employeeId) const
{
    const char* failureKey = "qr_view_failed";
    // This calls the action step directly because it has to insist on a payload, while the shared
    // result would let an empty one through.
    const Json reply =
        co_await _action(employeeAction("view_qr", employeeId), failureKey, NullReply::empty, ErrorCode::named);
    QString payload = jsonText(reply, "qr_payload");
    if (payload.isEmpty()) {
        // The reply was accepted as a success, so a message key it carries becomes the key of the
        // exception, and the failure key only fills the gap.
        throw EmployeesApiException(readApiError(reply, QString::fromLatin1(failureKey)).text,
                                    jsonText(reply, "error_code"));
    }
    co_return payload;
}

QCoro::Task<QString> EmployeesApi::setLanguage(Json employeeId, QString language) const
{
    // The id goes back as the JSON value it came as: 7 stays a number and "7" stays a text.
    Json body{{"action", "set_language"}, {"employee_id", std::move(employeeId)}, {"language", toStd(language)}};
    const HttpReply reply = co_await _client.postJson(std::move(body), TimeLimit::whole(kLanguageLimit));
    std::optional<Json> decoded = replyJson(reply);
    if (!decoded) {
        throw unanswered(EmployeesApiException(kEmployeesWriteFailed));
    }
    // An array, a number or null counts as an object without members, so from here on the status
    // alone can refuse it.
    const Json answer = decoded->is_object() ? std::move(*decoded) : Json::object();
    const ApiErrorKeyRule keyAsGiven{.emptyKeyCounts = true};
    // A missing flag is no refusal: status 200 with {} succeeds as "language_updated", {"success":
    // false} is refused, and so is status 500 whatever its body says.
    const bool refused = reply.status < 200 || reply.status > 299 || jsonFlagOff(answer, "success", FlagRule::TrueOnly);
    if (refused) {
        throw EmployeesApiException(readApiError(answer, kEmployeesWriteFailed, keyAsGiven).text);
    }
    co_return readApiError(answer, QStringLiteral("language_updated"), keyAsGiven).text;
}

QCoro::Task<Json> EmployeesApi::_action(Json body, const char* failureKey, NullReply null, ErrorCode code) const
{
    const HttpReply reply = co_await _client.postJson(std::move(body), TimeLimit::whole(kEditLimit));
    std::optional<Json> json = replyJson(reply);
    // JSON null is a decoded value, unlike a body that could not be decoded. Replacing it before
    // the object check sends it on to the success test, which it fails, so the caller sees the
    // action's failure key instead of an unanswered write.
    if (json && json->is_null() && null == NullReply::empty) {
        json = Json::object();
    }
    if (!json || !json->is_object()) {
        throw unanswered(EmployeesApiException(kEmployeesWriteFailed));
    }
    if (!isApiSuccess(reply, *json, ApiSuccess::SuccessTrue)) {
        // For the other actions a code in the reply is dropped, which keeps it out of the text
        // shown.
        QString errorCode = code == ErrorCode::named ? jsonText(*json, "error_code") : QString();
        throw EmployeesApiException(readApiError(*json, QString::fromLatin1(failureKey)).text, std::move(errorCode));
    }
    // The explicit move is needed because the object sits inside the optional and would otherwise
    // be copied.
    co_return std::move(*json);
}

QCoro::Task<EmployeeActionDone> EmployeesApi::_done(Json body, const char* failureKey, NullReply null,
                                                    ErrorCode code) const
{
    // A refusal leaves by exception here, so the fields below are filled from accepted replies
    // only.
    const Json reply = co_await _action(std::move(body), failureKey, null, code);
    EmployeeActionDone done;
    done.messageKey = readApiError(reply, QString::fromLatin1(failureKey)).text;
    done.qrStatus = jsonText(reply, "qr_status");
    done.qrPayload = jsonText(reply, "qr_payload");
    co_return done;
}

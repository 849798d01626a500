#include "core/admin/employees_api.h"

#include "core/admin/employee_label_field.h"
#include "core/net/reply_json.h"

#include <stdexcept>

long long EmployeeListEntry::accountId() const
{
    bool ok = false;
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
    state.qrStatus = jsonTextOpt(employee, "qr_status").value_or(QStringLiteral("none"));
    state.currentUserId = jsonInt(detail, "current_user_id", 0);
    return state;
}

EmployeeActionReply EmployeeActionReply::fromJson(int status, const Json& body)
{
    EmployeeActionReply reply;
    reply.status = status;
    reply.successTrue = jsonFlag(body, "success", FlagRule::TrueOnly);
    reply.successOff = jsonFlagOff(body, "success", FlagRule::TrueOnly);
    reply.messageKey = jsonTextOpt(body, "message_key");
    reply.errorCode = jsonText(body, "error_code");
    reply.qrStatus = jsonText(body, "qr_status");
    reply.qrPayload = jsonText(body, "qr_payload");
    return reply;
}

QString EmployeeActionReply::messageKeyOr(const QString& fallback) const
{
    return messageKey && !messageKey->isEmpty() ? *messageKey : fallback;
}

EmployeesApi::EmployeesApi(QString cookie)
    : ApiClient(QStringLiteral("/api/employees_api.php"), ApiHabits{}, std::move(cookie))
{
}

QCoro::Task<EmployeeListReply> EmployeesApi::list(std::chrono::milliseconds limit, ApiSuccess rule) const
{
    const HttpReply reply = co_await getJson(QueryItems(), TimeLimit::whole(limit));
    const std::optional<Json> body = replyJsonObject(reply);
    if (!body) {
        throw std::invalid_argument("employee list is no object");
    }
    jsonRequireListsOrAbsent(*body, {"employees"}, "employee list");
    EmployeeListReply read;
    read.status = reply.status;
    read.succeeded = isApiSuccess(reply, *body, rule);
    if (read.succeeded) {
        for (const Json& employee : jsonObjectList(*body, "employees")) {
            read.employees.push_back(EmployeeListEntry::fromJson(employee));
        }
    } else {
        read.messageKey = jsonTextOpt(*body, "message_key");
    }
    co_return read;
}

QCoro::Task<EmployeeDetailReply> EmployeesApi::detail(long long employeeId) const
{
    QueryItems query{{QStringLiteral("id"), QString::number(employeeId)}};
    const HttpReply reply = co_await getJson(std::move(query), TimeLimit::whole(kEditLimit));
    const std::optional<Json> body = replyJsonObject(reply);
    if (!body) {
        throw std::invalid_argument("employee detail is no object");
    }
    EmployeeDetailReply read;
    if (!isApiSuccess(reply, *body, ApiSuccess::StatusOkAndSuccess)) {
        read.messageKey = jsonText(*body, "message_key");
        co_return read;
    }
    const Json& employee = jsonMember(*body, "employee");
    jsonRequireMapsOrAbsent(*body, {"employee"}, "employee detail");
    jsonRequireListsOrAbsent(employee, {"permissions"}, "employee detail");
    EmployeeDetail account;
    for (const Json& key : jsonMember(employee, "permissions")) {
        if (!key.is_string()) {
            throw std::invalid_argument("employee detail: a permission is no text");
        }
        account.permissions.append(jsonText(key));
    }
    account.name = jsonText(employee, "employee_name");
    account.code = jsonText(employee, "employee_code");
    account.labelOrganization = trimEmployeeLabelField(jsonText(employee, "label_organization"));
    account.jobTitle = trimEmployeeLabelField(jsonText(employee, "job_title"));
    account.role = jsonTextOpt(employee, "role").value_or(QStringLiteral("worker"));
    account.language = jsonTextOpt(employee, "language").value_or(QStringLiteral("zh-TW"));
    account.state = EmployeeAccountState::fromDetail(*body);
    read.employee = std::move(account);
    co_return read;
}

QCoro::Task<EmployeeActionReply> EmployeesApi::create(EmployeeAccountFields fields, QString password,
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
    co_return co_await _action(std::move(body), NullReply::unreadable);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::update(long long employeeId, EmployeeAccountFields fields) const
{
    Json body{{"action", "update"},
              {"employee_name", toStd(fields.name)},
              {"employee_code", toStd(fields.code)},
              {"label_organization", toStd(fields.labelOrganization)},
              {"job_title", toStd(fields.jobTitle)},
              {"role", toStd(fields.role)},
              {"employee_id", employeeId}};
    co_return co_await _action(std::move(body), NullReply::unreadable);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::updatePermissions(long long employeeId, QStringList keys) const
{
    Json list = Json::array();
    for (const QString& key : keys) {
        list.push_back(toStd(key));
    }
    Json body{{"action", "update_permissions"}, {"employee_id", employeeId}, {"permissions", std::move(list)}};
    co_return co_await _action(std::move(body), NullReply::unreadable);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::resetPassword(long long employeeId, QString newPassword) const
{
    Json body{{"action", "reset_password"}, {"employee_id", employeeId}, {"new_password", toStd(newPassword)}};
    co_return co_await _action(std::move(body), NullReply::empty);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::toggleActive(long long employeeId) const
{
    return _actionOn("toggle_active", employeeId);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::remove(long long employeeId) const
{
    return _actionOn("delete_employee", employeeId);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::generateQr(long long employeeId) const
{
    return _actionOn("generate_qr", employeeId);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::revokeQr(long long employeeId) const
{
    return _actionOn("revoke_qr", employeeId);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::viewQr(long long employeeId) const
{
    return _actionOn("view_qr", employeeId);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::setLanguage(Json employeeId, QString language) const
{
    Json body{{"action", "set_language"}, {"employee_id", std::move(employeeId)}, {"language", toStd(language)}};
    const HttpReply reply = co_await postJson(std::move(body), TimeLimit::whole(kLanguageLimit));
    const std::optional<Json> decoded = replyJson(reply);
    if (!decoded) {
        throw std::invalid_argument("language reply is no JSON");
    }
    co_return EmployeeActionReply::fromJson(reply.status, *decoded);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::_actionOn(const char* action, long long employeeId) const
{
    Json body{{"action", action}, {"employee_id", employeeId}};
    co_return co_await _action(std::move(body), NullReply::empty);
}

QCoro::Task<EmployeeActionReply> EmployeesApi::_action(Json body, NullReply null) const
{
    const HttpReply reply = co_await postJson(std::move(body), TimeLimit::whole(kEditLimit));
    std::optional<Json> json = replyJson(reply);
    if (json && json->is_null() && null == NullReply::empty) {
        json = Json::object();
    }
    if (!json || !json->is_object()) {
        throw std::invalid_argument("employee action reply is no object");
    }
    co_return EmployeeActionReply::fromJson(reply.status, *json);
}

#pragma once

#include "core/net/api_client.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <chrono>
#include <optional>
#include <vector>

// An account as the employee list gives it.
struct EmployeeListEntry {
    Json id; // as listed: the language write sends it back as it came
    QString name;
    QString code;
    QString role; // "" when none, compared as it is
    QString language;
    bool active = false; // `is_active` true only

    // The id's text read as an integer, 0 when it is none: the account screen opens it.
    long long accountId() const;

    static EmployeeListEntry fromJson(const Json& employee);
};

// A read of the employee list: the entries when the reply passes the read's success rule, else
// the refusal's `message_key` as given (it may be empty).
struct EmployeeListReply {
    int status = 0;
    bool succeeded = false;
    std::vector<EmployeeListEntry> employees;
    std::optional<QString> messageKey;
};

// The state the account actions change.
struct EmployeeAccountState {
    bool active = false;
    bool deleted = false;
    QString qrStatus = QStringLiteral("none"); // "none", "created" or "revoked"
    long long currentUserId = 0;               // who is asking, 0 when not said

    // From a detail reply: the employee's flags and QR state, and the asker's id beside them.
    static EmployeeAccountState fromDetail(const Json& detail);
};

// One account's fields as the detail gives them; the label fields trimmed and cut.
struct EmployeeDetail {
    QString name;
    QString code;
    QString labelOrganization;
    QString jobTitle;
    QString role = QStringLiteral("worker");
    QString language = QStringLiteral("zh-TW");
    QStringList permissions; // as given, before any alias
    EmployeeAccountState state;
};

// A read of one account: the account when the reply succeeded, else the refusal's `message_key`
// ("" when none).
struct EmployeeDetailReply {
    std::optional<EmployeeDetail> employee;
    QString messageKey;
};

// The fields the account form sends, in the order they go.
struct EmployeeAccountFields {
    QString name;
    QString code;
    QString labelOrganization;
    QString jobTitle;
    QString role;
};

// The answer to an account action.
struct EmployeeActionReply {
    int status = 0;
    bool successTrue = false;          // `success` true
    bool successOff = false;           // `success` stated off
    std::optional<QString> messageKey; // as given
    QString errorCode;                 // `error_code`, untrimmed
    QString qrStatus;                  // "" when none
    QString qrPayload;                 // "" when none

    bool succeeded() const { return status == 200 && successTrue; }
    // The reply's `message_key` when it is not empty, else the fallback.
    QString messageKeyOr(const QString& fallback) const;

    static EmployeeActionReply fromJson(int status, const Json& body);
};

// The employee endpoint: the account list, one account's detail, and the account actions. No
// request carries `lang`; a POST sends `action` first, then `employee_id` or the fields in the
// order given below. Replies are read into records; a reply that cannot be read throws, and
// transport failures reach the caller unchanged (a write's outcome is then unknown).
class EmployeesApi : public ApiClient {
public:
    explicit EmployeesApi(QString cookie);

    static constexpr std::chrono::milliseconds kEditLimit{8000};      // list on the employees screen, detail, writes
    static constexpr std::chrono::milliseconds kLanguageLimit{12000}; // list and writes of the language screen

    // GET without a query, only the Cookie header; the reply's object must hold a list of
    // employees when it holds any.
    QCoro::Task<EmployeeListReply> list(std::chrono::milliseconds limit, ApiSuccess rule) const;
    // GET with `id` alone; a successful reply must hold the employee object and its list of
    // text keys.
    QCoro::Task<EmployeeDetailReply> detail(long long employeeId) const;

    // The account actions. Their reply must be an object; a JSON null counts as an empty one,
    // except for the create and update, where it is unreadable.
    QCoro::Task<EmployeeActionReply> create(EmployeeAccountFields fields, QString password, QString language) const;
    QCoro::Task<EmployeeActionReply> update(long long employeeId, EmployeeAccountFields fields) const;
    QCoro::Task<EmployeeActionReply> updatePermissions(long long employeeId, QStringList keys) const;
    QCoro::Task<EmployeeActionReply> resetPassword(long long employeeId, QString newPassword) const;
    QCoro::Task<EmployeeActionReply> toggleActive(long long employeeId) const;
    QCoro::Task<EmployeeActionReply> remove(long long employeeId) const;
    QCoro::Task<EmployeeActionReply> generateQr(long long employeeId) const;
    QCoro::Task<EmployeeActionReply> revokeQr(long long employeeId) const;
    QCoro::Task<EmployeeActionReply> viewQr(long long employeeId) const;
    // The language screen's write: the id as the list gave it; any JSON reply is read.
    QCoro::Task<EmployeeActionReply> setLanguage(Json employeeId, QString language) const;

private:
    enum class NullReply { empty, unreadable };
    QCoro::Task<EmployeeActionReply> _action(Json body, NullReply null) const;
    QCoro::Task<EmployeeActionReply> _actionOn(const char* action, long long employeeId) const;
};

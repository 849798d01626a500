#pragma once

#include "core/net/api_client.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <chrono>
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

// The fields the account form sends, in the order they go.
struct EmployeeAccountFields {
    QString name;
    QString code;
    QString labelOrganization;
    QString jobTitle;
    QString role;
};

// What an account action answered when it succeeded.
struct EmployeeActionDone {
    QString messageKey; // the reply's `message_key` when not empty, else the action's failure key
    QString qrStatus;   // "" when none
    QString qrPayload;  // "" when none
};

// A refusal of the employee endpoint, or a reply it cannot read (marked unanswered): `messageKey`
// is what the screen shows.
class EmployeesApiException : public ApiError {
public:
    explicit EmployeesApiException(QString messageKey, QString errorCode = {});

    // The key's text, followed by the error code in full-width parentheses when it is a plain
    // snake_case code.
    QString shownText() const;

    QString errorCode; // `error_code` of a login QR action's refusal, untrimmed; "" for the others
};

// The client of /api/employees_api.php: the account list, one account's detail, and the account
// actions, each with its success rule and its failure keys. No request carries `lang`; a POST
// sends `action` first, then `employee_id` or the fields in the order given below. A refusal is
// an EmployeesApiException with the reply's `message_key` (when not empty, else the action's own
// key); a reply that cannot be read is one marked unanswered ("nas_connection_failed" for the
// reads, "system_connection_failed" for the writes), as a write may have been applied all the
// same; transport failures reach the caller unchanged.
class EmployeesApi {
public:
    explicit EmployeesApi(QString cookie);

    static constexpr std::chrono::milliseconds kEditLimit{8000};      // list on the employees screen, detail, writes
    static constexpr std::chrono::milliseconds kLanguageLimit{12000}; // list and writes of the language screen

    // The employees screen's list: GET without a query, only the Cookie header; 200, `status`
    // "ok" and `success` true. A refusal without a key reads "nas_connection_failed".
    QCoro::Task<std::vector<EmployeeListEntry>> list() const;
    // The language screen's list: the same GET with its own limit; 200 and `success` true. A
    // refusal's `message_key` is taken as it is, empty too; none reads "employees_no_permission".
    // Each answer's status is logged as "employees_api list".
    QCoro::Task<std::vector<EmployeeListEntry>> languageList() const;
    // GET with `id` alone; 200, `status` "ok" and `success` true, and then the employee object
    // and its list of text keys must be readable. A refusal without a key reads "employee_not_found".
    QCoro::Task<EmployeeDetail> detail(long long employeeId) const;

    // The account actions: 200 and `success` true. Their reply must be an object; a JSON null
    // counts as an empty one (a refusal), except for the create and the updates, where it is
    // unreadable. A refusal without a key reads "employee_create_failed" for the create,
    // "password_reset_failed" for the password and "employee_update_failed" for the others.
    QCoro::Task<EmployeeActionDone> create(EmployeeAccountFields fields, QString password, QString language) const;
    QCoro::Task<EmployeeActionDone> update(long long employeeId, EmployeeAccountFields fields) const;
    QCoro::Task<EmployeeActionDone> updatePermissions(long long employeeId, QStringList keys) const;
    QCoro::Task<EmployeeActionDone> resetPassword(long long employeeId, QString newPassword) const;
    QCoro::Task<EmployeeActionDone> toggleActive(long long employeeId) const;
    QCoro::Task<EmployeeActionDone> remove(long long employeeId) const;
    // The login QR actions: a refusal carries the reply's `error_code`.
    QCoro::Task<EmployeeActionDone> generateQr(long long employeeId) const;
    QCoro::Task<EmployeeActionDone> revokeQr(long long employeeId) const;
    // The current payload; a success without one is a refusal, "qr_view_failed" without a key.
    QCoro::Task<QString> viewQr(long long employeeId) const;
    // The language screen's write, with the id as the list gave it. Any JSON reply is read, and
    // any but an object as an empty one: refused when its status is not 2xx or `success` is
    // stated off ("system_connection_failed" without a key). Gives the key to show: the reply's
    // `message_key` as it is, empty too, else "language_updated".
    QCoro::Task<QString> setLanguage(Json employeeId, QString language) const;

private:
    struct ListRead;
    QCoro::Task<std::vector<EmployeeListEntry>> _list(ListRead read) const;
    enum class NullReply { empty, unreadable };
    enum class ErrorCode { ignored, named };
    // The reply of an action when it succeeded, else its refusal with `failureKey` when it names none.
    QCoro::Task<Json> _action(Json body, const char* failureKey, NullReply null,
                              ErrorCode code = ErrorCode::ignored) const;
    QCoro::Task<EmployeeActionDone> _done(Json body, const char* failureKey, NullReply null,
                                          ErrorCode code = ErrorCode::ignored) const;

    ApiClient _client;
};

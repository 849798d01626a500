#include "core/admin/employees_api.h"
#include "core/auth/sign_in_requests.h"
#include "core/net/json_read.h"
#include "dev_server.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QSet>
#include <QTest>

namespace {

// The employee endpoint driven with the screens' requests, its replies read whole.
class EmployeesEndpoint : public ApiClient {
public:
    // The cookie fixes who is calling for the life of the object, so a case that compares rights
    // makes one endpoint for each account.
    explicit EmployeesEndpoint(QString cookie)
        : ApiClient(kEmployeesApiPath, ApiHabits{}, std::move(cookie))
    {
    }
    QCoro::Task<HttpReply> list() const { return getJson(QueryItems(), TimeLimit::whole(EmployeesApi::kEditLimit)); }
    // Uses the same path as the list; the id in the query is what turns the reply into a single
    // employee's detail.
    QCoro::Task<HttpReply> detail(long long employeeId) const
    {
        return getJson({{QStringLiteral("id"), QString::number(employeeId)}},
                       TimeLimit::whole(EmployeesApi::kEditLimit));
    }
    QCoro::Task<HttpReply> post(Json body) const
    {
        return postJson(std::move(body), TimeLimit::whole(EmployeesApi::kEditLimit));
    }
};

// Keeps the HTTP status beside the parsed body, because some refusals are checked by status and
// others by a key in the body.
struct Answer {
    int status = 0;
    Json body;
};

// Waits for the reply and parses the body whatever the status is, since a refusal such as 403
// carries its reason as JSON too.
Answer post(const EmployeesEndpoint& api, Json body)
{
    const HttpReply reply = awaitTask(api.post(std::move(body)));
    return {reply.status, Json::parse(reply.body.toStdString())};
}

Json listOf(const EmployeesEndpoint& api)
{
    return Json::parse(awaitTask(api.list()).body.toStdString());
}

// The listed account of that code.
Json entryOf(const EmployeesEndpoint& api, const std::string& code)
{
    // Held in a local because the loop walks a reference into it; a temporary list could be
    // destroyed before the loop body runs.
    const Json list = listOf(api);
    for (const Json& employee : list["employees"]) {
        if (employee["employee_code"] == code) {
            return employee;
        }
    }
    // A null value means that no listed account has the code.
    return Json();
}

// Tells only whether the server accepted the pair. The login is not remembered, so repeated checks
// ask for no persistent token.
bool passwordSignInWorks(const char* account, const char* password)
{
    return awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false)).accepted;
}

} // namespace

// The employee endpoint of the stand-in, driven by the client's own requests.
class EmployeeRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void seedsShowEveryStateTheScreensShow()
    {
        // A new server for each case, so accounts changed in one case do not show up in another.
        // It comes before the cookie helper, which needs a server to sign in to.
        StandIn standIn;
        const EmployeesEndpoint admin(standInCookie("A001", "admin123"));
        const Json list = listOf(admin);
        QCOMPARE(jsonText(list, "status"), QStringLiteral("ok"));
        QCOMPARE(jsonText(list, "success"), QStringLiteral("true"));
        QSet<QString> roles;
        QSet<QString> qr;
        for (const Json& employee : list["employees"]) {
            roles.insert(QString::fromStdString(employee["role"].get<std::string>()));
            // The badge state is read from the detail reply, so each listed account is asked for
            // on its own.
            const Json detail =
                Json::parse(awaitTask(admin.detail(employee["id"].get<long long>())).body.toStdString());
            QCOMPARE(jsonText(detail, "status"), QStringLiteral("ok"));
            qr.insert(QString::fromStdString(detail["employee"]["qr_status"].get<std::string>()));
        }
        // Compares whole sets: a missing role fails the case, and so does one that is not expected
        // here. The badge states below are held to the same rule.
        QCOMPARE(roles, (QSet<QString>{"admin", "office", "technician", "worker", "foreman"}));
        QCOMPARE(qr, (QSet<QString>{"none", "created", "revoked"}));
        QCOMPARE(jsonText(entryOf(admin, "F001"), "language"), QStringLiteral("fr"));
        QCOMPARE(jsonText(entryOf(admin, "W002"), "is_active"), QStringLiteral("false"));
        QCOMPARE(jsonText(entryOf(admin, "W003"), "is_deleted"), QStringLiteral("true"));
        // Id 1 is the signed-in admin, so the detail must report the same id as the current user.
        const Json self = Json::parse(awaitTask(admin.detail(1)).body.toStdString());
        QCOMPARE(jsonText(self, "current_user_id"), QStringLiteral("1"));
    }

    void rightsFollowRoleAndKeys()
    {
        StandIn standIn;
        const EmployeesEndpoint worker(standInCookie("W001", "worker123"));
        const HttpReply refused = awaitTask(worker.list());
        QCOMPARE(refused.status, 403);
        QCOMPARE(jsonText(Json::parse(refused.body.toStdString()), "message_key"),
                 QStringLiteral("employees_no_permission"));
        // The list is not the only thing closed to a worker: a change is refused with the same
        // key.
        QCOMPARE(jsonText(post(worker, Json{{"action", "toggle_active"}, {"employee_id", 5}}).body, "message_key"),
                 QStringLiteral("employees_no_permission"));
        // Older keys still manage accounts and permissions, but not languages.
        const EmployeesEndpoint keeper(standInCookie("O002", "office456"));
        // The inner braces around "field_work" make a one-element JSON array, so the request sends
        // a list of permissions and not a single string.
        QCOMPARE(
            post(keeper, Json{{"action", "update_permissions"}, {"employee_id", 4}, {"permissions", {"field_work"}}})
                .status,
            200);
        // The same caller and the same target account as the accepted request above, so only the
        // action can explain the 403.
        QCOMPARE(post(keeper, Json{{"action", "set_language"}, {"employee_id", 4}, {"language", "id"}}).status, 403);
    }

    void refusalsNameTheirKeys()
    {
        StandIn standIn;
        const EmployeesEndpoint admin(standInCookie("A001", "admin123"));
        // Sends a body as the admin and returns only the reason key. The requests in this case are
        // refused, so they leave the seeded accounts as they were for the next check.
        const auto key = [&](Json body) { return jsonText(post(admin, std::move(body)).body, "message_key"); };
        // The other fields are filled in so that the code, already used by a seeded account, is
        // what the refusal is about.
        QCOMPARE(key({{"action", "create"},
                      {"employee_name", "x"},
                      {"employee_code", "O001"},
                      {"label_organization", ""},
                      {"job_title", ""},
                      {"role", "worker"},
                      {"password", "secret1"},
                      {"language", "zh-TW"}}),
                 QStringLiteral("employee_code_already_exists"));
        QCOMPARE(key({{"action", "delete_employee"}, {"employee_id", 1}}), QStringLiteral("cannot_delete_self"));
        // An active account has to be deactivated before it can be deleted. The account-changes
        // case below follows that order and succeeds.
        QCOMPARE(key({{"action", "delete_employee"}, {"employee_id", 4}}),
                 QStringLiteral("cannot_delete_active_employee"));
        // Name and code stay those of the admin with id 1; the role going from admin to office is
        // the change being refused.
        QCOMPARE(key({{"action", "update"},
                      {"employee_name", "陳志明"},
                      {"employee_code", "A001"},
                      {"label_organization", ""},
                      {"job_title", ""},
                      {"role", "office"},
                      {"employee_id", 1}}),
                 QStringLiteral("cannot_change_own_admin_role"));
        // Badge requests report a refusal through "success" and "error_code", not through
        // "message_key" as the account actions above do.
        const Answer inactive = post(admin, Json{{"action", "generate_qr"}, {"employee_id", 5}});
        QCOMPARE(jsonText(inactive.body, "success"), QStringLiteral("false"));
        QCOMPARE(jsonText(inactive.body, "error_code"), QStringLiteral("qr_inactive_account"));
    }

    // Follows one new account from creation to deletion. After a change that affects sign-in, the
    // account signs in again, which proves that the change took effect and was not merely
    // acknowledged.
    void accountChangesHoldAtTheNextSignIn()
    {
        StandIn standIn;
        const EmployeesEndpoint admin(standInCookie("A001", "admin123"));
        const Answer created = post(admin,
                                    Json{{"action", "create"},
                                         {"employee_name", "新人"},
                                         {"employee_code", "W100"},
                                         {"label_organization", "Tovra"},
                                         {"job_title", "學徒"},
                                         {"role", "worker"},
                                         {"password", "first1"},
                                         {"language", "vi"}});
        QCOMPARE(jsonText(created.body, "message_key"), QStringLiteral("employee_created"));
        const Json entry = entryOf(admin, "W100");
        QCOMPARE(jsonText(entry, "language"), QStringLiteral("vi"));
        // The server assigns the id, so it is read back from the list; the later requests address
        // the account by it.
        const long long id = entry["id"].get<long long>();
        QVERIFY(passwordSignInWorks("W100", "first1"));

        QCOMPARE(
            jsonText(
                post(admin, Json{{"action", "reset_password"}, {"employee_id", id}, {"new_password", "second2"}}).body,
                "message_key"),
            QStringLiteral("password_reset_success"));
        // Both halves are needed: the old password must stop working and the new one must start.
        QVERIFY(!passwordSignInWorks("W100", "first1"));
        QVERIFY(passwordSignInWorks("W100", "second2"));

        QCOMPARE(jsonText(post(admin, Json{{"action", "set_language"}, {"employee_id", id}, {"language", "id"}}).body,
                          "message_key"),
                 QStringLiteral("language_updated"));
        // The account was created with "vi", so "id" in the sign-in reply can only come from the
        // language change just made.
        const PasswordLoginReply signedIn =
            awaitTask(postPasswordLogin(QStringLiteral("W100"), QStringLiteral("second2"), false));
        QCOMPARE(jsonText(signedIn.user, "language"), QStringLiteral("id"));

        // The action flips the current state. The account was active, as its sign-ins showed, so a
        // single call deactivates it, which also opens the way for the delete below.
        QCOMPARE(jsonText(post(admin, Json{{"action", "toggle_active"}, {"employee_id", id}}).body, "message_key"),
                 QStringLiteral("employee_status_updated"));
        QVERIFY(!passwordSignInWorks("W100", "second2"));
        QCOMPARE(jsonText(post(admin, Json{{"action", "delete_employee"}, {"employee_id", id}}).body, "message_key"),
                 QStringLiteral("employee_deleted"));
        // Deleting marks the account and keeps it in the list, so it can still be found by its
        // code.
        QCOMPARE(jsonText(entryOf(admin, "W100"), "is_deleted"), QStringLiteral("true"));
    }

    void badgesSignInUntilRevoked()
    {
        StandIn standIn;
        const EmployeesEndpoint admin(standInCookie("A001", "admin123"));
        const Answer issued = post(admin, Json{{"action", "generate_qr"}, {"employee_id", 2}});
        QCOMPARE(jsonText(issued.body, "qr_status"), QStringLiteral("created"));
        const QString payload = QString::fromStdString(issued.body["qr_payload"].get<std::string>());
        QVERIFY(payload.startsWith(QStringLiteral("TOVRAQR1:")));
        // Viewing must return the payload already issued. A new one here would leave a printed
        // badge out of step with the server.
        QCOMPARE(jsonText(post(admin, Json{{"action", "view_qr"}, {"employee_id", 2}}).body, "qr_payload"), payload);
        QCOMPARE(jsonText(awaitTask(postQrLogin(payload)).user, "code"), QStringLiteral("O001"));

        QCOMPARE(jsonText(post(admin, Json{{"action", "revoke_qr"}, {"employee_id", 2}}).body, "qr_status"),
                 QStringLiteral("revoked"));
        // Stays empty if the sign-in goes through, so the comparison below fails when a revoked
        // badge still works.
        QString refusal;
        try {
            awaitTask(postQrLogin(payload));
        } catch (const QrLoginClientException& error) {
            refusal = error.messageKey;
        }
        QCOMPARE(refusal, QStringLiteral("invalid_qr_login"));
        // Once revoked, the payload can no longer be viewed: the reply is the same as if no badge
        // had been created, although the status itself reads "revoked".
        QCOMPARE(jsonText(post(admin, Json{{"action", "view_qr"}, {"employee_id", 2}}).body, "error_code"),
                 QStringLiteral("qr_not_created"));
    }
};

TOVRA_TEST(EmployeeRoutesTest)
#include "employee_routes_test.moc"

#include "core/admin/employees_api.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>

namespace {

using EmployeesCall = std::function<QCoro::Task<EmployeeActionReply>(const EmployeesApi&)>;

// The body the fake server got for one action answered with `{"success":true}`.
QByteArray sentBody(const EmployeesCall& call)
{
    ServerScene scene;
    scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(R"({"success":true})"));
    const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
    awaitTask(call(api));
    const auto requests = scene.server.requestsTo(kEmployeesApiPath);
    if (requests.size() != 1 || requests.first().header("Cookie") != "PHPSESSID=abc") {
        return "unexpected requests";
    }
    return requests.first().body;
}

// "ok" when the call went through, else "throws".
QString outcomeOf(const std::function<void()>& run)
{
    try {
        run();
        return QStringLiteral("ok");
    } catch (const std::exception&) {
        return QStringLiteral("throws");
    }
}

} // namespace

Q_DECLARE_METATYPE(EmployeesCall)

class EmployeesApiTest : public QObject {
    Q_OBJECT
private slots:
    void actionsGoOutInTheirOrder_data()
    {
        QTest::addColumn<EmployeesCall>("call");
        QTest::addColumn<QByteArray>("body");
        const EmployeeAccountFields fields{"王小明", "E01", "精密", "", "office"};
        QTest::newRow("create")
            << EmployeesCall([fields](const EmployeesApi& api) {
                   return api.create(fields, QStringLiteral("secret1"), QStringLiteral("vi"));
               })
            << QByteArray(R"({"action":"create","employee_name":"王小明","employee_code":"E01",)"
                          R"("label_organization":"精密","job_title":"","role":"office","password":"secret1",)"
                          R"("language":"vi"})");
        QTest::newRow("update") << EmployeesCall([fields](const EmployeesApi& api) { return api.update(7, fields); })
                                << QByteArray(R"({"action":"update","employee_name":"王小明","employee_code":"E01",)"
                                              R"("label_organization":"精密","job_title":"","role":"office",)"
                                              R"("employee_id":7})");
        QTest::newRow("permissions")
            << EmployeesCall([](const EmployeesApi& api) {
                   return api.updatePermissions(7, {QStringLiteral("field_work"), QStringLiteral("module_erp")});
               })
            << QByteArray(
                   R"({"action":"update_permissions","employee_id":7,"permissions":["field_work","module_erp"]})");
        QTest::newRow("no permissions") << EmployeesCall([](const EmployeesApi& api) {
            return api.updatePermissions(7, {});
        }) << QByteArray(R"({"action":"update_permissions","employee_id":7,"permissions":[]})");
        QTest::newRow("password") << EmployeesCall([](const EmployeesApi& api) {
            return api.resetPassword(7, QStringLiteral("new-one"));
        }) << QByteArray(R"({"action":"reset_password","employee_id":7,"new_password":"new-one"})");
        QTest::newRow("state") << EmployeesCall([](const EmployeesApi& api) { return api.toggleActive(7); })
                               << QByteArray(R"({"action":"toggle_active","employee_id":7})");
        QTest::newRow("delete") << EmployeesCall([](const EmployeesApi& api) { return api.remove(7); })
                                << QByteArray(R"({"action":"delete_employee","employee_id":7})");
        QTest::newRow("generate") << EmployeesCall([](const EmployeesApi& api) { return api.generateQr(7); })
                                  << QByteArray(R"({"action":"generate_qr","employee_id":7})");
        QTest::newRow("revoke") << EmployeesCall([](const EmployeesApi& api) { return api.revokeQr(7); })
                                << QByteArray(R"({"action":"revoke_qr","employee_id":7})");
        QTest::newRow("view") << EmployeesCall([](const EmployeesApi& api) { return api.viewQr(7); })
                              << QByteArray(R"({"action":"view_qr","employee_id":7})");
        // The language write sends the listed id back as it came, text or number.
        QTest::newRow("language, id as text")
            << EmployeesCall([](const EmployeesApi& api) { return api.setLanguage(Json("12"), QStringLiteral("id")); })
            << QByteArray(R"({"action":"set_language","employee_id":"12","language":"id"})");
        QTest::newRow("language, id as number")
            << EmployeesCall([](const EmployeesApi& api) { return api.setLanguage(Json(12), QStringLiteral("zh-TW")); })
            << QByteArray(R"({"action":"set_language","employee_id":12,"language":"zh-TW"})");
    }
    void actionsGoOutInTheirOrder()
    {
        QFETCH(EmployeesCall, call);
        QFETCH(QByteArray, body);
        QCOMPARE(sentBody(call), body);
    }

    void readsCarryNoLanguage()
    {
        ServerScene scene;
        scene.server.on("GET", kEmployeesApiPath,
                        FakeServer::Response::json(R"({"status":"ok","success":true,"employees":[]})"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        awaitTask(api.list(EmployeesApi::kEditLimit, ApiSuccess::StatusOkAndSuccess));
        awaitTask(api.detail(42));
        const auto requests = scene.server.requestsTo(kEmployeesApiPath);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].rawQuery, QByteArray());
        QCOMPARE(requests[1].rawQuery, QByteArray("id=42"));
        QCOMPARE(requests[0].header("Cookie"), QByteArray("PHPSESSID=abc"));
        QVERIFY(!requests[0].hasHeader("Content-Type"));
    }

    void listEntriesAndRefusals_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("shape");
        const int both = int(ApiSuccess::StatusOkAndSuccess);
        const int success = int(ApiSuccess::SuccessTrue);
        QTest::newRow("entries") << QByteArray(
            R"({"status":"ok","success":true,"employees":[)"
            R"({"id":"12","employee_name":"阿明","employee_code":"E12","role":"worker",)"
            R"("language":"vi","is_active":false},)"
            R"({"id":"x","employee_name":"B","is_active":true},7]})")
                                 << both << "ok \"12\"/12:阿明:E12:worker:vi:inactive \"x\"/0:B::::active";
        QTest::newRow("no status for the edit screens")
            << QByteArray(R"({"success":true,"employees":[]})") << both << "refused none";
        QTest::newRow("no status for the language screen")
            << QByteArray(R"({"success":true,"employees":[{"id":3}]})") << success << "ok 3/3:::::inactive";
        QTest::newRow("refusal with a key")
            << QByteArray(R"({"success":false,"message_key":"no_right"})") << success << "refused no_right";
        QTest::newRow("refusal with an empty key")
            << QByteArray(R"({"success":false,"message_key":""})") << success << "refused ''";
        QTest::newRow("no list") << QByteArray(R"({"status":"ok","success":true})") << both << "ok";
        QTest::newRow("list of another kind")
            << QByteArray(R"({"status":"ok","success":true,"employees":{}})") << both << "throws";
        QTest::newRow("no object") << QByteArray(R"([])") << both << "throws";
    }
    void listEntriesAndRefusals()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, rule);
        QFETCH(QString, shape);
        ServerScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(reply));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QString read;
        const QString outcome = outcomeOf([&] {
            const EmployeeListReply list = awaitTask(api.list(EmployeesApi::kEditLimit, ApiSuccess(rule)));
            if (!list.succeeded) {
                const QString key = list.messageKey ? *list.messageKey : QStringLiteral("none");
                read = QStringLiteral("refused ") + (key.isEmpty() ? QStringLiteral("''") : key);
                return;
            }
            read = QStringLiteral("ok");
            for (const EmployeeListEntry& entry : list.employees) {
                read += QLatin1Char(' ') + QString::fromStdString(entry.id.dump()) + QLatin1Char('/')
                    + QString::number(entry.accountId()) + QLatin1Char(':') + entry.name + QLatin1Char(':') + entry.code
                    + QLatin1Char(':') + entry.role + QLatin1Char(':') + entry.language + QLatin1Char(':')
                    + (entry.active ? "active" : "inactive");
            }
        });
        QCOMPARE(outcome == QLatin1String("throws") ? outcome : read, shape);
    }

    void detailReadsTheAccount()
    {
        ServerScene scene;
        scene.server.on("GET", kEmployeesApiPath,
                        FakeServer::Response::json(
                            R"({"status":"ok","success":true,"current_user_id":"3","employee":{)"
                            R"("employee_name":"阿明","employee_code":"E12","label_organization":"  精密  ",)"
                            R"("job_title":null,"is_active":"1","is_deleted":true,"qr_status":"created",)"
                            R"("permissions":["module_erp","field_work"]}})"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        const EmployeeDetailReply reply = awaitTask(api.detail(12));
        QVERIFY(reply.employee);
        const EmployeeDetail& employee = *reply.employee;
        QCOMPARE(employee.name, QStringLiteral("阿明"));
        QCOMPARE(employee.code, QStringLiteral("E12"));
        QCOMPARE(employee.labelOrganization, QStringLiteral("精密"));
        QCOMPARE(employee.jobTitle, QString());
        QCOMPARE(employee.role, QStringLiteral("worker"));    // none given
        QCOMPARE(employee.language, QStringLiteral("zh-TW")); // none given
        QCOMPARE(employee.permissions, (QStringList{"module_erp", "field_work"}));
        QVERIFY(!employee.state.active); // "1" is no true
        QVERIFY(employee.state.deleted);
        QCOMPARE(employee.state.qrStatus, QStringLiteral("created"));
        QCOMPARE(employee.state.currentUserId, 3LL);
    }

    void detailRefusalsAndUnreadableShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("refusal") << QByteArray(R"({"status":"ok","success":false,"message_key":"employee_gone"})")
                                 << "refused employee_gone";
        QTest::newRow("refusal without a key") << QByteArray(R"({"success":true})") << "refused ";
        QTest::newRow("no employee object")
            << QByteArray(R"({"status":"ok","success":true,"employee":[]})") << "throws";
        QTest::newRow("permissions no list")
            << QByteArray(R"({"status":"ok","success":true,"employee":{"permissions":"module_erp"}})") << "throws";
        QTest::newRow("a permission no text")
            << QByteArray(R"({"status":"ok","success":true,"employee":{"permissions":["a",1]}})") << "throws";
        QTest::newRow("no object") << QByteArray("null") << "throws";
        QTest::newRow("state defaults") << QByteArray(R"({"status":"ok","success":true,"employee":{}})")
                                        << "read none 0";
    }
    void detailRefusalsAndUnreadableShapes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        ServerScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(reply));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QString read;
        const QString result = outcomeOf([&] {
            const EmployeeDetailReply detail = awaitTask(api.detail(1));
            read = detail.employee ? QStringLiteral("read ") + detail.employee->state.qrStatus + QLatin1Char(' ')
                    + QString::number(detail.employee->state.currentUserId)
                                   : QStringLiteral("refused ") + detail.messageKey;
        });
        QCOMPARE(result == QLatin1String("throws") ? result : read, outcome);
    }

    void actionRepliesAreRead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shape");
        QTest::newRow("success with the QR")
            << QByteArray(R"({"success":true,"qr_status":"created","qr_payload":"P1"})") << 200
            << "succeeded key:none code: qr:created payload:P1";
        QTest::newRow("success on another status")
            << QByteArray(R"({"success":true})") << 201 << "refused key:none code: qr: payload:";
        QTest::newRow("success as text") << QByteArray(R"({"success":"true"})") << 200
                                         << "refused key:none code: qr: payload:";
        QTest::newRow("refusal") << QByteArray(R"({"success":false,"message_key":"","error_code":" qr_locked "})")
                                 << 409 << "refused off key: code: qr_locked  qr: payload:";
        QTest::newRow("null reads as empty") << QByteArray("null") << 200 << "refused key:none code: qr: payload:";
        QTest::newRow("a list") << QByteArray("[]") << 200 << "throws";
        QTest::newRow("no JSON") << QByteArray("<html>") << 200 << "throws";
    }
    void actionRepliesAreRead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, shape);
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(reply, status));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QString read;
        const QString outcome = outcomeOf([&] {
            const EmployeeActionReply answer = awaitTask(api.toggleActive(7));
            read = QString(answer.succeeded() ? "succeeded" : "refused") + (answer.successOff ? " off" : "")
                + QStringLiteral(" key:") + answer.messageKey.value_or(QStringLiteral("none"))
                + QStringLiteral(" code:") + answer.errorCode + QStringLiteral(" qr:") + answer.qrStatus
                + QStringLiteral(" payload:") + answer.qrPayload;
        });
        QCOMPARE(outcome == QLatin1String("throws") ? outcome : read, shape);
    }

    void aNullAnswerToASaveIsUnreadable()
    {
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json("null"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QCOMPARE(outcomeOf([&] { awaitTask(api.update(7, {})); }), QStringLiteral("throws"));
        QCOMPARE(outcomeOf([&] { awaitTask(api.updatePermissions(7, {})); }), QStringLiteral("throws"));
        QCOMPARE(outcomeOf([&] { awaitTask(api.create({}, {}, {})); }), QStringLiteral("throws"));
        QCOMPARE(outcomeOf([&] { awaitTask(api.remove(7)); }), QStringLiteral("ok"));
    }

    void theLanguageWriteReadsAnyJson()
    {
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json("[]", 500));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        const EmployeeActionReply reply = awaitTask(api.setLanguage(Json(3), QStringLiteral("vi")));
        QCOMPARE(reply.status, 500);
        QVERIFY(!reply.messageKey);
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json("<html>"));
        QCOMPARE(outcomeOf([&] { awaitTask(api.setLanguage(Json(3), QStringLiteral("vi"))); }),
                 QStringLiteral("throws"));
    }
};

TOVRA_TEST(EmployeesApiTest)
#include "employees_api_test.moc"

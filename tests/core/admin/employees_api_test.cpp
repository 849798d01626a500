/*
 * Runs the employees client against a scripted fake server and checks both what it sends and how
 * it reads the replies. A test usually sets one reply on the employees path, makes an EmployeesApi
 * with a session cookie, awaits a call, and has employeesOutcomeOf flatten the result or exception
 * into one line of text. That text is compared with a table row, so a refusal, an unreadable reply
 * and a transport failure stay distinct. The differences between calls are the main subject: the
 * two lists, the detail read, the saves, the QR actions and the language write each have their own
 * rules for status, success and missing keys.
 */
#include "core/admin/employees_api.h"
#include "core/base/clock.h"
#include "core/net/api_debug.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/lost_answers.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>

namespace {

// One call of the client, awaited; what it gave, as text.
using EmployeesCall = std::function<QString(const EmployeesApi&)>;

// What a call ended in: what it gave, "refused <key>" for a refusal (and " [<code>]" when it names
// an error code), "unanswered <key>" for an unreadable reply, "transport" for any other failure.
QString employeesOutcomeOf(const std::function<QString()>& run)
{
    // Handlers are tried in order, so the client's own exception has to be caught before the
    // general std::exception; the other way round a refusal could read as "transport".
    try {
        return run();
    } catch (const EmployeesApiException& error) {
        // An empty key is written as '' so that a row can tell a refusal that kept an empty key
        // from one that fell back to a default key.
        const QString key = error.messageKey.isEmpty() ? QStringLiteral("''") : error.messageKey;
        // Tested before the refusal text is built: an unknown outcome must not read as a refusal,
        // and its error code is left out of the text.
        if (error.outcomeUnknown) {
            return QStringLiteral("unanswered ") + key;
        }
        // The code is shown exactly as the exception holds it, blanks included, so " qr_locked "
        // reads as "[ qr_locked ]".
        return QStringLiteral("refused ") + key
            + (error.errorCode.isEmpty() ? QString() : " [" + error.errorCode + "]");
    } catch (const std::exception&) {
        return QStringLiteral("transport");
    }
}

// The labels stay even when a value is empty, so a bare success reads "done employee_update_failed
// qr: payload:" and an unexpected value in either field shows up in the comparison.
QString employeesDoneText(const EmployeeActionDone& done)
{
    return QStringLiteral("done ") + done.messageKey + QStringLiteral(" qr:") + done.qrStatus
        + QStringLiteral(" payload:") + done.qrPayload;
}

QString employeesListText(const std::vector<EmployeeListEntry>& employees)
{
    // Starts with "ok" so that an empty list still gives a text of its own, different from every
    // failure text.
    QString read = QStringLiteral("ok");
    for (const EmployeeListEntry& entry : employees) {
        // dump() keeps the JSON form of the id, so text "12" prints with its quotes and the number
        // 3 prints bare. The account number after the slash is the client's numeric reading of the
        // same id, for example "12"/12, 3/3 and "x"/0.
        read += QLatin1Char(' ') + QString::fromStdString(entry.id.dump()) + QLatin1Char('/')
            + QString::number(entry.accountId()) + QLatin1Char(':') + entry.name + QLatin1Char(':') + entry.code
            + QLatin1Char(':') + entry.role + QLatin1Char(':') + entry.language + QLatin1Char(':')
            + (entry.active ? "active" : "inactive");
    }
    return read;
}

// Every action, with the key its refusal reads when the reply names none.
void addEmployeesActionRows()
{
    // Two tests share these rows, and one of them picks rows out by their tag, so a renamed row
    // has to be renamed there as well.
    QTest::addColumn<EmployeesCall>("call");
    QTest::addColumn<QString>("failureKey");
    QTest::addColumn<bool>("namesCode");
    // Wraps the actions that take only an account id, always called with 7. The member pointer is
    // captured by value because the row outlives this helper's local variables.
    const auto done = [](QCoro::Task<EmployeeActionDone> (EmployeesApi::*action)(long long) const) {
        return EmployeesCall(
            [action](const EmployeesApi& api) { return employeesDoneText(awaitTask((api.*action)(7))); });
    };
    // The empty braces pass default fields. What is sent does not matter to the tests using these
    // rows, since the scripted reply alone decides the outcome.
    QTest::newRow("create") << EmployeesCall([](const EmployeesApi& api) {
        return employeesDoneText(awaitTask(api.create({}, QStringLiteral("secret1"), QStringLiteral("vi"))));
    }) << "employee_create_failed"
                            << false;
    QTest::newRow("update") << EmployeesCall(
        [](const EmployeesApi& api) { return employeesDoneText(awaitTask(api.update(7, {}))); })
                            << "employee_update_failed" << false;
    QTest::newRow("permissions") << EmployeesCall(
        [](const EmployeesApi& api) { return employeesDoneText(awaitTask(api.updatePermissions(7, {}))); })
                                 << "employee_update_failed" << false;
    QTest::newRow("password") << EmployeesCall([](const EmployeesApi& api) {
        return employeesDoneText(awaitTask(api.resetPassword(7, QStringLiteral("new-one"))));
    }) << "password_reset_failed"
                              << false;
    QTest::newRow("state") << done(&EmployeesApi::toggleActive) << "employee_update_failed" << false;
    QTest::newRow("delete") << done(&EmployeesApi::remove) << "employee_update_failed" << false;
    // From here on the rows expect the error code in the refusal: generating, revoking and viewing
    // a QR keep it, while the actions above drop it.
    QTest::newRow("generate") << done(&EmployeesApi::generateQr) << "employee_update_failed" << true;
    QTest::newRow("revoke") << done(&EmployeesApi::revokeQr) << "employee_update_failed" << true;
    // viewQr gives the payload text itself rather than an EmployeeActionDone, so it bypasses
    // employeesDoneText.
    QTest::newRow("view") << EmployeesCall([](const EmployeesApi& api) { return awaitTask(api.viewQr(7)); })
                          << "qr_view_failed" << true;
}

} // namespace

// Makes the function type known to Qt's meta-type system, which carries the test columns. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(EmployeesCall)

class EmployeesApiTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a call with the exact bytes of its request body, so the order of the keys is
    // part of what is fixed here, not just their values.
    void actionsGoOutInTheirOrder_data()
    {
        QTest::addColumn<EmployeesCall>("call");
        QTest::addColumn<QByteArray>("body");
        // The values fill the fields in declaration order: name, code, label organization, job
        // title, role. The empty job title is deliberate input: it must still go out as
        // "job_title":"" and not be left out.
        const EmployeeAccountFields fields{"王小明", "E01", "精密", "", "office"};
        // Unlike the helper for the shared rows, this one takes a whole function, so a row can
        // bind any arguments it needs before the result is turned into text.
        const auto done = [](std::function<QCoro::Task<EmployeeActionDone>(const EmployeesApi&)> action) {
            return EmployeesCall(
                [action](const EmployeesApi& api) { return employeesDoneText(awaitTask(action(api))); });
        };
        // The password and the language follow the employee fields; an update sends neither of
        // them and puts the employee id last instead.
        QTest::newRow("create")
            << done([fields](const EmployeesApi& api) {
                   return api.create(fields, QStringLiteral("secret1"), QStringLiteral("vi"));
               })
            << QByteArray(R"({"action":"create","employee_name":"王小明","employee_code":"E01",)"
                          R"("label_organization":"精密","job_title":"","role":"office","password":"secret1",)"
                          R"("language":"vi"})");
        QTest::newRow("update") << done([fields](const EmployeesApi& api) { return api.update(7, fields); })
                                << QByteArray(R"({"action":"update","employee_name":"王小明","employee_code":"E01",)"
                                              R"("label_organization":"精密","job_title":"","role":"office",)"
                                              R"("employee_id":7})");
        QTest::newRow("permissions")
            << done([](const EmployeesApi& api) {
                   return api.updatePermissions(7, {QStringLiteral("field_work"), QStringLiteral("module_erp")});
               })
            << QByteArray(
                   R"({"action":"update_permissions","employee_id":7,"permissions":["field_work","module_erp"]})");
        // Taking away every permission must send an empty array. Leaving the key out would not
        // state that the list is now empty.
        QTest::newRow("no permissions") << done([](const EmployeesApi& api) {
            return api.updatePermissions(7, {});
        }) << QByteArray(R"({"action":"update_permissions","employee_id":7,"permissions":[]})");
        QTest::newRow("password") << done([](const EmployeesApi& api) {
            return api.resetPassword(7, QStringLiteral("new-one"));
        }) << QByteArray(R"({"action":"reset_password","employee_id":7,"new_password":"new-one"})");
        QTest::newRow("state") << done([](const EmployeesApi& api) { return api.toggleActive(7); })
                               << QByteArray(R"({"action":"toggle_active","employee_id":7})");
        QTest::newRow("delete") << done([](const EmployeesApi& api) { return api.remove(7); })
                                << QByteArray(R"({"action":"delete_employee","employee_id":7})");
        QTest::newRow("generate") << done([](const EmployeesApi& api) { return api.generateQr(7); })
                                  << QByteArray(R"({"action":"generate_qr","employee_id":7})");
        QTest::newRow("revoke") << done([](const EmployeesApi& api) { return api.revokeQr(7); })
                                << QByteArray(R"({"action":"revoke_qr","employee_id":7})");
        QTest::newRow("view") << EmployeesCall([](const EmployeesApi& api) { return awaitTask(api.viewQr(7)); })
                              << QByteArray(R"({"action":"view_qr","employee_id":7})");
        // The language write sends the listed id back as it came, text or number.
        QTest::newRow("language, id as text") << EmployeesCall([](const EmployeesApi& api) {
            return awaitTask(api.setLanguage(Json("12"), QStringLiteral("id")));
        }) << QByteArray(R"({"action":"set_language","employee_id":"12","language":"id"})");
        QTest::newRow("language, id as number") << EmployeesCall([](const EmployeesApi& api) {
            return awaitTask(api.setLanguage(Json(12), QStringLiteral("zh-TW")));
        }) << QByteArray(R"({"action":"set_language","employee_id":12,"language":"zh-TW"})");
    }
    void actionsGoOutInTheirOrder()
    {
        QFETCH(EmployeesCall, call);
        QFETCH(QByteArray, body);
        ServerScene scene;
        // One reply has to satisfy every row. It carries a payload because viewQr refuses a
        // success that has none.
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(R"({"success":true,"qr_payload":"P"})"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        // Only the start of the text is checked because successes read differently: "P" for the
        // view, "language_updated" for the language write, and "done ..." for the other actions.
        QVERIFY(!employeesOutcomeOf([&] { return call(api); }).startsWith(QLatin1String("refused")));
        const auto requests = scene.server.requestsTo(kEmployeesApiPath);
        // A failed QCOMPARE leaves the test function, so the calls to first() below are reached
        // only when there is exactly one request.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Cookie"), QByteArray("PHPSESSID=abc"));
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        // Compared byte for byte, so a reordered key or a number sent as text fails even though
        // the JSON might mean the same.
        QCOMPARE(requests.first().body, body);
    }

    // Pins that the three reads differ only in their query: both lists send none, and the detail
    // sends just the id, with no language parameter on any of them.
    void readsCarryNoLanguage()
    {
        ServerScene scene;
        // Carries both the status and the success flag because list() and detail() refuse a reply
        // without the status. It names no employee, and detail is awaited outside any try, so this
        // test also relies on that absence being accepted.
        scene.server.on("GET", kEmployeesApiPath,
                        FakeServer::Response::json(R"({"status":"ok","success":true,"employees":[]})"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        awaitTask(api.list());
        awaitTask(api.languageList());
        awaitTask(api.detail(42));
        const auto requests = scene.server.requestsTo(kEmployeesApiPath);
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].rawQuery, QByteArray());
        QCOMPARE(requests[1].rawQuery, QByteArray());
        QCOMPARE(requests[2].rawQuery, QByteArray("id=42"));
        // These are GET requests, so they must carry the session cookie but no content type, in
        // contrast to the JSON posts.
        for (const FakeServer::Request& request : requests) {
            QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
            QVERIFY(!request.hasHeader("Content-Type"));
        }
    }

    // The same reply is read by both lists because their rules differ. list() needs "status":"ok"
    // besides the success flag, and falls back to nas_connection_failed when the key is missing or
    // empty. languageList() goes by the success flag, keeps an empty key, and falls back to
    // employees_no_permission only when the key is absent.
    void listEntriesAndRefusals_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("languages");
        // The 7 at the end is no object and is skipped without failing the list. The second entry
        // lacks code, role and language, which read as empty and leave the run of colons after B;
        // its id "x" is no number, so the account is 0.
        QTest::newRow("entries") << QByteArray(
            R"({"status":"ok","success":true,"employees":[)"
            R"({"id":"12","employee_name":"阿明","employee_code":"E12","role":"worker",)"
            R"("language":"vi","is_active":false},)"
            R"({"id":"x","employee_name":"B","is_active":true},7]})")
                                 << "ok \"12\"/12:阿明:E12:worker:vi:inactive \"x\"/0:B::::active"
                                 << "ok \"12\"/12:阿明:E12:worker:vi:inactive \"x\"/0:B::::active";
        // Success alone is enough for languageList() but not for list(). The numeric id prints
        // without quotes, and a missing is_active counts as inactive.
        QTest::newRow("no status") << QByteArray(R"({"success":true,"employees":[{"id":3}]})")
                                   << "refused nas_connection_failed"
                                   << "ok 3/3:::::inactive";
        QTest::newRow("refusal with a key")
            << QByteArray(R"({"success":false,"message_key":"no_right"})") << "refused no_right"
            << "refused no_right";
        // Here the two lists part: list() replaces the empty key, while languageList() passes it
        // on, shown as ''.
        QTest::newRow("refusal with an empty key")
            << QByteArray(R"({"success":false,"message_key":""})") << "refused nas_connection_failed"
            << "refused ''";
        QTest::newRow("refusal without a key") << QByteArray(R"({"success":false})") << "refused nas_connection_failed"
                                               << "refused employees_no_permission";
        // An absent list is read as an empty one, whereas a value of the wrong kind, as in the
        // next row, makes the whole reply unreadable.
        QTest::newRow("no list") << QByteArray(R"({"status":"ok","success":true})") << "ok"
                                 << "ok";
        QTest::newRow("list of another kind")
            << QByteArray(R"({"status":"ok","success":true,"employees":{}})") << "unanswered nas_connection_failed"
            << "unanswered nas_connection_failed";
        QTest::newRow("no object") << QByteArray(R"([])") << "unanswered nas_connection_failed"
                                   << "unanswered nas_connection_failed";
    }
    void listEntriesAndRefusals()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, list);
        QFETCH(QString, languages);
        ServerScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(reply));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        // The scripted reply stays in place, so both calls get the same answer and any difference
        // comes from the client.
        QCOMPARE(employeesOutcomeOf([&] { return employeesListText(awaitTask(api.list())); }), list);
        QCOMPARE(employeesOutcomeOf([&] { return employeesListText(awaitTask(api.languageList())); }), languages);
    }

    // lastApiSuccessAt() moves on any answer to languageList(), even a refusal, but not on an
    // answer to list().
    void theLanguageScreensListStampsEveryAnswer()
    {
        using namespace std::chrono;
        ServerScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(R"({"success":false})"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        // Dereferences the stamp without a check, so it may be called only once an answer has been
        // stamped. Seconds since the epoch do not depend on the time zone.
        const auto stampedAt = [] { return lastApiSuccessAt()->taipei.toSecsSinceEpoch(); };
        // A fixed clock makes the stamp an exact number to compare with.
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(seconds(1766000000))));
        QCOMPARE(employeesOutcomeOf([&] { return employeesListText(awaitTask(api.languageList())); }),
                 QStringLiteral("refused employees_no_permission"));
        QCOMPARE(stampedAt(), 1766000000);
        // The employees screen's list is not timed.
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(seconds(1766000100))));
        // The second answer is a full success, at a clock 100 seconds later. If list() stamped its
        // answers, the value below would be 1766000100.
        scene.server.on("GET", kEmployeesApiPath,
                        FakeServer::Response::json(R"({"status":"ok","success":true,"employees":[]})"));
        awaitTask(api.list());
        QCOMPARE(stampedAt(), 1766000000);
        // The clock is installed through a static call and is not tied to the scene, so it has to
        // be taken out explicitly at the end.
        Clock::install(nullptr);
    }

    // Covers the lenient reading of one account: text is trimmed, null becomes empty, and absent
    // fields get their defaults.
    void detailReadsTheAccount()
    {
        ServerScene scene;
        // current_user_id stands beside the employee object, not inside it, yet ends up in
        // employee.state with the account's own flags. It comes as the text "3" and is read as the
        // number 3.
        scene.server.on("GET", kEmployeesApiPath,
                        FakeServer::Response::json(
                            R"({"status":"ok","success":true,"current_user_id":"3","employee":{)"
                            R"("employee_name":"阿明","employee_code":"E12","label_organization":"  精密  ",)"
                            R"("job_title":null,"is_active":"1","is_deleted":true,"qr_status":"created",)"
                            R"("permissions":["module_erp","field_work"]}})"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        const EmployeeDetail employee = awaitTask(api.detail(12));
        QCOMPARE(employee.name, QStringLiteral("阿明"));
        QCOMPARE(employee.code, QStringLiteral("E12"));
        QCOMPARE(employee.labelOrganization, QStringLiteral("精密"));
        QCOMPARE(employee.jobTitle, QString());
        QCOMPARE(employee.role, QStringLiteral("worker"));    // none given
        QCOMPARE(employee.language, QStringLiteral("zh-TW")); // none given
        // The permissions keep the order of the reply; they are neither sorted nor filtered here.
        QCOMPARE(employee.permissions, (QStringList{"module_erp", "field_work"}));
        QVERIFY(!employee.state.active); // "1" is no true
        QVERIFY(employee.state.deleted);
        QCOMPARE(employee.state.qrStatus, QStringLiteral("created"));
        QCOMPARE(employee.state.currentUserId, 3LL);
    }

    // Separates a reply that says no from one whose shape can't be read. The first gives the
    // reply's key or employee_not_found; the second gives nas_connection_failed with the outcome
    // marked unknown.
    void detailRefusalsAndUnreadableShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("refusal") << QByteArray(R"({"status":"ok","success":false,"message_key":"employee_gone"})")
                                 << "refused employee_gone";
        // As with list(), the success flag does not count without "status":"ok".
        QTest::newRow("success without the status")
            << QByteArray(R"({"success":true})") << "refused employee_not_found";
        QTest::newRow("refusal with an empty key")
            << QByteArray(R"({"success":false,"message_key":""})") << "refused employee_not_found";
        QTest::newRow("no employee object")
            << QByteArray(R"({"status":"ok","success":true,"employee":[]})") << "unanswered nas_connection_failed";
        // A broken permission list fails the whole detail. Dropping just the bad part would show
        // an account with fewer permissions than it has, as the next row would with "a" alone.
        QTest::newRow("permissions no list")
            << QByteArray(R"({"status":"ok","success":true,"employee":{"permissions":"module_erp"}})")
            << "unanswered nas_connection_failed";
        QTest::newRow("a permission no text")
            << QByteArray(R"({"status":"ok","success":true,"employee":{"permissions":["a",1]}})")
            << "unanswered nas_connection_failed";
        QTest::newRow("no object") << QByteArray("null") << "unanswered nas_connection_failed";
        // An empty employee object is still a valid account: the QR status defaults to "none" and
        // the current user id to 0.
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
        // A successful read is reduced to the two values that have defaults, so the last row can
        // check them; the other rows end in an exception before this text is built.
        QCOMPARE(employeesOutcomeOf([&] {
                     const EmployeeDetail employee = awaitTask(api.detail(1));
                     return QStringLiteral("read ") + employee.state.qrStatus + QLatin1Char(' ')
                         + QString::number(employee.state.currentUserId);
                 }),
                 outcome);
    }

    // All rows go through toggleActive, so employee_update_failed is the key wherever the reply
    // offers no usable one.
    void actionRepliesAreRead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("success with the QR")
            << QByteArray(R"({"success":true,"message_key":"qr_done","qr_status":"created","qr_payload":"P1"})") << 200
            << "done qr_done qr:created payload:P1";
        // The action's failure key also fills in on success. A caller must therefore tell success
        // by getting a result instead of an exception, not by the key.
        QTest::newRow("success names no key")
            << QByteArray(R"({"success":true})") << 200 << "done employee_update_failed qr: payload:";
        // The success flag is not enough by itself: with status 201 the same body that passes with
        // 200 is a refusal.
        QTest::newRow("success on another status")
            << QByteArray(R"({"success":true})") << 201 << "refused employee_update_failed";
        // Only the JSON value true counts as success, so the text "true" is refused.
        QTest::newRow("success as text") << QByteArray(R"({"success":"true"})") << 200
                                         << "refused employee_update_failed";
        QTest::newRow("refusal with a key") << QByteArray(R"({"success":false,"message_key":"cannot_delete_self"})")
                                            << 403 << "refused cannot_delete_self";
        // Only the login QR actions name their error code.
        QTest::newRow("refusal with an empty key")
            << QByteArray(R"({"success":false,"message_key":"","error_code":"qr_locked"})") << 409
            << "refused employee_update_failed";
        // A null body is treated as an object without fields, hence without success, and so is
        // refused. A list or text that is no JSON leaves the outcome unknown instead.
        QTest::newRow("null reads as empty") << QByteArray("null") << 200 << "refused employee_update_failed";
        QTest::newRow("a list") << QByteArray("[]") << 200 << "unanswered system_connection_failed";
        QTest::newRow("no JSON") << QByteArray("<html>") << 200 << "unanswered system_connection_failed";
    }
    void actionRepliesAreRead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(reply, status));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QCOMPARE(employeesOutcomeOf([&] { return employeesDoneText(awaitTask(api.toggleActive(7))); }), outcome);
    }

    void eachActionNamesItsOwnFailure_data() { addEmployeesActionRows(); }
    void eachActionNamesItsOwnFailure()
    {
        QFETCH(EmployeesCall, call);
        QFETCH(QString, failureKey);
        QFETCH(bool, namesCode);
        ServerScene scene;
        // The blanks around the code are there to show that the exception keeps it untrimmed. With
        // no message key in the reply, each action has to supply its own.
        scene.server.on("POST", kEmployeesApiPath,
                        FakeServer::Response::json(R"({"success":false,"error_code":" qr_locked "})", 409));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QCOMPARE(employeesOutcomeOf([&] { return call(api); }),
                 QStringLiteral("refused ") + failureKey + (namesCode ? " [ qr_locked ]" : ""));
    }

    // Saves are stricter than the other actions: create, update and permissions treat a null body
    // as unreadable, while the rest read it as a refusal with their own key.
    void aNullAnswerToASaveIsUnreadable_data() { addEmployeesActionRows(); }
    void aNullAnswerToASaveIsUnreadable()
    {
        QFETCH(EmployeesCall, call);
        QFETCH(QString, failureKey);
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json("null"));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The rows carry no column for this difference, so it is taken from the row's tag. The
        // three names must match those in addEmployeesActionRows().
        const bool saves = tag == "create" || tag == "update" || tag == "permissions";
        QCOMPARE(employeesOutcomeOf([&] { return call(api); }),
                 saves ? QStringLiteral("unanswered system_connection_failed") : "refused " + failureKey);
    }

    // A lost answer is never taken for a refusal: it is an unanswered error, or a transport
    // failure when no reply came.
    void aLostAnswerLeavesTheOutcomeUnknown_data()
    {
        QTest::addColumn<FakeServer::Response>("answer");
        // Each lost answer becomes a row named after it, so a kind added to the shared list is
        // tested here without further change.
        for (const auto& [name, answer] : lostAnswers()) {
            QTest::newRow(name) << answer;
        }
    }
    void aLostAnswerLeavesTheOutcomeUnknown()
    {
        QFETCH(FakeServer::Response, answer);
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, answer);
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        // One write for each way of reading a reply: a save, a plain action, a QR action and the
        // language write. The lambdas hold api by reference, which outlives them in this scope.
        const std::vector<std::function<void()>> writes{
            [&] { awaitTask(api.update(7, {})); },
            [&] { awaitTask(api.toggleActive(7)); },
            [&] { awaitTask(api.generateQr(7)); },
            [&] { awaitTask(api.setLanguage(Json(7), QStringLiteral("vi"))); },
        };
        // Every write meets the same scripted answer, and returning normally is a failure in
        // itself.
        for (const std::function<void()>& write : writes) {
            try {
                write();
                QFAIL("a lost answer passed as an answer");
            } catch (const ApiError& error) {
                // Both parts matter: the flag says that the write may or may not have taken
                // effect, and the key is the connection one, not the action's own failure key.
                QVERIFY(error.outcomeUnknown);
                QCOMPARE(error.messageKey, QStringLiteral("system_connection_failed"));
            } catch (const std::exception&) {
                // A transport failure, never a refusal; a reply that came is the client's to word.
                QVERIFY(QLatin1String(QTest::currentDataTag()) != QLatin1String("unreadable"));
            }
        }
    }

    // viewQr gives a payload only when success is true and the payload is not empty; each other
    // combination here is a refusal.
    void theQrPayloadComesWithASuccessOnly_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("payload") << QByteArray(R"({"success":true,"qr_payload":"TOVRA:7"})") << "TOVRA:7";
        // The success flag does not save an empty payload, and the error code is still reported,
        // giving "refused qr_view_failed [no_qr]".
        QTest::newRow("success without one") << QByteArray(R"({"success":true,"qr_payload":"","error_code":"no_qr"})")
                                             << "refused qr_view_failed [no_qr]";
        QTest::newRow("its own key") << QByteArray(R"({"success":true,"message_key":"qr_none"})") << "refused qr_none";
        // A payload that comes with a refusal is dropped and appears nowhere in the outcome.
        QTest::newRow("refused with one")
            << QByteArray(R"({"success":false,"qr_payload":"TOVRA:7"})") << "refused qr_view_failed";
    }
    void theQrPayloadComesWithASuccessOnly()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(reply));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QCOMPARE(employeesOutcomeOf([&] { return awaitTask(api.viewQr(7)); }), outcome);
    }

    // The language write has looser rules than the other actions. Any readable JSON with a 2xx
    // status counts as stored unless it says "success":false, and the call gives the message key,
    // language_updated when the reply has none.
    void theLanguageWriteReadsAnyJson_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("stored") << QByteArray("{}") << 200 << "language_updated";
        QTest::newRow("stored, in words") << QByteArray(R"({"message_key":"lang_saved"})") << 200 << "lang_saved";
        QTest::newRow("another 2xx") << QByteArray(R"({"success":true})") << 202 << "language_updated";
        // The same null body that other actions refuse or find unreadable counts as stored here.
        QTest::newRow("no object") << QByteArray("null") << 200 << "language_updated";
        QTest::newRow("stated off") << QByteArray(R"({"success":false})") << 200 << "refused system_connection_failed";
        // An empty key is kept as it is; the default key steps in only when the key is absent, as
        // in the row before.
        QTest::newRow("stated off, an empty key")
            << QByteArray(R"({"success":false,"message_key":""})") << 200 << "refused ''";
        // The status decides before the shape does: a list body with 500 is a refusal, not an
        // unreadable reply.
        QTest::newRow("an error status") << QByteArray("[]") << 500 << "refused system_connection_failed";
        // An error status also outweighs "success":true in the body, but the key of the reply is
        // still used.
        QTest::newRow("an error status, in words")
            << QByteArray(R"({"success":true,"message_key":"lang_locked"})") << 403 << "refused lang_locked";
        QTest::newRow("no JSON") << QByteArray("<html>") << 200 << "unanswered system_connection_failed";
    }
    void theLanguageWriteReadsAnyJson()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        ServerScene scene;
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(reply, status));
        const EmployeesApi api(QStringLiteral("PHPSESSID=abc"));
        QCOMPARE(employeesOutcomeOf([&] { return awaitTask(api.setLanguage(Json(3), QStringLiteral("vi"))); }),
                 outcome);
    }

    // shownText() adds the code, in full-width brackets, only if it looks like a plain identifier
    // after trimming. " qr_locked_2 " passes with its lower-case letters, digit and underscores;
    // capitals or a blank inside leave the key alone.
    void aRefusalShowsAPlainErrorCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << ""
                              << "qr_key";
        QTest::newRow("plain, trimmed") << " qr_locked_2 "
                                        << "qr_key（qr_locked_2）";
        QTest::newRow("capitals") << "QR_LOCKED"
                                  << "qr_key";
        QTest::newRow("a blank inside") << "qr locked"
                                        << "qr_key";
    }
    void aRefusalShowsAPlainErrorCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        // The exception is built directly, without a server, because only its wording is tested.
        QCOMPARE(EmployeesApiException(QStringLiteral("qr_key"), code).shownText(), shown);
    }
};

// Q_OBJECT is used in a source file here, so the generated moc code has to be included below,
// after the class is complete.
TOVRA_TEST(EmployeesApiTest)
#include "employees_api_test.moc"

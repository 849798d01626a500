/*
 * Tests the employee account screen and the permissions screen: the forms, the buttons offered for
 * each account state, and what is sent, shown and handed back when a write succeeds, is refused or
 * loses its answer. EditScene holds the fake server, the navigator, the page under test and a
 * badge printer that records labels. A test sets the server's answers first, opens the page, waits
 * until loading has ended, acts on widgets found by name, and then compares posted bodies,
 * messages and navigator depth. Depth 2 means the page is still open and 1 that it has closed.
 */
#include "core/admin/employee_qr_label_printer.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/lost_answers.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/screenshot.h"
#include "support_ui/visible_dialog.h"
#include "support_ui/window_input.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/admin/employee_permissions_page.h"
#include "ui/admin/permission_tree_view.h"
#include "ui/jobs/work_order_list_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>

// Gives the tests the page's own loading and busy flags, which tell more exactly than any widget
// when a read or a write has ended. Both screens derive from EmployeeAccountPage; for any other
// widget the cast would give null and the access would fail.
class EmployeeAccountPageProbe {
public:
    static bool ready(QWidget* page) { return !qobject_cast<EmployeeAccountPage*>(page)->_loading; }
    static bool busy(QWidget* page) { return qobject_cast<EmployeeAccountPage*>(page)->_busy; }
};

namespace {

// The given fields follow the fixed ones directly, so they have to begin with a comma. A field may
// be given a second time: with "is_active":false added, the later value counts and the account is
// inactive. The second argument stands outside the employee object and by default names user 1,
// who is not the account 4 that tests open. The blanks around the organization are there to be
// trimmed.
QByteArray detailReply(const QByteArray& employeeFields, const QByteArray& extra = R"(,"current_user_id":1)")
{
    return R"({"status":"ok","success":true,"employee":{"employee_name":"阿明","employee_code":"W001",)"
           R"("label_organization":"  Tovra  ","job_title":"作業員","role":"worker","is_active":true)"
        + employeeFields + "}" + extra + "}";
}

// Records what would be printed instead of opening a print dialog.
struct RecordingBadgePrinter final : EmployeeQrLabelPrinter {
    // Points at a list owned by the scene, which therefore has to outlive the printer.
    QList<EmployeeQrLabel>* printed;
    explicit RecordingBadgePrinter(QList<EmployeeQrLabel>* into)
        : printed(into)
    {
    }
    QCoro::Task<void> print(EmployeeQrLabel label) override
    {
        printed->append(label);
        // Completes at once, so the page finds printing done without any dialog to wait for.
        co_return;
    }
};

struct EditScene : PageScene {
    QWidget* page = nullptr; // the account screen, or the permissions screen
    QList<EmployeeQrLabel> printed;

    EditScene() { EmployeeQrLabelPrinter::install(std::make_unique<RecordingBadgePrinter>(&printed)); }
    // The printer is installed for the whole process and points at this scene's list. A
    // destructor's body runs before the members are destroyed, so the printer is gone before the
    // list is.
    ~EditScene() { EmployeeQrLabelPrinter::install(nullptr); }

    // Opens the page and returns once its first read has ended, well or badly. Id 0 stands for an
    // account not yet created. As the QVERIFY is inside this helper, a time-out is recorded but
    // the calling test goes on.
    void open(long long id, bool permissionsMode = false, QString role = QStringLiteral("admin"),
              QStringList permissions = {})
    {
        Session session;
        session.role = role;
        session.permissions = permissions;
        session.cookie = QStringLiteral("PHPSESSID=edit");
        // The two branches have different pointer types with no conversion between them, so one is
        // cast to QWidget* and the other then converts by itself.
        page = permissionsMode ? static_cast<QWidget*>(new EmployeePermissionsPage(session, id))
                               : new EmployeeEditPage(session, id);
        navigator.pushDetached(page);
        QVERIFY(loaded());
        QCoreApplication::processEvents();
    }
    // Pushes an administrator's screen of account 4, whose task completes with what it pops with.
    QCoro::Task<QVariant> pushForResult(bool permissionsScreen)
    {
        Session session;
        session.role = QStringLiteral("admin");
        page = permissionsScreen ? static_cast<QWidget*>(new EmployeePermissionsPage(session, 4))
                                 : new EmployeeEditPage(session, 4);
        // Unlike pushDetached(), this hands back the task, so a test can await the value the page
        // closes with. The caller has to wait for loaded() itself.
        return navigator.push(page);
    }
    // Polls for up to five seconds and returns false on a time-out; the caller decides whether
    // that is a failure.
    bool loaded() const
    {
        return QTest::qWaitFor([this] { return EmployeeAccountPageProbe::ready(page); }, 5000);
    }
    // Answers the detail read and every action by name.
    void answer(const QByteArray& detail, QMap<QString, FakeServer::Response> actions = {})
    {
        // The empty method lets one handler take both the GET that reads the account and the POSTs
        // that change it. Both captures are copies, so the arguments need not outlive the call.
        server.on("", kEmployeesApiPath, [detail, actions](const FakeServer::Request& request) {
            if (request.method == "GET") {
                return FakeServer::Response::json(detail);
            }
            const QString action = QString::fromStdString(Json::parse(request.body.toStdString()).value("action", ""));
            // An action the test has not listed succeeds with a bare success and no message key.
            return actions.value(action, FakeServer::Response::json(R"({"success":true})"));
        });
    }
    // Reads and writes share one path, so writes are picked out by method; an empty list means the
    // page has changed nothing on the server.
    QList<FakeServer::Request> posts() const
    {
        QList<FakeServer::Request> out;
        for (const FakeServer::Request& request : server.requestsTo(kEmployeesApiPath)) {
            if (request.method == "POST") {
                out << request;
            }
        }
        return out;
    }
    QLineEdit* field(const char* name) const { return page->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* button(const char* key) const
    {
        // Searches just the buttons that are shown and gives null if there is none. Tests use the
        // null to check that a button is not offered, so check it before a click where the button
        // may be absent.
        const auto shown = shownNamed<QPushButton>(page, QLatin1String(key) + QStringLiteral("Button"));
        return shown.isEmpty() ? nullptr : shown.first();
    }
    QStringList actionButtons() const
    {
        QStringList out;
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            // The page marks its action buttons with a property; a button without it yields an
            // invalid value, which reads as false. isVisibleTo(page) does not depend on the window
            // itself being on the screen. The order of the result is that of the child search, and
            // tests compare it.
            if (button->property("employeeAction").toBool() && button->isVisibleTo(page)) {
                out << button->objectName();
            }
        }
        return out;
    }
    // Becomes true at once if the work has not started yet. After a click, wait first for the
    // request to arrive and then for this, where it matters that the write has really run.
    bool idle() const
    {
        return QTest::qWaitFor([this] { return !EmployeeAccountPageProbe::busy(page); }, 5000);
    }
};

// Depends on Json keeping the keys in the order in which they were written. The expected lists,
// such as action, employee_name, employee_code, are not alphabetical, so a type that sorts its
// keys would fail them.
QStringList bodyKeys(const QByteArray& body)
{
    const Json object = Json::parse(body.toStdString());
    QStringList keys;
    for (const auto& [key, value] : object.items()) {
        keys << QString::fromStdString(key);
    }
    return keys;
}

// Answers every text asked for as "⟦key⟧".
FakeServer::Response keysAsTexts(const FakeServer::Request& request)
{
    // Starts as an empty object, so a request without keys is still answered with an object and
    // not with null.
    Json translations = Json::object();
    for (const Json& key : Json::parse(request.body.toStdString()).value("keys", Json::array())) {
        translations[key.get<std::string>()] = "⟦" + key.get<std::string>() + "⟧";
    }
    return FakeServer::Response::json(
        QByteArray::fromStdString(Json{{"status", "ok"}, {"translations", std::move(translations)}}.dump()));
}

// The texts the page shows that hold a word besides the texts of loaded keys and `values`: a key
// the page did not load shows as itself or as its built-in text.
QStringList textsOfKeysNotLoaded(QWidget* page, const QStringList& values)
{
    QStringList texts;
    for (QLabel* label : shownNamed<QLabel>(page, QString())) {
        texts << label->text();
    }
    for (QAbstractButton* button : shownNamed<QAbstractButton>(page, QString())) {
        texts << button->text();
    }
    for (QComboBox* choice : shownNamed<QComboBox>(page, QString())) {
        for (int i = 0; i < choice->count(); ++i) {
            texts << choice->itemText(i);
        }
    }
    for (QLineEdit* input : shownNamed<QLineEdit>(page, QString())) {
        // For input fields the placeholder is taken and not the content: what stands in them is
        // the account's data, not a text of the page.
        texts << input->placeholderText();
    }
    static const QRegularExpression loaded(QStringLiteral("⟦[a-z0-9_]+⟧"));
    QStringList notLoaded;
    for (const QString& text : texts) {
        // The loaded texts are cut out, then the known values, and any letter left over marks the
        // text. "⟦qr_created⟧：W001" shrinks to "：" and passes; "⟦role⟧ Save" keeps "Save" and is
        // reported. Chinese characters count as letters too, so a built-in Chinese text is caught,
        // while digits and punctuation pass.
        QString rest = QString(text).remove(loaded);
        for (const QString& value : values) {
            rest.remove(value);
        }
        if (std::any_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isLetter(); })) {
            // Reports the whole text and not the remainder, so that the failure message can be
            // found on the page.
            notLoaded << text;
        }
    }
    return notLoaded;
}

} // namespace

class EmployeeEditPageTest : public QObject {
    Q_OBJECT
private slots:
    void creatingSendsNothingFirstAndPostsTheFormInOrder()
    {
        EditScene scene;
        scene.answer("{}",
                     {{"create", FakeServer::Response::json(R"({"success":true,"message_key":"employee_created"})")}});
        scene.open(0);
        // For a new account there is nothing to read, so opening the form must send no request.
        QVERIFY(scene.server.requestsTo(kEmployeesApiPath).isEmpty());
        QCOMPARE(scene.page->findChild<QComboBox*>(QStringLiteral("employeeRoleChoice"))->currentData().toString(),
                 QStringLiteral("worker"));
        QCOMPARE(scene.page->findChild<QComboBox*>(QStringLiteral("employeeLanguageChoice"))->currentData().toString(),
                 QStringLiteral("zh-TW"));
        // An account that does not exist yet has no password to reset, no QR to issue and no state
        // to change.
        QVERIFY(!scene.button("reset_password") && !scene.button("generate_login_qr"));
        QVERIFY(!scene.button("deactivate_employee"));

        scene.field("employee_name_field")->setText(QStringLiteral(" 新人 "));
        scene.field("employee_code_field")->setText(QStringLiteral("W100 "));
        // Five characters are refused before anything is sent, while the six blanks typed further
        // down are accepted and arrive unchanged. So the limit lies at six, and a password, unlike
        // the name and the code, is not trimmed.
        scene.field("employee_password_field")->setText(QStringLiteral("12345"));
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QCOMPARE(scene.snack(), appText("password_min_length"));
        QVERIFY(scene.posts().isEmpty());

        scene.field("employee_password_field")->setText(QStringLiteral("      "));
        // A second click while the first request runs sends nothing.
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(scene.navigator.depth(), 1);
        QCOMPARE(scene.posts().size(), 1);
        const QByteArray body = scene.posts().first().body;
        // Creating sends the password and the first language and no id; the order of the fields is
        // part of the check.
        QCOMPARE(bodyKeys(body),
                 (QStringList{"action", "employee_name", "employee_code", "label_organization", "job_title", "role",
                              "password", "language"}));
        QVERIFY(body.contains(R"("employee_name":"新人","employee_code":"W100")"));
        QVERIFY(body.contains(R"("password":"      ")"));
        QCOMPARE(scene.snack(), appText("employee_created"));
    }

    void aRefusedCreateKeepsTheForm()
    {
        EditScene scene;
        scene.answer(
            "{}",
            {{"create",
              FakeServer::Response::json(R"({"success":false,"message_key":"employee_code_already_exists"})", 409)}});
        scene.open(0);
        scene.field("employee_code_field")->setText(QStringLiteral("A001"));
        scene.field("employee_password_field")->setText(QStringLiteral("secret1"));
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(scene.snack(), appText("employee_code_already_exists"));
        // Waits for the page to finish with the refusal, since the save button is checked below
        // and must be usable for another try.
        QVERIFY(scene.idle());
        QCOMPARE(scene.navigator.depth(), 2);
        QCOMPARE(scene.field("employee_code_field")->text(), QStringLiteral("A001"));
        QVERIFY(scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->isEnabled());
    }

    void editingReadsTheDetailAndUpdatesWithANumericId()
    {
        EditScene scene;
        scene.answer(detailReply(R"(,"qr_status":"created","permissions":[])"));
        scene.open(4);
        const auto reads = scene.server.requestsTo(kEmployeesApiPath);
        // The account is read by the id the page was opened with, and the session's cookie goes
        // along with the request.
        QCOMPARE(reads.first().rawQuery, QByteArray("id=4"));
        QCOMPARE(reads.first().header("Cookie"), QByteArray("PHPSESSID=edit"));
        QCOMPARE(scene.field("employee_label_organization_field")->text(), QStringLiteral("Tovra"));
        // With a QR created, the page offers to view, print, regenerate and revoke it, but not to
        // generate a first one. The account is active and not the user's own, so it can be
        // deactivated.
        QCOMPARE(scene.actionButtons(),
                 (QStringList{"saveButton", "reset_passwordButton", "view_login_qrButton", "print_login_qrButton",
                              "regenerate_login_qrButton", "revoke_login_qrButton", "deactivate_employeeButton"}));
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(scene.navigator.depth(), 1);
        const QByteArray body = scene.posts().first().body;
        // An update names the account by id and leaves out the password and the language, both of
        // which a creation sends.
        QCOMPARE(bodyKeys(body),
                 (QStringList{"action", "employee_name", "employee_code", "label_organization", "job_title", "role",
                              "employee_id"}));
        // The 4 stands without quotes, so a text id would fail here; the closing brace also fixes
        // the id as the last field.
        QVERIFY(body.endsWith(R"("role":"worker","employee_id":4})"));
        QVERIFY(!body.contains("\"lang\""));
    }

    void detailFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("unanswered");
        QTest::addColumn<QString>("error");
        // The reply claims success, but a status other than "ok" outweighs it and the account
        // counts as not found.
        QTest::newRow("status not ok") << QByteArray(R"({"status":"x","success":true,"employee":{}})") << false
                                       << "employee_not_found";
        QTest::newRow("named refusal") << QByteArray(R"({"success":false,"message_key":"employees_no_permission"})")
                                       << false << "employees_no_permission";
        QTest::newRow("employee not an object")
            << QByteArray(R"({"status":"ok","success":true,"employee":[1]})") << false << "nas_connection_failed";
        // A single entry that is no text makes the whole read fail; the number is not just
        // skipped, since a later save would then write back a shortened list.
        QTest::newRow("permission not a text")
            << detailReply(R"(,"permissions":["field_work",3])") << false << "nas_connection_failed";
        QTest::newRow("time-out") << detailReply("") << true << "nas_connection_failed";
    }
    void detailFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, unanswered);
        QFETCH(QString, error);
        EditScene scene;
        // Filled just for the time-out row and kept to the end of the test. It has to be in place
        // before the page opens and sends its read.
        std::optional<ScopedTimeLimitCut> divisor;
        if (unanswered) {
            divisor.emplace("GET", kEmployeesApiPath);
        }
        FakeServer::Response reply = FakeServer::Response::json(body);
        // A held reply is never released in this test, so the read can end only by running into
        // its time limit.
        reply.held = unanswered;
        scene.server.on("GET", kEmployeesApiPath, reply);
        scene.open(4);
        QCOMPARE(shownTexts(scene.page, QStringLiteral("loadError")), QStringList{appText(error)});
        // One request in all cases: a failed read is shown and not tried again by itself.
        QCOMPARE(scene.server.requestsTo(kEmployeesApiPath).size(), 1);
        // No save or other action is offered on an account that could not be read, as the form
        // would hold none of its data.
        QVERIFY(scene.actionButtons().isEmpty());
    }

    void ownAccountCannotBeDeactivated()
    {
        EditScene scene;
        // The reply says id 1 and names the user as the text "4", and the page was opened for 4.
        // It has to recognise the user's own account, so it goes by the id it was opened with and
        // accepts a number given as text.
        scene.answer(detailReply(R"(,"id":1)", R"(,"current_user_id":"4")"));
        scene.open(4);
        QCOMPARE(shownNamed(scene.page, QStringLiteral("cannotDeactivateSelf")).size(), 1);
        QVERIFY(!scene.button("deactivate_employee") && !scene.button("delete_employee"));
    }

    void withoutTheUsersIdEveryAccountOffersItsStateButtons()
    {
        EditScene other;
        // The empty second argument leaves current_user_id out of the reply. The page then cannot
        // tell whose account it is, and offers the state buttons as for somebody else's.
        other.answer(detailReply(R"(,"is_active":false,"qr_status":"revoked")", ""));
        other.open(4);
        // A revoked QR can be issued again but neither viewed nor printed. An inactive account can
        // be activated or deleted, and deletion is offered in this state, not for the active
        // account above.
        QCOMPARE(other.actionButtons(),
                 (QStringList{"saveButton", "reset_passwordButton", "regenerate_login_qrButton",
                              "activate_employeeButton", "delete_employeeButton"}));
    }

    void deletingAsksThenCloses()
    {
        EditScene scene;
        scene.answer(
            detailReply(R"(,"is_active":false)"),
            {{"delete_employee", FakeServer::Response::json(R"({"success":true,"message_key":"employee_deleted"})")}});
        scene.open(4);
        scene.button("delete_employee")->click();
        // Answering no comes first: the page must become idle with nothing posted and still offer
        // the button, which is then pressed a second time.
        QVERIFY(answerConfirmDialog(false));
        QVERIFY(scene.idle());
        QVERIFY(scene.posts().isEmpty());
        scene.button("delete_employee")->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.navigator.depth(), 1);
        QCOMPARE(scene.posts().first().body, QByteArray(R"({"action":"delete_employee","employee_id":4})"));
    }

    // A write whose answer was lost may have been applied: its failure shows, the account's
    // state is read again once while what is typed stays, the write is not sent again, and going
    // back tells the list to read again. A refusal shows its own text and reads nothing.
    void aLostAnswerReadsTheAccountAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<bool>("lost");
        // Each entry holds the button's key, the action it posts and whether a question comes
        // first. Button and action often differ: save posts "update" and activate_employee posts
        // "toggle_active".
        const QList<std::tuple<const char*, const char*, bool>> writes{{"save", "update", false},
                                                                       {"reset_password", "reset_password", false},
                                                                       {"activate_employee", "toggle_active", true},
                                                                       {"delete_employee", "delete_employee", true},
                                                                       {"regenerate_login_qr", "generate_qr", true},
                                                                       {"revoke_login_qr", "revoke_qr", true}};
        for (const auto& [button, action, confirm] : writes) {
            // Each of the six writes gets one refused row and then one row for every kind of lost
            // answer.
            QTest::addRow("%s refused", action)
                << button << action << confirm
                << FakeServer::Response::json(R"({"success":false,"message_key":"employees_no_permission"})") << false;
            for (const auto& [name, answer] : lostAnswers()) {
                QTest::addRow("%s %s", action, name) << button << action << confirm << answer << true;
            }
        }
    }
    void aLostAnswerReadsTheAccountAgain()
    {
        QFETCH(QString, button);
        QFETCH(QString, action);
        QFETCH(bool, confirm);
        QFETCH(FakeServer::Response, answer);
        QFETCH(bool, lost);
        EditScene scene;
        // The server applied the write: from then on it reads an active account with a revoked code.
        bool written = false;
        // Any POST changes what later reads return, in the refused rows as well. A refusal
        // followed by a needless second read would therefore show an active account and fail the
        // button checks below.
        scene.server.on("", kEmployeesApiPath, [&written, answer](const FakeServer::Request& request) {
            if (request.method == "POST") {
                written = true;
                return answer;
            }
            return FakeServer::Response::json(written ? detailReply(R"(,"qr_status":"revoked")")
                                                      : detailReply(R"(,"is_active":false,"qr_status":"created")"));
        });
        // The task is kept unawaited while the screen is used; it completes when the back button
        // pops the page at the end.
        auto popped = scene.pushForResult(false);
        QVERIFY(scene.loaded());
        QCoreApplication::processEvents();
        scene.field("employee_name_field")->setText(QStringLiteral("新名字"));
        scene.field("employee_new_password_field")->setText(QStringLiteral("secret9"));
        // Makes sure the button is there before it is pressed, as button() gives null for one that
        // is not shown.
        QVERIFY(scene.button(qPrintable(button)));
        scene.button(qPrintable(button))->click();
        if (confirm) {
            QVERIFY(answerConfirmDialog(true));
        }
        // The page is idle before the click has taken effect as well, so the arrival of the write
        // is awaited first and the end of the work after it.
        QVERIFY(QTest::qWaitFor([&] { return !scene.posts().isEmpty(); }, 5000));
        QVERIFY(scene.idle());
        QTRY_COMPARE(scene.snack(), lost ? appText("system_connection_failed") : appText("employees_no_permission"));
        QTest::qWait(100); // no second write and no further read follow
        QCOMPARE(scene.posts().size(), 1);
        QCOMPARE(QString::fromStdString(Json::parse(scene.posts().first().body.toStdString()).value("action", "")),
                 action);
        // One of the requests is the write. The rest are reads: the one on opening, and one more
        // if the answer was lost.
        QCOMPARE(scene.server.requestsTo(kEmployeesApiPath).size() - 1, lost ? 2 : 1);
        QCOMPARE(scene.navigator.topPage(), scene.page);
        // The state shown is the server's after a lost answer, the old one after a refusal.
        QCOMPARE(scene.button("deactivate_employee") != nullptr, lost);
        QCOMPARE(scene.button("activate_employee") != nullptr, !lost);
        // The second read has to renew the account's state without writing over what was typed but
        // not saved.
        QCOMPARE(scene.field("employee_name_field")->text(), QStringLiteral("新名字"));
        QCOMPARE(scene.field("employee_new_password_field")->text(), QStringLiteral("secret9"));
        if (lost && action == QLatin1String("toggle_active")) {
            saveScreenshot(scene.navigator, QStringLiteral("employee_edit_lost_answer.png"));
        }
        scene.page->findChild<QPushButton*>(QStringLiteral("footerBackButton"))->click();
        // True tells the opener to read its list again. After a lost answer the write may have
        // taken effect, so the value is true; after a refusal nothing changed and it is false.
        QCOMPARE(awaitTask(std::move(popped)), QVariant(lost));
    }

    // A write that succeeds while the screen stays (the account activated) tells the list, which
    // shows the account's state, to read again.
    void aWriteThatSucceedsTellsTheListToReadAgain()
    {
        EditScene scene;
        // Even after the write the detail still reads as inactive, so the true handed back at the
        // end rests on the write's success and not on a change seen in a read.
        scene.server.on("", kEmployeesApiPath, [](const FakeServer::Request& request) {
            if (request.method == "POST") {
                return FakeServer::Response::json(R"({"success":true,"message_key":"employee_status_updated"})");
            }
            return FakeServer::Response::json(detailReply(R"(,"is_active":false)"));
        });
        auto popped = scene.pushForResult(false);
        QVERIFY(scene.loaded());
        QCoreApplication::processEvents();
        scene.button("activate_employee")->click();
        QVERIFY(answerConfirmDialog(true));
        QVERIFY(QTest::qWaitFor([&] { return !scene.posts().isEmpty(); }, 5000));
        QVERIFY(scene.idle());
        // Activating leaves the screen open, unlike a save or a deletion, so the result is not
        // handed back until the user goes back.
        QCOMPARE(scene.navigator.topPage(), scene.page);
        scene.page->findChild<QPushButton*>(QStringLiteral("footerBackButton"))->click();
        QCOMPARE(awaitTask(std::move(popped)), QVariant(true));
    }

    // The permissions save shares the account screen's writes: a lost answer shows its failure,
    // reads nothing, keeps the ticks and tells the list to read again; a refusal shows its text.
    void aLostPermissionsSaveKeepsTheTicks_data()
    {
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<bool>("lost");
        QTest::newRow("refused") << FakeServer::Response::json(
            R"({"success":false,"message_key":"employees_no_permission"})", 403)
                                 << false;
        for (const auto& [name, answer] : lostAnswers()) {
            QTest::addRow("%s", name) << answer << true;
        }
    }
    void aLostPermissionsSaveKeepsTheTicks()
    {
        QFETCH(FakeServer::Response, answer);
        QFETCH(bool, lost);
        EditScene scene;
        // The account starts with module_erp alone, so the click on scan_job below ticks it, and a
        // read that replaced the ticks would clear it again.
        scene.answer(detailReply(R"(,"permissions":["module_erp"])"), {{"update_permissions", answer}});
        auto popped = scene.pushForResult(true);
        QVERIFY(scene.loaded());
        auto* tree = scene.page->findChild<PermissionTreeView*>();
        tree->tile(QStringLiteral("scan_job"))->click();
        QPushButton* save = scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"));
        save->click();
        QVERIFY(QTest::qWaitFor([&] { return !scene.posts().isEmpty(); }, 5000));
        QVERIFY(scene.idle());
        QTRY_COMPARE(scene.snack(), lost ? appText("system_connection_failed") : appText("employees_no_permission"));
        QTest::qWait(100); // no second write and no further read follow
        // The read on opening and the one write. In contrast to the account screen, a lost answer
        // here leads to no second read, since that would bring back the old ticks.
        QCOMPARE(scene.server.requestsTo(kEmployeesApiPath).size(), 2);
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QVERIFY(tree->tile(QStringLiteral("scan_job"))->isChecked());
        // The user can send the same choice again without ticking anything anew.
        QVERIFY(save->isEnabled());
        scene.page->findChild<QPushButton*>(QStringLiteral("footerBackButton"))->click();
        QCOMPARE(awaitTask(std::move(popped)), QVariant(lost));
    }

    void qrFailuresAddAPlainCode_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // The blanks around the code are trimmed, and what is left, lower-case letters and
        // underscores, is added to the message in full-width brackets.
        QTest::newRow("snake case code") << QByteArray(
            R"({"success":false,"message_key":"qr_generate_failed","error_code":" qr_inactive_account "})")
                                         << "qr_generate_failed（qr_inactive_account）";
        // Without a message key the general failure text is shown. A code with capitals, or with a
        // blank inside as in the next row, is left out, so no brackets follow.
        QTest::newRow("capitals dropped")
            << QByteArray(R"({"success":false,"error_code":"QR_INACTIVE"})") << "employee_update_failed";
        QTest::newRow("blank dropped") << QByteArray(R"({"success":false,"error_code":"a b"})")
                                       << "employee_update_failed";
    }
    void qrFailuresAddAPlainCode()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        EditScene scene;
        scene.answer(detailReply(R"(,"qr_status":"none")"), {{"generate_qr", FakeServer::Response::json(reply, 409)}});
        scene.open(4);
        scene.button("generate_login_qr")->click();
        QVERIFY(scene.idle());
        // The expected message is split at the bracket: the part before it is a text key, here
        // "qr_generate_failed" with 18 characters, and mid(18) gives the bracketed code, which is
        // added unchanged. Without a bracket the whole is the key and the rest is empty.
        const QString key = message.section(QStringLiteral("（"), 0, 0);
        QCOMPARE(scene.snack(), appText(key) + message.mid(key.size()));
    }

    void issuingShowsTheQrAndKeepsNoPayload()
    {
        EditScene scene;
        const QByteArray payload = "TOVRAQR1:" + QByteArray(43, 'a');
        scene.answer(detailReply(R"(,"qr_status":"none")"),
                     {{"generate_qr",
                       FakeServer::Response::json(QByteArray("{\"success\":true,\"qr_payload\":\"") + payload + "\"}")},
                      {"revoke_qr", FakeServer::Response::json(R"({"success":true,"message_key":"qr_revoked"})")}});
        scene.open(4);
        scene.button("generate_login_qr")->click();
        QDialog* dialog = visibleDialog(scene.page, "employeeQrDialog");
        QVERIFY(dialog);
        // The box for the code has a fixed size of 220 by 220.
        QCOMPARE(dialog->findChild<QWidget*>(QStringLiteral("employeeQrBox"))->size(), QSize(220, 220));
        dialog->reject();
        QVERIFY(scene.idle());
        // The account was read with the status "none", and the issuing reply carries no status, so
        // the page itself has to move on to "created".
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("qrStatusLine")),
                     QStringList{appText("qr_login_management") + "：" + appText("qr_created")});
        // Revoking asks first and falls back to "revoked".
        scene.button("revoke_login_qr")->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("qrStatusLine")),
                     QStringList{appText("qr_login_management") + "：" + appText("qr_revoked")});
        QVERIFY(scene.idle());
        // Once revoked, the button for issuing is the one that regenerates, not the one for a
        // first QR.
        QVERIFY(scene.button("regenerate_login_qr"));
        QCOMPARE(scene.snack(), appText("qr_revoked"));
        // Goes through every object under the page and looks at its text property, which covers
        // labels, buttons and input fields alike. An object without that property gives an empty
        // text and passes. The payload is to be seen in the dialog and must not stay behind on the
        // page.
        for (QObject* child : scene.page->findChildren<QObject*>()) {
            QVERIFY(!child->property("text").toString().contains(QString::fromLatin1(payload)));
        }
    }

    void viewingAnEmptyPayloadOpensNothing()
    {
        EditScene scene;
        // The reply reports success, but there is nothing to draw without a payload, so the page
        // has to treat it as a failed view.
        scene.answer(detailReply(R"(,"qr_status":"created")"),
                     {{"view_qr", FakeServer::Response::json(R"({"success":true,"qr_payload":""})")}});
        scene.open(4);
        scene.button("view_login_qr")->click();
        QVERIFY(scene.idle());
        QTRY_COMPARE(scene.snack(), appText("qr_view_failed"));
        QVERIFY(!visibleDialog(scene.page, "employeeQrDialog"));
    }

    void printingHandsTheTrimmedFieldsToTheBadgePrinter()
    {
        EditScene scene;
        scene.answer(detailReply(R"(,"qr_status":"created")"),
                     {{"view_qr", FakeServer::Response::json(R"({"success":true,"qr_payload":"TOVRAQR1:x"})")}});
        scene.open(4);
        // These texts are typed and not saved. The job title differs from the one that was read,
        // so the label below shows that the printer gets what stands in the form, trimmed.
        scene.field("employee_name_field")->setText(QStringLiteral("  阿明  "));
        scene.field("employee_job_title_field")->setText(QStringLiteral("  班長  "));
        QPushButton* print = scene.button("print_login_qr");
        print->click();
        // The second press comes while the first is still at work and must neither fetch the
        // payload again nor print another label.
        print->click();
        QVERIFY(scene.idle());
        QCOMPARE(scene.posts().size(), 1);
        QCOMPARE(scene.printed.size(), 1);
        QCOMPARE(scene.printed.first().name, QStringLiteral("阿明"));
        QCOMPARE(scene.printed.first().account, QStringLiteral("W001"));
        QCOMPARE(scene.printed.first().organization, QStringLiteral("Tovra"));
        QCOMPARE(scene.printed.first().jobTitle, QStringLiteral("班長"));
        QCOMPARE(scene.printed.first().payload, QStringLiteral("TOVRAQR1:x"));
    }

    void permissionsAreTickedOneByOneAndSavedWithTheAlias()
    {
        EditScene scene;
        scene.answer(detailReply(R"(,"permissions":["module_admin","edit_ng_quantity","start_batch"])", ""));
        scene.open(4, true);
        auto* tree = scene.page->findChild<PermissionTreeView*>();
        QVERIFY(tree);
        // The account holds module_admin itself and not this right. The tree shows the module as
        // the single rights it stands for, though not machine_occupancy_manage.
        QVERIFY(tree->tile(QStringLiteral("admin_system_info"))->isChecked());
        QVERIFY(!tree->tile(QStringLiteral("machine_occupancy_manage"))->isChecked());
        // Ticking a module ticks that one tile and none of the rights under it, as scan_job shows.
        tree->tile(QStringLiteral("module_erp"))->click();
        QVERIFY(!tree->tile(QStringLiteral("scan_job"))->isChecked());
        // Here the click takes the module's own tick away, and the rights it stood for stay
        // ticked.
        tree->tile(QStringLiteral("module_admin"))->click();
        QVERIFY(tree->tile(QStringLiteral("admin_employees"))->isChecked());
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(scene.navigator.depth(), 1);
        QCOMPARE(bodyKeys(scene.posts().first().body), (QStringList{"action", "employee_id", "permissions"}));
        // The keys that were read come first, without module_admin. The administration rights it
        // stood for are written out singly, then module_erp from the click, and edit_production_ng
        // last, the alias that goes with edit_ng_quantity. Parsing and dumping the expected list
        // removes its line breaks, so that just the content and the order are compared.
        QCOMPARE(jsonText(Json::parse(scene.posts().first().body.toStdString()), "permissions"),
                 QString::fromStdString(
                     Json::parse(R"(["edit_ng_quantity","start_batch","admin_employees","admin_permissions",
                     "admin_language","admin_machines","admin_ng_reasons","admin_system_info","module_erp",
                     "edit_production_ng"])")
                         .dump()));
    }

    // Ticks made quickly one after another are each the user's own: every one of them is saved.
    void quickTicksAreAllSaved_data()
    {
        QTest::addColumn<int>("gap"); // ms from one press to the next
        for (const int gap : {150, 200, 250}) {
            QTest::addRow("%d ms apart", gap) << gap;
        }
    }
    void quickTicksAreAllSaved()
    {
        QFETCH(int, gap);
        EditScene scene;
        scene.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.navigator));
        scene.answer(detailReply(R"(,"permissions":["module_erp","scan_job","search_job"])"));
        scene.open(4, true);
        auto* tree = scene.page->findChild<PermissionTreeView*>();
        QVERIFY(tree);
        // None of these six is in the account's rights, so a click ticks them; the two below are,
        // so a click clears them. A click lost or counted twice leaves its tile in the wrong
        // state.
        const QStringList ticked{"view_records", "create_job",         "photo_job",
                                 "edit_batch",   "temp_close_process", "force_close_job"};
        const QStringList unticked{"scan_job", "search_job"};
        // The work-order rights in view, as the user scrolls to them.
        QScrollArea* area = scrollAreaAround(tree);
        // Puts the first of these tiles 20 pixels below the upper edge. Its position is taken
        // relative to the area's content widget, which is what the scroll bar counts in.
        area->verticalScrollBar()->setValue(tree->tile(unticked.first())->mapTo(area->widget(), QPoint()).y() - 20);

        TimedMouse mouse;
        int at = 0;
        for (const QString& key : ticked + unticked) {
            const QPoint aim = tickAim(tree->tile(key));
            // Confirms that the tile itself lies under the point: one that is scrolled out of view
            // or covered would let the click land elsewhere and fail for the wrong reason.
            QCOMPARE(QApplication::widgetAt(aim), tree->tile(key));
            mouse.click(aim, at);
            // Moments count from the first press, so with a gap of 150 the eight presses come at
            // 0, 150 and so on up to 1050 ms.
            at += gap;
        }
        for (const QString& key : ticked + unticked) {
            QVERIFY2(tree->tile(key)->isChecked() == ticked.contains(key), qPrintable(key));
        }
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(scene.posts().size(), 1);

        const Json saved = Json::parse(scene.posts().first().body.toStdString())["permissions"];
        QStringList keys;
        for (const Json& key : saved) {
            keys << QString::fromStdString(key.get<std::string>());
        }
        // Both lists are sorted, because the question is which keys are saved and not in what
        // order.
        keys.sort();
        // module_erp was held from the start and never clicked, so it is saved along with the six
        // new ones, seven keys in all.
        QStringList expected = QStringList{"module_erp"} + ticked;
        expected.sort();
        QCOMPARE(keys, expected);
    }

    void theLastOwnAdministrationKeyStaysTicked()
    {
        EditScene scene;
        // The current user is 4, the account being opened, so the user is about to take away
        // rights of their own.
        scene.answer(detailReply(R"(,"permissions":["admin_employees","admin_machines"])", R"(,"current_user_id":4)"));
        scene.open(4, true, QStringLiteral("office"), {QStringLiteral("manage_permissions")});
        auto* tree = scene.page->findChild<PermissionTreeView*>();
        // The first of the two administration keys can be cleared because the other is still
        // there. Clearing the second would leave the user with none, so that click has to leave
        // the tick where it is.
        tree->tile(QStringLiteral("admin_machines"))->click();
        QVERIFY(!tree->tile(QStringLiteral("admin_machines"))->isChecked());
        tree->tile(QStringLiteral("admin_employees"))->click();
        QVERIFY(tree->tile(QStringLiteral("admin_employees"))->isChecked());
    }

    void withoutTheRightThereIsNoTreeNorSave()
    {
        EditScene scene;
        scene.answer(detailReply(R"(,"permissions":[])"));
        // The role ends in a blank and so is not taken as "admin", and admin_employees does not
        // include the right to edit permissions. Either of them being accepted would bring up the
        // tree.
        scene.open(4, true, QStringLiteral("admin "), {QStringLiteral("admin_employees")});
        QVERIFY(!scene.page->findChild<PermissionTreeView*>());
        QVERIFY(!scene.page->findChild<QPushButton*>(QStringLiteral("saveButton")));
        QVERIFY(shownTexts(scene.page, QString()).contains(appText("cannot_edit_role_permissions")));
    }

    // Each screen loads the texts it shows: opened alone, with the texts of its own list and no
    // others, none of its texts is a key or a built-in text.
    void eachScreenLoadsTheTextsItShows_data()
    {
        QTest::addColumn<bool>("permissionsScreen");
        QTest::addColumn<long long>("employeeId");
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QString>("role");
        // Written out because detailReply() describes a worker, and this row needs an
        // administrator's account. It names no current user either.
        const QByteArray admin = R"({"status":"ok","success":true,"employee":{"employee_name":"阿明",)"
                                 R"("employee_code":"W001","role":"admin","is_active":true,"permissions":[]}})";
        const QByteArray refused = R"({"success":false,"message_key":"employees_no_permission"})";
        const QByteArray unreadable = R"({"status":"ok","success":true,"employee":[1]})";
        // With id 0 no account is read, so the empty detail is never used.
        QTest::newRow("account, creating") << false << 0LL << QByteArray() << "admin";
        QTest::newRow("account, QR created") << false << 4LL << detailReply(R"(,"qr_status":"created")") << "admin";
        QTest::newRow("account, inactive, QR revoked")
            << false << 4LL << detailReply(R"(,"is_active":false,"qr_status":"revoked")") << "admin";
        QTest::newRow("account, one's own") << false << 4LL << detailReply("", R"(,"current_user_id":4)") << "admin";
        QTest::newRow("account, read refused") << false << 4LL << refused << "admin";
        QTest::newRow("account, read failed") << false << 4LL << unreadable << "admin";
        QTest::newRow("permissions, the tree")
            << true << 4LL << detailReply(R"(,"permissions":["module_erp","scan_job"])") << "admin";
        QTest::newRow("permissions, an administrator's") << true << 4LL << admin << "admin";
        QTest::newRow("permissions, without the right")
            << true << 4LL << detailReply(R"(,"permissions":[])") << "office";
        QTest::newRow("permissions, read refused") << true << 4LL << refused << "admin";
        QTest::newRow("permissions, read failed") << true << 4LL << unreadable << "admin";
    }
    void eachScreenLoadsTheTextsItShows()
    {
        QFETCH(bool, permissionsScreen);
        QFETCH(long long, employeeId);
        QFETCH(QByteArray, detail);
        QFETCH(QString, role);
        EditScene scene;
        // Registered before the page opens, so that the texts it asks for on loading are already
        // answered in the marked form.
        scene.server.on("", kLanguageApiPath, keysAsTexts);
        scene.answer(detail);
        scene.open(employeeId, permissionsScreen, role);
        // Without this an empty page would pass, since no text shown means none reported.
        QVERIFY(!shownTexts(scene.page, QString()).isEmpty());
        // The name and the code come from the account and not from the language texts, so they are
        // taken out before letters are looked for.
        const QStringList notLoaded =
            textsOfKeysNotLoaded(scene.page, {QStringLiteral("阿明"), QStringLiteral("W001")});
        QVERIFY2(notLoaded.isEmpty(), qPrintable(notLoaded.join(QLatin1Char('\n'))));
    }

    // A wheel notch over the role or language row scrolls the form and chooses nothing, so the
    // save sends what the user chose. The notch goes the way the row would have changed.
    void wheelOverTheRoleAndLanguageRowsScrollsTheForm_data()
    {
        QTest::addColumn<long long>("employeeId");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("notches");
        QTest::addColumn<QByteArray>("sent");
        // The last column is what the save has to contain if the wheel chose nothing: the role
        // that was read, and in the next row the language a new form starts with.
        QTest::newRow("role, editing") << 4LL << "employeeRoleChoice" << 1 << QByteArray(R"("role":"worker")");
        QTest::newRow("initial language, creating")
            << 0LL << "employeeLanguageChoice" << -1 << QByteArray(R"("language":"zh-TW")");
    }
    void wheelOverTheRoleAndLanguageRowsScrollsTheForm()
    {
        QFETCH(long long, employeeId);
        QFETCH(QString, row);
        QFETCH(int, notches);
        QFETCH(QByteArray, sent);
        EditScene scene;
        // Made low enough for the form not to fit, as the wheel can be seen to scroll just where
        // there is something to scroll.
        scene.navigator.resize(700, 300);
        scene.answer(detailReply(R"(,"qr_status":"created")"));
        scene.open(employeeId);
        auto* choice = scene.page->findChild<QComboBox*>(row);
        QScrollArea* form = scrollAreaAround(choice);
        QTRY_VERIFY(form->verticalScrollBar()->maximum() > 0);
        form->ensureWidgetVisible(choice);
        const QString chosen = choice->currentText();
        // Read after the row was brought into view, since that step may scroll the form by itself.
        const int scrolled = form->verticalScrollBar()->value();

        turnWheelAt(choice->mapToGlobal(choice->rect().center()), notches);

        QCOMPARE(choice->currentText(), chosen);
        // Checks both halves of the rule together with the line above: the choice stays, and the
        // notch is not swallowed but moves the form.
        QVERIFY(form->verticalScrollBar()->value() != scrolled);
        scene.field("employee_code_field")->setText(QStringLiteral("W001"));
        scene.field("employee_password_field")->setText(QStringLiteral("secret1"));
        scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(scene.posts().size(), 1);
        QVERIFY(scene.posts().first().body.contains(sent));
    }

    // A double click on save acts once, where it was aimed: the form keeps its place while the
    // save runs (it once scrolled to its bottom and put the QR buttons under the second click),
    // and the second click does not reach what the page shows after the answer.
    void doubleClickOnSaveActsOnlyOnSave_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved, the page closes") << true;
        QTest::newRow("refused, the page stays") << false;
    }
    void doubleClickOnSaveActsOnlyOnSave()
    {
        QFETCH(bool, saved);
        EditScene scene;
        // In so low a window the form has to scroll, which is what makes a shift of its contents
        // under the mouse possible.
        scene.navigator.resize(700, 420);
        scene.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.navigator));
        const QByteArray update =
            saved ? R"({"success":true})" : R"({"success":false,"message_key":"employee_update_failed"})";
        scene.answer(detailReply(R"(,"qr_status":"created")"),
                     {{"update", FakeServer::Response::json(update)},
                      {"view_qr", FakeServer::Response::json(R"({"success":true,"qr_payload":"TOVRAQR1:x"})")}});
        scene.open(4);
        auto* save = scene.page->findChild<QPushButton*>(QStringLiteral("saveButton"));
        QScrollArea* form = scrollAreaAround(save);
        QTRY_VERIFY(form->verticalScrollBar()->maximum() > 0);
        // Done before the scroll position and the aim are read, as both depend on it.
        form->ensureWidgetVisible(save);
        const int scrolled = form->verticalScrollBar()->value();
        // Worked out once and used for both clicks: the second has to fall on the same spot of the
        // screen whatever is there by then. The button cannot be asked again later, since it may
        // have gone with the page.
        const QPoint at = save->mapToGlobal(save->rect().center());

        TimedMouse mouse;
        if (!saved) {
            saveScreenshot(scene.navigator, QStringLiteral("employee_edit_before_save_700x420.png"));
        }
        mouse.click(at, 0);
        if (!saved) {
            saveScreenshot(scene.navigator, QStringLiteral("employee_edit_saving_700x420.png"));
        }
        // Checked right after the press, while the save may still be running: disabling the form
        // must not make it scroll.
        QCOMPARE(form->verticalScrollBar()->value(), scrolled);
        QTRY_COMPARE(scene.posts().size(), 1);
        // The second click is held back until the answer has been dealt with, so it meets what the
        // page shows afterwards: the page beneath, or the form that stayed.
        if (saved) {
            QTRY_COMPARE(scene.navigator.depth(), 1);
        } else {
            QVERIFY(scene.idle());
            QCOMPARE(form->verticalScrollBar()->value(), scrolled);
        }
        mouse.click(at, 150);
        QTest::qWait(50); // the second click sends nothing
        // A request the click sent would be on its way by now: let it land first.
        ServerScene::settleRequests();

        // view_qr is what a click on a QR button moved under the mouse would have sent.
        for (const FakeServer::Request& post : scene.posts()) {
            QVERIFY(!post.body.contains("view_qr"));
        }
        QCOMPARE(scene.navigator.depth(), saved ? 1 : 2);
        // Where the page has closed, one write is all there may be. Where it stayed, the check
        // above is limited to the QR action.
        if (saved) {
            QCOMPARE(scene.posts().size(), 1);
        }
    }
};

TOVRA_TEST(EmployeeEditPageTest)
#include "employee_edit_page_test.moc"

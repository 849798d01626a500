/*
 * Drives the home screen as a user does, by typing, clicking and scanning, and checks four things
 * after each sign-in, restore or sign-out: the screen, the session, the stored login and the
 * requests the server got. Answers and stored entries that the start itself uses must be set
 * before _startReachable(), since a connected start reads the store and may restore a login at
 * once; entries meant only for a later step go in after it. Replies marked as held freeze a
 * request midway, so the state in between can be checked before releaseHeld() lets it finish.
 */
#include "core/net/expired_time_limit.h"
#include "home_scene.h"

#include "core/auth/login_persist_store.h"
#include "core/auth/sign_in_requests.h"
#include "core/net/json_read.h"
#include "support/test_registry.h"
#include "support_ui/window_input.h"
#include "ui/toolkit/elided_button.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

namespace {

const QString kLoginPath = QStringLiteral("/api/login_api.php");
// Restore and sign-out share this path; the "action" in the body tells them apart.
const QString kSessionPath = QStringLiteral("/api/session_api.php");
const QString kQrLoginPath = QStringLiteral("/api/qr_login_api.php");
// The two entries of a remembered login. The token leads to a restore at start; the account alone
// just fills the form.
const QString kTokenKey = QStringLiteral("tovra_app_persist_token");
const QString kAccountKey = QStringLiteral("tovra_app_persist_account");
// The prefix and 43 filler characters, typed in whole by the scanner test and expected whole in
// the request.
const QString kSignInBadge = QStringLiteral("TOVRAQR1:") + QString(43, QLatin1Char('b'));

const QByteArray kAdminUser =
    R"({"name":"陳志明","code":"A001","role":"admin","permissions":["module_erp"],"language":"zh-TW"})";

// The extra part goes inside the outer object behind the user, so it must start with a comma:
// ,"persist_token":"T9" gives {"status":"ok","user":{...},"persist_token":"T9"}. An empty cookie
// adds no header at all, which differs from a header with an empty value.
FakeServer::Response signedIn(const QByteArray& user, const QByteArray& setCookie, const QByteArray& extra = {})
{
    FakeServer::Response response = FakeServer::Response::json(R"({"status":"ok","user":)" + user + extra + "}");
    if (!setCookie.isEmpty()) {
        response.headers.append({QByteArrayLiteral("set-cookie"), setCookie});
    }
    return response;
}

} // namespace

class HomePageSignInTest : public QObject {
    Q_OBJECT

private:
    // Made anew for each data row, so stored entries, server replies and the session do not carry
    // over.
    std::unique_ptr<HomeScene> _scene;

    HomeScene& scene() { return *_scene; }

    // Returns once the status line says connected. A restore may then still be running, so tests
    // with a stored token wait for its result themselves.
    void _startReachable()
    {
        scene().healthy();
        scene().start();
        QTRY_COMPARE_WITH_TIMEOUT(scene().status(), HomeScene::kConnected, 10000);
    }

    // Types into the password form and presses the sign-in button, as a user does.
    void _typeAndSignIn(const QString& account, const QString& password, bool remember)
    {
        // After a failed restore the form is open already; then the button is left alone.
        if (!scene().shown("passwordForm")) {
            QTest::mouseClick(scene().find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        }
        QTest::keyClicks(scene().find<QLineEdit>("accountField"), account);
        QTest::keyClicks(scene().find<QLineEdit>("passwordField"), password);
        // A click toggles the box, so it is pressed only when its state differs from the wanted
        // one.
        if (scene().find<QCheckBox>("rememberLoginBox")->isChecked() != remember) {
            _tick(scene().find<QCheckBox>("rememberLoginBox"));
        }
        QTest::mouseClick(scene().find<QPushButton>("loginButton"), Qt::LeftButton);
    }

    // Clicks the box itself; the check box spans the column but only its box and text react.
    static void _tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, box->height() / 2)); }

    void _waitSignedIn()
    {
        // The session is awaited first and the screen after it, because they need not change in
        // the same step.
        QTRY_VERIFY_WITH_TIMEOUT(HomePageProbe::userName(*scene().home()).has_value(), 10000);
        QTRY_VERIFY(scene().shown("signedInArea"));
    }

    // The mirror of _waitSignedIn(): the session must be gone and the signed-out area back.
    void _waitSignedOut()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!HomePageProbe::userName(*scene().home()).has_value(), 10000);
        QTRY_VERIFY(scene().shown("signedOutArea"));
    }

    // Tests compare the dump of the parsed body, so spacing in what the app sent does not matter.
    static Json bodyOf(const FakeServer::Request& request) { return Json::parse(request.body.toStdString()); }

private slots:
    void init() { _scene = std::make_unique<HomeScene>(); }
    void cleanup() { _scene.reset(); }

    void incompleteInputSendsNothing_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        // Three spaces count as no account, because the account is trimmed before it is used.
        QTest::newRow("blank account") << "   "
                                       << "pw";
        QTest::newRow("empty password") << "E001"
                                        << "";
    }

    void incompleteInputSendsNothing()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        _startReachable();
        _typeAndSignIn(account, password, false);
        QCOMPARE(scene().message(), appText(QStringLiteral("enter_account_password")));
        QCOMPARE(scene().find<QLabel>("homeMessage")->palette().color(QPalette::WindowText), ThemeColor::error);
        // A request would be sent without a visible sign, so the test gives it time to arrive
        // before counting.
        QTest::qWait(100); // nothing is sent
        QVERIFY(scene().server.requestsTo(kLoginPath).isEmpty());
        // No request is running, so the button must not be left locked.
        QVERIFY(scene().find("loginButton")->isEnabled());
    }

    void passwordSignInSendsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("remembered") << true
                                    << QByteArray(R"({"employee_code":"E001","password":" pw ","remember":true})");
        // Without the tick, "remember" is left out of the body instead of being sent as false. In
        // both rows the account arrives trimmed and the password keeps its spaces.
        QTest::newRow("not remembered") << false << QByteArray(R"({"employee_code":"E001","password":" pw "})");
    }

    void passwordSignInSendsWhatWasTyped()
    {
        QFETCH(bool, remember);
        QFETCH(QByteArray, body);
        // An earlier remembered login that an unticked sign-in must forget.
        scene().server.on("POST", kLoginPath, signedIn(kAdminUser, "SID=abc", R"(,"persist_token":" T9 ")"));
        _startReachable();
        // Put in after the start: read during it, this account would fill the form and the typed
        // one would be added behind it.
        scene().store.entries.insert(kAccountKey, QStringLiteral("OLD"));

        _typeAndSignIn(QStringLiteral(" E001 "), QStringLiteral(" pw "), remember);
        _waitSignedIn();

        const QList<FakeServer::Request> posts = scene().server.requestsTo(kLoginPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts[0]).dump(), body.toStdString());
        QCOMPARE(posts[0].header("Content-Type"), QByteArray("application/json"));
        // Nobody was signed in before, so there is no cookie to send.
        QVERIFY(!posts[0].hasHeader("Cookie"));
        if (remember) {
            // The server sent the token with spaces around it; it is stored trimmed.
            QCOMPARE(scene().store.entries.value(kTokenKey), QStringLiteral("T9"));
            QCOMPARE(scene().store.entries.value(kAccountKey), QStringLiteral("E001"));
        } else {
            // The reply carries a token here too, so this shows both that it is not kept and that
            // the old account is removed.
            QVERIFY(scene().store.entries.isEmpty());
        }
    }

    // At the first start's window, the password form opens below the banner: it scrolls into
    // view, sign-in button included.
    void otherLoginMethodsBringsTheFormIntoView()
    {
        _startReachable();
        saveScreenshot(*scene().app, QStringLiteral("home_signed_out_1280x720.png"));
        QTest::mouseClick(scene().find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        auto* scroll = scene().find<QScrollArea>("homeScroll");
        // Maps the widget's rectangle to the viewport; contains() holds only when all of it is
        // visible, not just an edge.
        const auto inView = [scroll](QWidget* part) {
            const QRect shown(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
            return scroll->viewport()->rect().contains(shown);
        };
        QTRY_VERIFY(scene().shown("passwordForm"));
        // The scroll follows the opening of the form, so it is awaited. The lowest part is waited
        // for, and the fields above it are then checked at once.
        QTRY_VERIFY(inView(scene().find("loginButton")));
        saveScreenshot(*scene().app, QStringLiteral("home_password_form_opened_1280x720.png"));
        QVERIFY(inView(scene().find("accountField")));
        QVERIFY(inView(scene().find("passwordField")));
    }

    // The form opens and scrolls up under the pointer: the second press of a double click on
    // "other ways" does not land in its password field.
    void aDoubleClickOnOtherLoginMethodsOnlyOpensTheForm()
    {
        _startReachable();
        auto* scroll = scene().find<QScrollArea>("homeScroll");
        repeatedClickOn(scene().find<QPushButton>("otherLoginMethodsButton"), 2,
                        [&] { return scene().shown("passwordForm") && scroll->verticalScrollBar()->value() > 0; });
        QVERIFY(!scene().find("passwordField")->hasFocus());
    }

    void enterInThePasswordFieldSignsInOnce()
    {
        FakeServer::Response slow = signedIn(kAdminUser, "SID=abc", "");
        // Keeps the reply back, so the sign-in is still running when the next Enter comes.
        slow.held = true;
        scene().server.on("POST", kLoginPath, slow);
        _startReachable();
        QTest::mouseClick(scene().find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        QTest::keyClicks(scene().find<QLineEdit>("accountField"), QStringLiteral("E001"));
        QTest::keyClicks(scene().find<QLineEdit>("passwordField"), QStringLiteral("pw"));
        QTest::keyClick(scene().find<QLineEdit>("passwordField"), Qt::Key_Return);
        // A second Enter while the first sign-in runs sends nothing more.
        QTest::keyClick(scene().find<QLineEdit>("passwordField"), Qt::Key_Return);
        // The server now holds one request, so the Enter after this surely falls into a running
        // sign-in; the one before may have come before the request arrived.
        QTRY_COMPARE(scene().server.heldCount(), 1);
        QTest::keyClick(scene().find<QLineEdit>("passwordField"), Qt::Key_Return);
        scene().server.releaseHeld();
        _waitSignedIn();
        // Counted after the release, so a sign-in queued behind the first would show as well.
        QCOMPARE(scene().server.requestsTo(kLoginPath).size(), 1);
    }

    // An empty gateReason means that the overdue monitor has to be running.
    void sessionCookieDecidesTheSignInMessage_data()
    {
        QTest::addColumn<QByteArray>("setCookie");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("gateReason");
        // Only the name and value are kept: "SID=abc; Path=/; HttpOnly" gives "SID=abc".
        QTest::newRow("cookie") << QByteArray("SID=abc; Path=/; HttpOnly") << "SID=abc"
                                << "登入成功：陳志明（管理者）｜Session：OK"
                                << "";
        // A reply without a cookie still signs the user in, but the message ends in NO and the
        // overdue monitor does not start.
        QTest::newRow("no cookie") << QByteArray() << ""
                                   << "登入成功：陳志明（管理者）｜Session：NO"
                                   << "session_cookie_empty";
    }

    void sessionCookieDecidesTheSignInMessage()
    {
        QFETCH(QByteArray, setCookie);
        QFETCH(QString, cookie);
        QFETCH(QString, message);
        QFETCH(QString, gateReason);
        scene().server.on("POST", kLoginPath, signedIn(kAdminUser, setCookie));
        _startReachable();
        _typeAndSignIn(QStringLiteral("A001"), QStringLiteral("admin123"), false);
        _waitSignedIn();

        HomePage& home = *scene().home();
        QCOMPARE(HomePageProbe::cookie(home), cookie);
        QCOMPARE(HomePageProbe::employeeCode(home), std::optional<QString>(QStringLiteral("A001")));
        QCOMPARE(HomePageProbe::permissions(home), QStringList{QStringLiteral("module_erp")});
        QCOMPARE(scene().message(), message);
        QCOMPARE(scene().find<QLabel>("homeMessage")->palette().color(QPalette::WindowText), ThemeColor::success);
        QVERIFY(scene().find("signedInArea")->findChild<QWidget*>(QStringLiteral("homeModuleSections")));
        QVERIFY(!scene().shown("signedOutArea"));

        const ProductionOverdueGateInfo gate = ProductionOverdueMonitor::gateInfo();
        // The gate information is static and outlives a scene, so the event is checked along with
        // the reason.
        QCOMPARE(gate.lastEnsureEvent, QStringLiteral("login_success"));
        QCOMPARE(gate.notStartedReason, gateReason);
        // The monitor exists exactly when no reason against it was given.
        QCOMPARE(ProductionOverdueMonitor::current() != nullptr, gateReason.isEmpty());
        if (!cookie.isEmpty()) {
            scene().snap(QStringLiteral("home_signed_in_by_password.png"));
        }
    }

    void signInLoadsTheUsersLanguage()
    {
        scene().server.on(
            "POST", kLoginPath,
            signedIn(R"({"name":"Nguyễn Văn An","employee_code":"W001","role":"worker","language":"vi"})", "SID=w"));
        _startReachable();
        _typeAndSignIn(QStringLiteral("W001"), QStringLiteral("worker123"), false);
        _waitSignedIn();

        // The start has already asked for texts, so the request that belongs to this sign-in is
        // the last one.
        const Json textsRequest = bodyOf(scene().server.requestsTo(HomeScene::kLanguagePath).last());
        QCOMPARE(textsRequest["language"].get<std::string>(), std::string("vi"));
        QCOMPARE(HomePageProbe::lang(*scene().home()), QStringLiteral("vi"));
        QCOMPARE(HomePageProbe::employeeCode(*scene().home()), std::optional<QString>(QStringLiteral("W001")));
        QCOMPARE(scene().message(), QStringLiteral("Đăng nhập thành công：Nguyễn Văn An（Công nhân）｜Session：OK"));
        // The session has a cookie, but a worker without permissions gets no reminder, so the
        // reason differs from the one for a missing cookie.
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QStringLiteral("no_reminder_permission"));
        scene().snap(QStringLiteral("home_signed_in_vi.png"));
    }

    // The rows follow the order in which a reason is sought: a message key is translated, a plain
    // message is shown as it came, silence gives the general failure, and an unreadable body
    // counts as a connection failure. QtTest calls this before init(), so the expected texts are
    // taken before a scene exists.
    void refusedSignInExplainsWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("message key") << 200
                                     << QByteArray(R"({"status":"error","message_key":"account_inactive_login"})")
                                     << appText(QStringLiteral("account_inactive_login"));
        // The angle brackets must reach the screen as characters and not be taken for markup.
        QTest::newRow("plain message") << 401 << QByteArray(R"({"status":"error","message":"密碼錯誤 <b>"})")
                                       << "密碼錯誤 <b>";
        QTest::newRow("nothing said") << 200 << QByteArray(R"({"status":"error"})")
                                      << appText(QStringLiteral("login_failed"));
        QTest::newRow("not json") << 500 << QByteArray("<html>") << appText(QStringLiteral("login_connection_failed"));
    }

    void refusedSignInExplainsWhy()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        scene().server.on("POST", kLoginPath, FakeServer::Response::json(body, status));
        _startReachable();
        _typeAndSignIn(QStringLiteral("E001"), QStringLiteral("pw"), true);
        QTRY_COMPARE(scene().message(), message);
        // The button may be released a moment after the message appears, hence the wait.
        QTRY_VERIFY(scene().find("loginButton")->isEnabled());
        QVERIFY(!HomePageProbe::userName(*scene().home()));
        // What was typed stays for the next try.
        QCOMPARE(scene().find<QLineEdit>("accountField")->text(), QStringLiteral("E001"));
        // Unlike a sign-out, which empties the fields, a refusal keeps them.
        QCOMPARE(scene().find<QLineEdit>("passwordField")->text(), QStringLiteral("pw"));
        QVERIFY(scene().find<QCheckBox>("rememberLoginBox")->isChecked());
        QCOMPARE(scene().server.requestsTo(kLoginPath).size(), 1);
    }

    // Megabytes of server text once froze the screen for seconds and pushed the sign-in
    // controls off it: the text is cut, and its line above the controls keeps a bounded height.
    void hugeServerTextsKeepTheControlsInPlace_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<QString>("control");
        // Five bytes by 1024 * 1024 make 5 MiB. The spaces let the label wrap the text, which is
        // what makes it grow in height.
        const QByteArray huge = QByteArray("word ").repeated(1024 * 1024);
        QTest::newRow("refusal key") << QByteArray() << "{\"status\":\"error\",\"message_key\":\"" + huge + "\"}"
                                     << QStringLiteral("loginButton");
        // This user signs in successfully, so the widget that must stay below the message is one
        // of the signed-in home.
        QTest::newRow("user name") << "{\"name\":\"" + huge + "\",\"code\":\"A001\",\"role\":\"admin\"}" << QByteArray()
                                   << QStringLiteral("companySystemTitle");
    }

    void hugeServerTextsKeepTheControlsInPlace()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, refusal);
        QFETCH(QString, control);
        // An empty user marks the row that tests a refusal.
        scene().server.on("POST", kLoginPath,
                          user.isEmpty() ? FakeServer::Response::json(refusal) : signedIn(user, "SID=a"));
        _startReachable();
        _typeAndSignIn(QStringLiteral("A001"), QStringLiteral("pw"), false);
        // The limit counts the closing ellipsis too: the cut text is exactly this long and its
        // last character is U+2026.
        QTRY_COMPARE_WITH_TIMEOUT(scene().message().size(), kShownTextLimit, 10000);
        QVERIFY(scene().message().endsWith(QChar(0x2026)));
        // toLatin1() makes a temporary that lives until the end of this statement, so the name is
        // valid just for the call.
        QWidget* widget = scene().find(control.toLatin1().constData());
        QTRY_VERIFY(widget->isVisible());
        // The cut text still wants more lines than the message line gives it.
        auto* message = scene().find<QLabel>("homeMessage");
        const int lines = HomePage::kMessageLines * message->fontMetrics().lineSpacing();
        // Proves that the limit has work to do: if the text fitted by itself, the next check would
        // pass without it.
        QVERIFY(message->heightForWidth(message->width()) > lines);
        QVERIFY2(message->height() <= lines, qPrintable(QString::number(message->height())));
        const int messageBottom = message->mapTo(scene().home(), QPoint(0, message->height())).y();
        // Both positions are mapped to the home page, as the two widgets may have different
        // parents.
        QVERIFY(widget->mapTo(scene().home(), QPoint(0, 0)).y() > messageBottom);
    }

    void rememberedLoginSignsInAtStart()
    {
        // The spaces must be gone from the request, which sends "T".
        scene().store.entries.insert(kTokenKey, QStringLiteral(" T "));
        scene().store.entries.insert(kAccountKey, QStringLiteral("A001"));
        scene().server.on("POST", kSessionPath, signedIn(kAdminUser, "SID=r; path=/", R"(,"persist_token":"T2")"));
        _startReachable();
        _waitSignedIn();

        const QList<FakeServer::Request> restores = scene().server.requestsTo(kSessionPath);
        // No button was pressed, so this one request comes from the start alone.
        QCOMPARE(restores.size(), 1);
        QCOMPARE(bodyOf(restores[0]).dump(), std::string(R"({"action":"restore","persist_token":"T"})"));
        QVERIFY(!restores[0].hasHeader("Cookie"));
        QCOMPARE(HomePageProbe::cookie(*scene().home()), QStringLiteral("SID=r"));
        QCOMPARE(scene().message(), QStringLiteral("登入成功：陳志明（管理者）｜Session：OK"));
        // The server answered with a new token, and it replaces the old one; otherwise the next
        // start would send a token already used.
        QCOMPARE(scene().store.entries.value(kTokenKey), QStringLiteral("T2"));
        QCOMPARE(scene().store.entries.value(kAccountKey), QStringLiteral("A001"));
        QVERIFY(!scene().shown("restoringRow"));
        QCOMPARE(scene().status(), HomeScene::kConnected);
    }

    // A key in the refusal decides the message; without one, or with no answer at all, the text
    // about an expired session is shown.
    void failedRestoreOpensThePasswordForm_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::newRow("refused with key")
            << "reply" << QByteArray(R"({"status":"error","message_key":"expired_qr_login"})") << "expired_qr_login";
        QTest::newRow("refused") << "reply" << QByteArray(R"({"status":"error"})") << "session_expired_login";
        QTest::newRow("dropped") << "drop" << QByteArray() << "session_expired_login";
    }

    void failedRestoreOpensThePasswordForm()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        scene().store.entries.insert(kTokenKey, QStringLiteral("T"));
        scene().store.entries.insert(kAccountKey, QStringLiteral("A001"));
        FakeServer::Response response = FakeServer::Response::json(body);
        // Set from the row; the body is empty there, as no reply is delivered.
        response.drop = answer == QLatin1String("drop");
        // Holds the restore so that the screen can be checked while it runs.
        response.held = true;
        scene().server.on("POST", kSessionPath, response);
        _startReachable();

        QTRY_COMPARE(scene().server.heldCount(), 1);
        QTRY_VERIFY(scene().shown("restoringRow"));
        QCOMPARE(scene().message(), QStringLiteral("正在恢復登入…"));
        // Both ways to sign in are locked during the restore, so a second sign-in cannot run
        // against it.
        QVERIFY(!scene().find("qrLoginButton")->isEnabled());
        QVERIFY(!scene().find("otherLoginMethodsButton")->isEnabled());
        scene().server.releaseHeld();

        QTRY_COMPARE_WITH_TIMEOUT(scene().message(), appText(key), 10000);
        QVERIFY(!HomePageProbe::userName(*scene().home()));
        QVERIFY(scene().shown("passwordForm"));
        QVERIFY(!scene().shown("restoringRow"));
        // The box must not stay ticked for a login that has just been forgotten.
        QVERIFY(!scene().find<QCheckBox>("rememberLoginBox")->isChecked());
        QVERIFY(scene().find("loginButton")->isEnabled());
        // Token and account are both removed, even after a dropped connection, so the next start
        // does not repeat the failed restore.
        QVERIFY(scene().store.entries.isEmpty());
        // A failed restore does not count as a lost connection, not even in the dropped row.
        QCOMPARE(scene().status(), HomeScene::kConnected);
    }

    void unreadableStoreLeavesThePlainSignInForm_data()
    {
        QTest::addColumn<bool>("removalsFail");
        QTest::newRow("store cleared") << false;
        QTest::newRow("store refuses everything") << true;
    }

    void unreadableStoreLeavesThePlainSignInForm()
    {
        QFETCH(bool, removalsFail);
        // There is a token, but it cannot be read, so the app has to carry on as if there were
        // none.
        scene().store.entries.insert(kTokenKey, QStringLiteral("T"));
        scene().store.failReads = true;
        // In the second row even clearing the store fails, and the form must still come up.
        scene().store.failRemoves = removalsFail;
        _startReachable();

        QTest::qWait(100); // no restore follows
        // Trouble with the store must not show as trouble with the server.
        QCOMPARE(scene().status(), HomeScene::kConnected);
        QCOMPARE(scene().statusColor(), ThemeColor::success);
        QVERIFY(scene().shown("signedOutArea"));
        QVERIFY(scene().find("qrLoginButton")->isEnabled());
        QVERIFY(!scene().shown("restoringRow"));
        QVERIFY(scene().message().isEmpty());
        QVERIFY(scene().server.requestsTo(kSessionPath).isEmpty());
        QVERIFY(scene().store.calls.contains(QStringLiteral("remove:") + kTokenKey));
        // Both removals are tried: when the first one is refused, the second still follows.
        QVERIFY(scene().store.calls.contains(QStringLiteral("remove:") + kAccountKey));
        // The call list shows what was tried, this shows what came of it: the entry stays when
        // removals fail.
        QCOMPARE(scene().store.entries.isEmpty(), !removalsFail);
    }

    void quickRetriesRunOneRestore()
    {
        scene().store.entries.insert(kTokenKey, QStringLiteral("T"));
        // Slow reads leave time for two more clicks while the first check is still reading the
        // token.
        scene().store.readDelayMs = 150;
        FakeServer::Response slow = signedIn(kAdminUser, "SID=r");
        slow.held = true;
        scene().server.on("POST", kSessionPath, slow);
        scene().healthy();
        scene().start();
        QTRY_COMPARE_WITH_TIMEOUT(scene().status(), HomeScene::kConnected, 10000);

        // Two more checks while the first one still reads the store.
        auto* retry = scene().find<QPushButton>("retryConnectionButton");
        QTest::mouseClick(retry, Qt::LeftButton);
        QTest::mouseClick(retry, Qt::LeftButton);
        // The restore's answer is kept back until both checks have run.
        QTRY_COMPARE(scene().server.requestsTo(HomeScene::kHealthPath).size(), 3);
        // Each of the three checks could have started a restore of its own, but the server holds
        // one.
        QTRY_COMPARE(scene().server.heldCount(), 1);
        scene().server.releaseHeld();
        _waitSignedIn();
        QCOMPARE(scene().server.requestsTo(HomeScene::kHealthPath).size(), 3);

        // Nor does a check over a signed-in user.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(scene().server.requestsTo(HomeScene::kHealthPath).size(), 4);
        QTRY_COMPARE(scene().status(), HomeScene::kConnected);
        // Twice the store's read delay of 150 ms, so a restore begun by the fourth check would
        // have reached the server by now.
        QTest::qWait(300); // no restore follows
        QCOMPARE(scene().server.requestsTo(kSessionPath).size(), 1);
        QVERIFY(scene().shown("signedInArea"));
    }

    void storedAccountFillsTheFormWithoutAToken()
    {
        // Shown trimmed in the form; with no token beside it, no restore is sent.
        scene().store.entries.insert(kAccountKey, QStringLiteral(" O001 "));
        _startReachable();
        QTRY_COMPARE(scene().find<QLineEdit>("accountField")->text(), QStringLiteral("O001"));
        QVERIFY(scene().server.requestsTo(kSessionPath).isEmpty());
    }

    void badgeSignsInAndForgetsTheRememberedLogin()
    {
        // The reply has no persist_token, so nothing new can be stored after the old login is
        // removed.
        FakeServer::Response reply = signedIn(kAdminUser, "SID=qr; HttpOnly");
        scene().server.on("POST", kQrLoginPath, reply);
        _startReachable();
        // Put in after the start, which would otherwise restore this login before the badge is
        // scanned.
        scene().store.entries.insert(kTokenKey, QStringLiteral("T"));
        scene().store.entries.insert(kAccountKey, QStringLiteral("A001"));
        QTest::mouseClick(scene().find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        _tick(scene().find<QCheckBox>("rememberLoginBox"));
        QVERIFY(scene().find<QCheckBox>("rememberLoginBox")->isChecked());

        // Keys sent to the window reach the focused widget, and Qt reports a focus widget only
        // while the window is active.
        QApplication::setActiveWindow(scene().app.get());
        QVERIFY(QTest::qWaitForWindowActive(scene().app.get()));
        QTest::mouseClick(scene().find<QPushButton>("qrLoginButton"), Qt::LeftButton);
        Navigator* navigator = scene().app->navigator();
        QTRY_COMPARE(navigator->depth(), 2);
        QWidget* qrPage = navigator->topPage();
        QCOMPARE(qrPage->objectName(), QStringLiteral("qrLoginScannerPage"));
        // A second press cannot open a second page.
        QMetaObject::invokeMethod(scene().find<QPushButton>("qrLoginButton"), "click");
        // The click is invoked by name because the scanner page now covers the button.
        QCOMPARE(navigator->depth(), 2);

        auto* gun = qrPage->findChild<QPushButton*>(QStringLiteral("scanUseGunButton"));
        QTRY_VERIFY(gun && gun->isVisible());
        QTest::mouseClick(gun, Qt::LeftButton);
        // The gun panel takes the keyboard once it shows.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->inherits("BarcodeGunScanPanel"));
        // The characters go to the window and not to a widget, as from a scanner that types like a
        // keyboard; the Return after the loop ends the code.
        for (const QChar c : kSignInBadge) {
            QTest::keyClick(scene().app->windowHandle(), c.toLatin1());
        }
        QTest::keyClick(scene().app->windowHandle(), Qt::Key_Return);

        QTRY_COMPARE(scene().server.requestsTo(kQrLoginPath).size(), 1);
        _waitSignedIn();
        // The scanner page has closed itself, so the home is on top again.
        QCOMPARE(navigator->depth(), 1);
        const QList<FakeServer::Request> posts = scene().server.requestsTo(kQrLoginPath);
        QCOMPARE(posts.size(), 1);
        // The badge is sent as scanned, prefix included.
        QCOMPARE(bodyOf(posts[0]).dump(), (QStringLiteral(R"({"qr_token":")") + kSignInBadge + "\"}").toStdString());
        QCOMPARE(HomePageProbe::cookie(*scene().home()), QStringLiteral("SID=qr"));
        QCOMPARE(scene().message(), QStringLiteral("登入成功：陳志明（管理者）｜Session：OK"));
        QVERIFY(scene().store.entries.isEmpty());
        // The tick set above is taken back, since a badge login is not remembered.
        QVERIFY(!scene().find<QCheckBox>("rememberLoginBox")->isChecked());
    }

    // The page is gone while the user's texts still load: the QR button shows again meanwhile.
    void qrButtonOpensNothingWhileABadgeSignInIsApplied()
    {
        _startReachable();
        // The user's texts are kept back; the scanner's come at once.
        scene().server.on("POST", HomeScene::kLanguagePath, [](const FakeServer::Request& request) {
            FakeServer::Response texts = FakeServer::Response::json(HomeScene::kTranslations);
            // Chosen by the language in the request, because the scanner page asks for its texts
            // on the same path and must get them at once.
            texts.held = bodyOf(request)["language"] == Json("vi");
            return texts;
        });
        auto* qrButton = scene().find<QPushButton>("qrLoginButton");
        QMetaObject::invokeMethod(qrButton, "click");
        Navigator* navigator = scene().app->navigator();
        QTRY_COMPARE(navigator->depth(), 2);

        // Built by hand and handed over as the page's result, so the test needs neither a scan nor
        // a request on the QR path.
        QrLoginResult badge;
        badge.user = Json::parse(R"({"name":"Ana","code":"W002","role":"worker","language":"vi"})");
        badge.sessionCookie = QStringLiteral("SID=qr");
        navigator->pop(QVariant::fromValue(badge));
        // The user's texts are on their way.
        QTRY_VERIFY(bodyOf(scene().server.requestsTo(HomeScene::kLanguagePath).last())["language"] == Json("vi"));
        // From here until the release the badge is accepted but the user's texts are not there
        // yet, which is the gap under test.
        QTRY_COMPARE(scene().server.heldCount(), 1);
        QCOMPARE(navigator->depth(), 1);
        QVERIFY(scene().shown("qrLoginButton"));
        // Calls click() on the button directly, so the refusal has to come from the page's own
        // state.
        QMetaObject::invokeMethod(qrButton, "click");
        QTest::qWait(50); // no scanner opens
        QCOMPARE(navigator->depth(), 1);
        scene().server.releaseHeld();

        _waitSignedIn();
        QCOMPARE(navigator->depth(), 1);
        QCOMPARE(HomePageProbe::lang(*scene().home()), QStringLiteral("vi"));
    }

    void signOutTellsTheServerAndForgetsEverything_data()
    {
        QTest::addColumn<QByteArray>("setCookie");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("cookieHeader");
        // The server offers T9 in this row too, but without the tick it is not kept, so the
        // sign-out has neither token nor cookie to send.
        QTest::newRow("nothing held") << QByteArray() << false << QByteArray(R"({"action":"logout"})") << QByteArray();
        QTest::newRow("cookie and token")
            << QByteArray("SID=abc; Path=/") << true << QByteArray(R"({"action":"logout","persist_token":"T9"})")
            << QByteArray("SID=abc");
    }

    void signOutTellsTheServerAndForgetsEverything()
    {
        QFETCH(QByteArray, setCookie);
        QFETCH(bool, remember);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, cookieHeader);
        scene().server.on("POST", kLoginPath, signedIn(kAdminUser, setCookie, R"(,"persist_token":"T9")"));
        // No restore ran at start, as the store was empty, so the one request on this path is the
        // sign-out.
        scene().server.on("POST", kSessionPath, FakeServer::Response::json(R"({"status":"ok"})"));
        _startReachable();
        _typeAndSignIn(QStringLiteral("A001"), QStringLiteral("admin123"), remember);
        _waitSignedIn();
        // Counts the loads of the start and the sign-in, so that the sign-out can be shown to add
        // exactly one.
        const int textLoadsBefore = scene().server.requestsTo(HomeScene::kLanguagePath).size();

        QTest::mouseClick(scene().find<QPushButton>("logoutButton"), Qt::LeftButton);
        _waitSignedOut();
        QTRY_COMPARE(scene().server.requestsTo(HomeScene::kLanguagePath).size(), textLoadsBefore + 1);

        const QList<FakeServer::Request> posts = scene().server.requestsTo(kSessionPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts[0]).dump(), body.toStdString());
        // Checked apart from the value, since a missing header and an empty one would read the
        // same.
        QCOMPARE(posts[0].hasHeader("Cookie"), !cookieHeader.isEmpty());
        QCOMPARE(posts[0].header("Cookie"), cookieHeader);

        HomePage& home = *scene().home();
        QCOMPARE(HomePageProbe::cookie(home), QString());
        QCOMPARE(HomePageProbe::lang(home), QStringLiteral("zh-TW"));
        QVERIFY(HomePageProbe::permissions(home).isEmpty());
        QVERIFY(scene().store.entries.isEmpty());
        // The monitor has to end with the session, or it would go on with a cookie that is no
        // longer valid.
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QStringLiteral("logged_out"));
        QVERIFY(scene().message().isEmpty());
        QVERIFY(!scene().shown("passwordForm"));
        // The next person at this screen must not find the last user's account or password.
        QVERIFY(scene().find<QLineEdit>("accountField")->text().isEmpty());
        QVERIFY(scene().find<QLineEdit>("passwordField")->text().isEmpty());
        QVERIFY(!scene().find<QCheckBox>("rememberLoginBox")->isChecked());
        // The cards are gone from the widget tree and not just hidden, so none is left holding the
        // old session.
        QVERIFY(!scene().find("signedInArea")->findChild<QWidget*>(QStringLiteral("homeModuleSections")));
        QTRY_COMPARE(scene().status(), HomeScene::kConnected);
        scene().snap(QStringLiteral("home_signed_out_again.png"));
    }

    // The status line speaks the user's language once signed in, and zh-TW again after sign-out.
    void statusLineFollowsTheSessionLanguage()
    {
        const QByteArray vietnamese =
            R"({"status":"ok","translations":{"nas_connected":"Đã kết nối máy chủ","logout":"Đăng xuất"}})";
        scene().server.on("POST", HomeScene::kLanguagePath, [vietnamese](const FakeServer::Request& request) {
            // Answers by the language asked for; a request without a language gets the Chinese
            // texts.
            const bool vi = Json::parse(request.body.toStdString()).value("language", "") == "vi";
            return FakeServer::Response::json(vi ? vietnamese : HomeScene::kTranslations);
        });
        scene().server.on("POST", kLoginPath,
                          signedIn(R"({"name":"An","code":"W001","role":"worker","language":"vi"})", "SID=w"));
        scene().server.on("POST", kSessionPath, FakeServer::Response::json(R"({"status":"ok"})"));
        _startReachable();
        _typeAndSignIn(QStringLiteral("W001"), QStringLiteral("worker123"), false);
        _waitSignedIn();
        // Compared without waiting: the line was written in Chinese at the start and must be
        // translated by the time the home shows.
        QCOMPARE(scene().status(), QStringLiteral("Đã kết nối máy chủ"));
        QCOMPARE(scene().statusColor(), ThemeColor::success);
        // The button may shorten its label to fit, so the full text is compared.
        QCOMPARE(scene().find<ElidedButton>("logoutButton")->fullText(), QStringLiteral("Đăng xuất"));

        QTest::mouseClick(scene().find<QPushButton>("logoutButton"), Qt::LeftButton);
        _waitSignedOut();
        QTRY_COMPARE(scene().status(), HomeScene::kConnected);
        QCOMPARE(scene().statusColor(), ThemeColor::success);
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("zh-TW"));
    }

    // Sign-out empties the text cache: the home texts come from the server again, even in the
    // language the user had.
    void signOutFetchesTheHomeTextsAgain()
    {
        // Shared with the server's handler, which reads it on each request, so the test can change
        // the texts between two loads.
        auto texts = std::make_shared<QByteArray>(HomeScene::kTranslations);
        scene().server.on("POST", HomeScene::kLanguagePath,
                          [texts](const FakeServer::Request&) { return FakeServer::Response::json(*texts); });
        scene().server.on("POST", kLoginPath, signedIn(kAdminUser, "SID=abc"));
        scene().server.on("POST", kSessionPath, FakeServer::Response::json(R"({"status":"ok"})"));
        _startReachable();
        QCOMPARE(scene().find<ElidedButton>("otherLoginMethodsButton")->fullText(), QStringLiteral("其他登入方式"));
        _typeAndSignIn(QStringLiteral("A001"), QStringLiteral("admin123"), false);
        _waitSignedIn();

        *texts = QByteArray(HomeScene::kTranslations).replace("其他登入方式", "改用其他方式登入");
        QTest::mouseClick(scene().find<QPushButton>("logoutButton"), Qt::LeftButton);
        _waitSignedOut();
        // The new wording exists only on the server, so seeing it proves that the button was not
        // filled from the cache.
        QTRY_COMPARE(scene().find<ElidedButton>("otherLoginMethodsButton")->fullText(),
                     QStringLiteral("改用其他方式登入"));
        const Json reload = bodyOf(scene().server.requestsTo(HomeScene::kLanguagePath).last());
        QVERIFY(reload["language"] == Json("zh-TW"));
        // All of the home's keys are asked for again, not just some that were missing.
        QCOMPARE(reload["keys"].size(), size_t(HomePage::textKeys().size()));
    }

    void signOutEndsWithinSecondsWhenTheServerHangs()
    {
        scene().server.on("POST", kLoginPath, signedIn(kAdminUser, "SID=abc"));
        FakeServer::Response hanging = FakeServer::Response::json(R"({"status":"ok"})");
        // Never released in this test, so the sign-out gets no answer.
        hanging.held = true;
        scene().server.on("POST", kSessionPath, hanging);
        _startReachable();
        _typeAndSignIn(QStringLiteral("A001"), QStringLiteral("admin123"), false);
        _waitSignedIn();

        // The result is dropped on purpose: the call clears what an earlier time limit may have
        // left, so the check below sees this sign-out's own.
        takeExpiredTimeLimit();
        QTest::mouseClick(scene().find<QPushButton>("logoutButton"), Qt::LeftButton);
        // With the reply held back, only a limit on the app's side can end the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!HomePageProbe::userName(*scene().home()).has_value(), 7000);
        // Ended by the sign-out's own limit, not by the server's late answer.
        QCOMPARE(takeExpiredTimeLimit(), kSignOutTimeLimit);
        QTRY_VERIFY(scene().shown("signedOutArea"));
    }

    void signOutEndsInChineseWhenTheStoreFails()
    {
        scene().server.on("POST", kLoginPath,
                          signedIn(R"({"name":"Budi","code":"T001","role":"technician","language":"id"})", "SID=t",
                                   R"(,"persist_token":"T9")"));
        scene().server.on("POST", kSessionPath, FakeServer::Response::json(R"({"status":"ok"})"));
        _startReachable();
        _typeAndSignIn(QStringLiteral("T001"), QStringLiteral("tech123"), true);
        _waitSignedIn();
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("id"));

        // Turned on after the sign-in, so the token was stored normally and just the sign-out
        // meets the failing store.
        scene().store.failReads = true;
        scene().store.failWrites = true;
        scene().store.failRemoves = true;
        QTest::mouseClick(scene().find<QPushButton>("logoutButton"), Qt::LeftButton);
        _waitSignedOut();
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("zh-TW"));
        // The session in memory is cleared although the store refuses, so the user is signed out
        // either way.
        QCOMPARE(HomePageProbe::lang(*scene().home()), QStringLiteral("zh-TW"));
        QCOMPARE(HomePageProbe::cookie(*scene().home()), QString());
        // Without a readable token the request still goes, with the cookie.
        QTRY_COMPARE(scene().server.requestsTo(kSessionPath).size(), 1);
        QCOMPARE(scene().server.requestsTo(kSessionPath)[0].header("Cookie"), QByteArray("SID=t"));
        // The texts of the signed-out home are loaded and shown in Chinese again, which happens
        // after the area appears, hence the wait.
        QTRY_COMPARE(scene().find<ElidedButton>("otherLoginMethodsButton")->fullText(), QStringLiteral("其他登入方式"));
    }
};

// Registers the class with the test program. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
TOVRA_TEST(HomePageSignInTest)

#include "home_page_sign_in_test.moc"

/*
 * Runs the home page inside a whole app scene against a fake HTTP server and checks what a user
 * would see and what the server received. Each test works on a fresh scene: server answers are set
 * first, the scene is started, and the status line is polled until the connection check settles.
 * Sign-in, restoring and reminders are driven through HomePageProbe, without a real login request.
 * The overdue-monitor tests then call the global overdueMonitorEnsureHook and read back the gate
 * info and the live monitor, both static state outside the scene, so a user must be signed in
 * before a monitor can be expected.
 */
#include "home_scene.h"

#include "core/l10n/app_text.h"
#include "core/net/json_read.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "ui/main/company_hero_banner.h"
#include "ui/main/home_openers.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/elided_button.h"
#include "ui/toolkit/theme.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const QString kCookie = QStringLiteral("PHPSESSID=s3cr3t");

// Leaves the cookie unset; _signIn fills it in, so one user can be tried with different cookies.
Session user(const QString& name, const QString& employeeCode, const QString& role, const QStringList& permissions,
             const QString& language)
{
    Session session;
    session.name = name;
    session.employeeCode = employeeCode;
    session.role = role;
    session.permissions = permissions;
    session.language = language;
    return session;
}

// Puts a double in place of the production home's opener for as long as it lives.
class ProductionHomeDouble {
public:
    // The opener table must hold an entry with the trigger module_production, because the found
    // iterator is dereferenced directly. std::exchange installs the double and keeps the old
    // factory in one step.
    explicit ProductionHomeDouble(FirstScreenWithArgumentFactory factory)
        : _line(
            *std::find_if(homeOpeners().begin(), homeOpeners().end(),
                          [](const HomeOpener& line) { return line.trigger == QLatin1String("module_production"); }))
        , _previous(std::exchange(_line.factoryWithArgument, std::move(factory)))
    {
    }
    // Restores the shared table entry, so later tests open the production home through the factory
    // that was there before.
    ~ProductionHomeDouble() { _line.factoryWithArgument = _previous; }
    // A copy would write the saved factory back when it died, ending the replacement while the
    // first object was still alive.
    ProductionHomeDouble(const ProductionHomeDouble&) = delete;
    ProductionHomeDouble& operator=(const ProductionHomeDouble&) = delete;

private:
    // Must stay declared before _previous: members are initialised in declaration order, and
    // _previous is filled by exchanging through this reference.
    HomeOpener& _line;
    FirstScreenWithArgumentFactory _previous;
};

// Has no permissions on purpose: the role alone is enough to get an overdue monitor, as the
// "admin" row of the gate test shows.
Session admin()
{
    return user(QStringLiteral("王小明"), QStringLiteral("A001"), QStringLiteral("admin"), {}, QStringLiteral("zh-TW"));
}

} // namespace

class HomePageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HomeScene> _scene;

    // Polls for up to 10 seconds while events keep running. On a timeout the macro records the
    // failure and returns from this helper only, so the calling slot goes on to its next
    // statement.
    void _waitForCheck(const QString& expected) { QTRY_COMPARE_WITH_TIMEOUT(_scene->status(), expected, 10000); }

    // Takes the session by value, so setting the cookie does not change the caller's object. Any
    // cookie already in it is overwritten.
    void _signIn(Session session, const QString& cookie)
    {
        session.cookie = cookie;
        HomePageProbe::signIn(*_scene->home(), session);
    }

    // The home screen of a reachable server with nobody signed in.
    void _startReachable()
    {
        // The server's answer has to be in place before start(), since the page runs its check
        // without any further prompting.
        _scene->healthy();
        _scene->start();
        _waitForCheck(HomeScene::kConnected);
    }

    // An administrator signed in, whose monitor the diagnostics woke.
    void _startWithLiveMonitor()
    {
        _startReachable();
        _signIn(admin(), kCookie);
        // The hook judges whoever is signed in at that moment, so it comes after _signIn. Called
        // earlier, it would find nobody and no monitor would start.
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_open"));
        QVERIFY(ProductionOverdueMonitor::current());
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so rows share no
    // requests or pages.
    void init() { _scene = std::make_unique<HomeScene>(); }
    // Destroys the app along with the scene, which also ends a live monitor and clears the global
    // hook before the next test begins.
    void cleanup() { _scene.reset(); }

    // The order matters here: the request for the texts must reach the server before the health
    // check, and nothing else may be sent.
    void startsWithTextsInChineseThenAsksTheServer()
    {
        _startReachable();
        QCOMPARE(HomePageProbe::lang(*_scene->home()), QStringLiteral("zh-TW"));

        const QList<FakeServer::Request> requests = _scene->server.requests();
        // A wrong count ends the test here, which keeps the two indexed reads below in range.
        QCOMPARE(requests.size(), 2);
        const FakeServer::Request& texts = requests[0];
        QCOMPARE(texts.method, QByteArray("POST"));
        QCOMPARE(texts.path, HomeScene::kLanguagePath);
        const Json body = Json::parse(texts.body.toStdString());
        QCOMPARE(body["language"].get<std::string>(), std::string("zh-TW"));
        QStringList keys;
        for (const Json& key : body["keys"]) {
            keys.append(QString::fromStdString(key.get<std::string>()));
        }
        // Comparing with textKeys() alone would still pass if a key were dropped from the list and
        // the request alike. The count and the two end keys pin the list itself, so adding a text
        // means changing this number.
        QCOMPARE(keys.size(), 78);
        QCOMPARE(keys, HomePage::textKeys());
        QCOMPARE(keys.first(), QStringLiteral("system_title"));
        QCOMPARE(keys.last(), QStringLiteral("role_worker"));

        const FakeServer::Request& health = requests[1];
        QCOMPARE(health.method, QByteArray("GET"));
        QCOMPARE(health.path, HomeScene::kHealthPath);
        QVERIFY(health.rawQuery.isEmpty());
        QVERIFY(health.body.isEmpty());
        QVERIFY(!health.hasHeader("Cookie"));
        QVERIFY(!health.hasHeader("Content-Type"));
    }

    // Holds the reply to the text request to show that the health check is chained to it and does
    // not merely tend to come later.
    void checkWaitsForTheHomeTexts()
    {
        FakeServer::Response heldTexts = FakeServer::Response::json(HomeScene::kTranslations);
        heldTexts.held = true;
        _scene->server.on("POST", HomeScene::kLanguagePath, heldTexts);
        _scene->healthy();
        _scene->start();
        // Waits until the server really holds the request. Without this, the zero count below
        // could pass just because the page had not got going yet.
        QTRY_COMPARE(_scene->server.heldCount(), 1);
        // The texts are kept back: no check starts meanwhile, however long this pause is.
        QTest::qWait(300);
        QCOMPARE(_scene->server.requestsTo(HomeScene::kHealthPath).size(), 0);
        // The line is still empty, not kConnecting, because that text belongs to a check that is
        // under way.
        QCOMPARE(_scene->status(), QString());
        QCOMPARE(_scene->visibleParts(), (QStringList{"companyHeroBanner", "nasStatus", "retryConnectionButton"}));
        _scene->server.releaseHeld();
        _waitForCheck(HomeScene::kConnected);
        QCOMPARE(_scene->server.requestsTo(HomeScene::kHealthPath).size(), 1);
    }

    // The answer column picks the way the server behaves: "reply" sends status and body, "drop"
    // breaks the exchange off, and "closed" has no server at all. The status 0 and empty body of
    // the last two rows are only fillers.
    void checkShowsTheServerState_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("color");
        QTest::newRow("healthy") << "reply" << 200 << QByteArray(R"({"status":"ok"})") << HomeScene::kConnected
                                 << ThemeColor::success;
        QTest::newRow("down") << "reply" << 200 << QByteArray(R"({"status":"down"})") << HomeScene::kApiError
                              << ThemeColor::error;
        // The HTTP status outweighs the body: the same JSON that counts as healthy with 200 is an
        // API error with 503.
        QTest::newRow("503 that says ok")
            << "reply" << 503 << QByteArray(R"({"status":"ok"})") << HomeScene::kApiError << ThemeColor::error;
        // A 200 whose body is not JSON counts as a failed connection, not as an API error, which
        // is kept for a server that answers in the expected form.
        QTest::newRow("200 page") << "reply" << 200 << QByteArray("<html></html>") << HomeScene::kConnectionFailed
                                  << ThemeColor::error;
        QTest::newRow("dropped") << "drop" << 0 << QByteArray() << HomeScene::kConnectionFailed << ThemeColor::error;
        QTest::newRow("no listener") << "closed" << 0 << QByteArray() << HomeScene::kConnectionFailed
                                     << ThemeColor::error;
    }

    void checkShowsTheServerState()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QFETCH(QColor, color);
        if (answer == QLatin1String("closed")) {
            // Closing before start() leaves the request for the home texts unanswered too, so this
            // row also shows that the check still runs and reports when the texts cannot be
            // loaded.
            _scene->server.close();
        } else {
            FakeServer::Response response = FakeServer::Response::json(body, status);
            response.drop = answer == QLatin1String("drop");
            _scene->server.on("GET", HomeScene::kHealthPath, response);
        }
        _scene->start();
        _waitForCheck(line);
        QCOMPARE(_scene->statusColor(), color);
        // With QLabel's default AutoText, a status that looked like HTML would be rendered as
        // markup.
        QCOMPARE(_scene->find<QLabel>("nasStatus")->textFormat(), Qt::PlainText);

        // Only the "healthy" row expects the success colour, so the colour doubles as the flag for
        // whether the sign-in area should appear.
        const bool healthy = color == ThemeColor::success;
        QStringList parts{"companyHeroBanner", "nasStatus", "retryConnectionButton"};
        if (healthy) {
            parts.append(QStringLiteral("signedOutArea"));
            QVERIFY(_scene->shown("qrLoginButton"));
            QVERIFY(_scene->shown("otherLoginMethodsButton"));
            QVERIFY(!_scene->shown("passwordForm"));
            QVERIFY(!_scene->shown("restoringRow"));
        }
        QCOMPARE(_scene->visibleParts(), parts);
        // Turns the row name into a file name: "503 that says ok" gives
        // home_check_503_that_says_ok.png.
        QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        _scene->snap(QStringLiteral("home_check_%1.png").arg(tag));
    }

    // Freezes the check halfway by holding the health reply, so the passing kConnecting state can
    // be examined and photographed without a race.
    void checkingShowsOnlyTheStatusLine()
    {
        FakeServer::Response slow = FakeServer::Response::json(R"({"status":"ok"})");
        slow.held = true;
        _scene->server.on("GET", HomeScene::kHealthPath, slow);
        _scene->start();
        QTRY_COMPARE(_scene->server.heldCount(), 1);
        _waitForCheck(HomeScene::kConnecting);
        QCOMPARE(_scene->statusColor(), ThemeColor::warning);
        QCOMPARE(_scene->visibleParts(), (QStringList{"companyHeroBanner", "nasStatus", "retryConnectionButton"}));
        _scene->snap(QStringLiteral("home_checking.png"));
        // Lets the check finish, which shows that the page leaves the connecting state once the
        // late reply arrives.
        _scene->server.releaseHeld();
        _waitForCheck(HomeScene::kConnected);
    }

    void signedInUserGetsTheModulesBackAfterAFailedCheck()
    {
        FakeServer::Response failing = FakeServer::Response::json(R"({"status":"maintenance"})", 503);
        // The answers are used in order, one per check: the start gets 200, the first click on
        // retry 503, the second click 200.
        _scene->server.onSequence("GET", HomeScene::kHealthPath,
                                  {FakeServer::Response::json(R"({"status":"ok"})"), failing,
                                   FakeServer::Response::json(R"({"status":"ok"})")});
        _scene->start();
        _waitForCheck(HomeScene::kConnected);
        _signIn(admin(), kCookie);
        QVERIFY(_scene->shown("signedInArea"));
        QVERIFY(!_scene->shown("signedOutArea"));
        QVERIFY(_scene->find("signedInArea")->findChild<QWidget*>(QStringLiteral("homeModuleSections")));
        QVERIFY(_scene->shown("logoutButton"));
        _scene->snap(QStringLiteral("home_signed_in.png"));

        QTest::mouseClick(_scene->find<QPushButton>("retryConnectionButton"), Qt::LeftButton);
        _waitForCheck(HomeScene::kApiError);
        QCOMPARE(_scene->visibleParts(), (QStringList{"companyHeroBanner", "nasStatus", "retryConnectionButton"}));
        // The failed check hides the modules but must not sign the user out; otherwise the next
        // good check would bring back the sign-in area.
        QCOMPARE(HomePageProbe::userName(*_scene->home()), std::optional<QString>(QStringLiteral("王小明")));
        _scene->snap(QStringLiteral("home_signed_in_unreachable.png"));

        QTest::mouseClick(_scene->find<QPushButton>("retryConnectionButton"), Qt::LeftButton);
        _waitForCheck(HomeScene::kConnected);
        QVERIFY(_scene->shown("signedInArea"));
        QVERIFY(!_scene->shown("signedOutArea"));
        // One check from the start and one for each of the two clicks; signing in adds none.
        QCOMPARE(_scene->server.requestsTo(HomeScene::kHealthPath).size(), 3);
    }

    void refreshKeyChecksAgainWhileTheHomeIsOnTop()
    {
        _scene->healthy();
        _scene->start();
        QApplication::setActiveWindow(_scene->app.get());
        // Key presses are sent only once the window is active; if it never becomes active, the
        // test stops here and does not blame the refresh key.
        QVERIFY(QTest::qWaitForWindowActive(_scene->app.get()));
        _waitForCheck(HomeScene::kConnected);

        QTest::keyClick(_scene->app.get(), Qt::Key_F5);
        QTRY_COMPARE(_scene->server.requestsTo(HomeScene::kHealthPath).size(), 2);

        // Covers the home with another page. The key still goes to the app window, so it is the
        // page on top that decides whether a check starts.
        _scene->app->navigator()->pushDetached(new QWidget());
        QTest::keyClick(_scene->app.get(), Qt::Key_F5);
        QTest::qWait(300); // no check starts under another page
        QCOMPARE(_scene->server.requestsTo(HomeScene::kHealthPath).size(), 2);

        // With the home on top again the same key works: the total goes from 2 to 3.
        _scene->app->navigator()->pop();
        QTest::keyClick(_scene->app.get(), Qt::Key_F5);
        QTRY_COMPARE(_scene->server.requestsTo(HomeScene::kHealthPath).size(), 3);
        _waitForCheck(HomeScene::kConnected);
    }

    // Pairs of window width and expected column width. The share is not fixed: 500 of 532, 630 of
    // 732, 920 of 1032, but 1400 of 2032. At 32 nothing is left for the column.
    void columnWidthFollowsTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column");
        QTest::newRow("532") << 532 << 500;
        QTest::newRow("732") << 732 << 630;
        QTest::newRow("1032") << 1032 << 920;
        QTest::newRow("2032") << 2032 << 1400;
        QTest::newRow("32") << 32 << 0;
    }

    void columnWidthFollowsTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, column);
        _scene->healthy();
        _scene->start(QSize(width, 1000));
        _waitForCheck(HomeScene::kConnected);
        QTRY_COMPARE(_scene->find("homeColumn")->width(), column);
        auto* banner = _scene->find<CompanyHeroBanner>("companyHeroBanner");
        // isVisibleTo asks whether the banner would show if the home did, so the result does not
        // depend on the window itself being on screen.
        QCOMPARE(banner->isVisibleTo(_scene->home()), column > 0);
        QCOMPARE(banner->contentWidth(), column);
        // A hidden banner is not laid out, so its real size and position say nothing when the
        // column is 0; only contentWidth() is checked then.
        if (column > 0) {
            QCOMPARE(banner->width(), column);
            QCOMPARE(banner->height(), CompanyHeroBanner::visibleHeight(column));
            // Centred in the window.
            const QPoint left = banner->mapTo(_scene->app.get(), QPoint(0, 0));
            // For a window of 732 and a column of 630 the left edge should be at (732 - 630) / 2 =
            // 51; one pixel either way is accepted for rounding in the layout.
            QVERIFY(qAbs(left.x() - (width - column) / 2) <= 1);
        }
        if (width == 532) {
            _scene->snap(QStringLiteral("home_signed_out_narrow.png"));
        }
    }

    void passwordFormUnfoldsAndShowsThePassword()
    {
        _startReachable();
        auto* other = _scene->find<ElidedButton>("otherLoginMethodsButton");
        QCOMPARE(other->fullText(), QStringLiteral("其他登入方式"));
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(_scene->shown("passwordForm"));
        auto* password = _scene->find<QLineEdit>("passwordField");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(_scene->find<QLineEdit>("accountField")->placeholderText(), QStringLiteral("員工帳號"));
        QCOMPARE(_scene->find<QCheckBox>("rememberLoginBox")->text(), QStringLiteral("記住我，保持登入"));
        // The button is enabled although nothing has been typed, so empty fields do not block it.
        QVERIFY(_scene->find<ElidedButton>("loginButton")->isEnabled());
        _scene->snap(QStringLiteral("home_password_form.png"));

        _scene->find<QAction>("passwordVisibility")->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        _scene->find<QAction>("passwordVisibility")->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        // The same button folds the form away again; it acts as a toggle.
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(!_scene->shown("passwordForm"));
    }

    void restoringDisablesTheSignInControls()
    {
        _startReachable();
        QTest::mouseClick(_scene->find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        HomePageProbe::setRestoring(*_scene->home(), appText(QStringLiteral("session_restoring")));
        QVERIFY(_scene->shown("restoringRow"));
        // isEnabled() is also false when a parent is disabled, so these checks hold whether the
        // page disables each control or a container around them.
        QVERIFY(!_scene->find("qrLoginButton")->isEnabled());
        QVERIFY(!_scene->find("otherLoginMethodsButton")->isEnabled());
        QVERIFY(!_scene->find("rememberLoginBox")->isEnabled());
        QVERIFY(!_scene->find("loginButton")->isEnabled());
        // Retrying the connection must stay possible while a session is being restored, so this
        // button is left out of the lock.
        QVERIFY(_scene->find("retryConnectionButton")->isEnabled());
        QCOMPARE(_scene->find<QLabel>("homeMessage")->palette().color(QPalette::WindowText), ThemeColor::error);
        _scene->snap(QStringLiteral("home_restoring.png"));
    }

    // An empty reason means that the monitor must run, and only then is userKey compared. The
    // other rows name the reason for which the gate refuses.
    void gateDecidesWhetherTheMonitorRuns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<QString>("employeeCode");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("userKey");
        QTest::newRow("admin") << "王小明"
                               << "admin" << QStringList{} << kCookie << "A001"
                               << ""
                               << "A001";
        // Blanks around the name and role are ignored, so " admin" still counts as admin. A code
        // of only blanks counts as missing, and the key falls back to the trimmed name.
        QTest::newRow("admin with blanks, no code") << " 王小明 "
                                                    << " admin" << QStringList{} << kCookie << "  "
                                                    << ""
                                                    << "王小明";
        QTest::newRow("reminder permission")
            << "Lan"
            << "worker" << QStringList{"production_overdue_reminder"} << kCookie << "W7"
            << ""
            << "W7";
        // The right to open the production module does not include the right to its reminders.
        QTest::newRow("no right") << "Lan"
                                  << "office" << QStringList{"module_production"} << kCookie << "O3"
                                  << "no_reminder_permission"
                                  << "";
        QTest::newRow("no name") << ""
                                 << "admin" << QStringList{} << kCookie << "A1"
                                 << "not_logged_in"
                                 << "";
        QTest::newRow("blank name") << "  "
                                    << "admin" << QStringList{} << kCookie << "A1"
                                    << "not_logged_in"
                                    << "";
        // The user counts as logged in here, since that depends on the name alone, but a cookie of
        // one blank makes the session unusable.
        QTest::newRow("blank cookie") << "王"
                                      << "admin" << QStringList{} << " "
                                      << "A1"
                                      << "session_cookie_empty"
                                      << "";
    }

    void gateDecidesWhetherTheMonitorRuns()
    {
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(QString, cookie);
        QFETCH(QString, employeeCode);
        QFETCH(QString, reason);
        QFETCH(QString, userKey);
        _startReachable();
        _signIn(user(name, employeeCode, role, permissions, QStringLiteral("vi")), cookie);
        // Starting the home must have installed the hook; checking first avoids calling an empty
        // one.
        QVERIFY(overdueMonitorEnsureHook);
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_open"));

        const ProductionOverdueGateInfo gate = ProductionOverdueMonitor::gateInfo();
        // Derives the expected flags from the inputs. For "blank cookie" the name gives loggedIn
        // true while cookiePresent is false, so sessionUsable must be false.
        const bool loggedIn = !name.trimmed().isEmpty();
        QCOMPARE(gate.notStartedReason, reason);
        QCOMPARE(gate.lastEnsureEvent, QStringLiteral("admin_diag_open"));
        QCOMPARE(gate.identity, name.trimmed());
        QCOMPARE(gate.role, role.trimmed());
        QCOMPARE(gate.loggedIn, loggedIn);
        QCOMPARE(gate.permissionsReady, loggedIn);
        QCOMPARE(gate.cookiePresent, !cookie.trimmed().isEmpty());
        QCOMPARE(gate.sessionUsable, loggedIn && !cookie.trimmed().isEmpty());
        QVERIFY(gate.lastEnsureAt.has_value());

        ProductionOverdueMonitor* live = ProductionOverdueMonitor::current();
        // The home must hold the very monitor that is live, or none when the gate refused.
        QCOMPARE(HomePageProbe::monitor(*_scene->home()), live);
        if (reason.isEmpty()) {
            QVERIFY(live && live->isStarted());
            QCOMPARE(live->userKey(), userKey);
            QCOMPARE(live->language(), QStringLiteral("vi"));
            QCOMPARE(live->cookie(), cookie);
        } else {
            QCOMPARE(live, nullptr);
        }
    }

    void returningToTheForegroundKeepsTheLiveMonitor()
    {
        _startReachable();
        // Gives the gate info a known starting point. The event must still read "logout" after the
        // resume below, which shows that the resume wrote nothing.
        ProductionOverdueMonitor::clearGate();
        AppLifecycle::instance().setState(AppLifecycleState::Hidden);
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        // Nobody signed in: the gate is not evaluated.
        QCOMPARE(ProductionOverdueMonitor::gateInfo().lastEnsureEvent, QStringLiteral("logout"));

        _signIn(admin(), kCookie);
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_open"));
        // A QPointer turns null when its object is deleted, which lets the end of the test see
        // that the old monitor is gone.
        QPointer<ProductionOverdueMonitor> first = ProductionOverdueMonitor::current();
        QVERIFY(first);

        // Leaves the foreground first, so that Resumed is a real change of state. The resume
        // itself evaluates the gate, without a call to the hook.
        AppLifecycle::instance().setState(AppLifecycleState::Paused);
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        QCOMPARE(ProductionOverdueMonitor::gateInfo().lastEnsureEvent, QStringLiteral("home_lifecycle_resumed"));
        QCOMPARE(ProductionOverdueMonitor::current(), first.data());
        QCOMPARE(HomePageProbe::monitor(*_scene->home()), first.data());

        // A held monitor that is no longer the live one is replaced.
        first->stopKeepingSnooze();
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_check"));
        ProductionOverdueMonitor* second = ProductionOverdueMonitor::current();
        QVERIFY(second && second != first.data());
        // Waits because the old monitor may be deleted later from the event loop and not during
        // the hook call.
        QTRY_VERIFY(first.isNull());
    }

    void losingTheRightStopsTheMonitor()
    {
        _startWithLiveMonitor();

        // Replaces the administrator by a worker without permissions while the administrator's
        // monitor is still live; the next evaluation of the gate must take it down.
        _signIn(user(QStringLiteral("Lan"), QStringLiteral("W7"), QStringLiteral("worker"), {}, QStringLiteral("id")),
                kCookie);
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_check"));
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
        QCOMPARE(HomePageProbe::monitor(*_scene->home()), nullptr);
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QStringLiteral("no_reminder_permission"));
    }

    void leavingTheHomeStopsEverything()
    {
        _startWithLiveMonitor();

        // Destroys the app and the home with it, so nothing after this line may go through
        // _scene->home().
        _scene->app.reset();
        // The hook works on the home's monitor, so it must be cleared with the home or a later
        // event would reach a destroyed page.
        QVERIFY(!overdueMonitorEnsureHook);
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
        // This reason differs from "not_logged_in", which the gate gives when it is evaluated
        // without a user name.
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QStringLiteral("logged_out"));
        QCOMPARE(ProductionOverdueMonitor::gateInfo().lastEnsureEvent, QStringLiteral("logout"));
    }

    void openingProductionFromAReminderReturnsHomeFirst()
    {
        _startReachable();
        Navigator* navigator = _scene->app->navigator();
        navigator->pushDetached(new QWidget(), QStringLiteral("setup_home"));
        navigator->pushDetached(new QWidget());
        HomePageProbe::openProductionFromOverdue(
            *_scene->home(), ProductionOverdueRun{.runId = 7, .controlNo = QStringLiteral("C-20260101")});
        // Both pushed pages are gone and only the home is left. Nobody is signed in, so no
        // production page is opened on top.
        QCOMPARE(navigator->depth(), 1);
        QVERIFY(_scene->home()->isVisible());

        navigator->pushDetached(new QWidget());
        // Without an app navigator the call must leave the stack alone: the home and the page just
        // pushed still make 2.
        setAppNavigator(nullptr);
        HomePageProbe::openProductionFromOverdue(*_scene->home(), std::nullopt);
        QCOMPARE(navigator->depth(), 2);
    }

    void theLiveMonitorChecksAtOnceOnAnEvent()
    {
        _startWithLiveMonitor();
        ProductionOverdueMonitor* live = ProductionOverdueMonitor::current();
        QVERIFY(live);
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_check"));
        // An event on a monitor that is already running keeps the same object and makes it check
        // at once, with the event's name as the reason.
        QCOMPARE(ProductionOverdueMonitor::current(), live);
        QCOMPARE(live->diagnostics().lastCheckReason, QStringLiteral("admin_diag_check"));
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QString());
    }

    void aReminderOpensTheProductionHomeWithItsRun()
    {
        _startReachable();
        _signIn(user(QStringLiteral("Lan"), QStringLiteral("W7"), QStringLiteral("worker"),
                     {QStringLiteral("production_overdue_reminder")}, QStringLiteral("vi")),
                kCookie);
        // Declared before the double because its factory captures both lists by reference; locals
        // die in reverse order, so the lists outlive it.
        QList<std::optional<QString>> controlNumbers;
        QList<Session> sessions;
        ProductionHomeDouble production([&](const Session& session, const std::optional<QString>& controlNo) {
            sessions << session;
            controlNumbers << controlNo;
            return new QWidget();
        });
        Navigator* navigator = _scene->app->navigator();
        navigator->pushDetached(new QWidget(), QStringLiteral("setup_home"));
        navigator->pushDetached(new QWidget());

        HomePageProbe::openProductionFromOverdue(
            *_scene->home(), ProductionOverdueRun{.runId = 42, .controlNo = QStringLiteral("JC20261105-031")});
        // The two pages above the home are removed before the production home is pushed, giving 2
        // and not 4.
        QCOMPARE(navigator->depth(), 2);
        QCOMPARE(navigator->topName(), QStringLiteral("production_home"));
        QCOMPARE(controlNumbers.size(), 1);
        // A missing number becomes an empty string, which fails the comparison instead of reading
        // an empty optional.
        QCOMPARE(controlNumbers.first().value_or(QString()), QStringLiteral("JC20261105-031"));
        QCOMPARE(sessions.first().cookie, kCookie);
        QCOMPARE(sessions.first().language, QStringLiteral("vi"));
        QCOMPARE(sessions.first().role, QStringLiteral("worker"));
        QCOMPARE(sessions.first().permissions, QStringList{QStringLiteral("production_overdue_reminder")});

        // A reminder of several runs opens the production home without a number.
        HomePageProbe::openProductionFromOverdue(*_scene->home(), std::nullopt);
        // The factory ran a second time but the depth is still 2: the first production home was
        // removed before the new one was pushed, so reminders do not pile up pages.
        QCOMPARE(navigator->depth(), 2);
        QCOMPARE(controlNumbers.size(), 2);
        QVERIFY(!controlNumbers.last().has_value());
    }
};

TOVRA_TEST(HomePageTest)

#include "home_page_test.moc"

/*
 * Drives the home screen of a real TovraApp window against a local FakeServer, from the first
 * server check to the overdue monitor's gate. init makes a fresh server and points the app to it;
 * a test then registers the health answer, starts the app and waits for the status text before it
 * looks at widgets. Users are signed in through HomePageProbe and not through the login form. The
 * texts, the app lifecycle and the monitor's gate are shared by the whole process, so the tests
 * reset what they depend on.
 */
#include "home_page_probe.h"

#include "l10n/app_text.h"
#include "main/company_hero_banner.h"
#include "main/home_language_keys.h"
#include "main/tovra_app.h"
#include "net/json_read.h"
#include "support/artifacts.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/elided_button.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString kHealthPath = QStringLiteral("/api/health.php");
const QString kLanguagePath = QStringLiteral("/api/language_api.php");

// Texts the server supplies for keys without a built-in one.
const QByteArray kTranslations = R"({"status":"ok","translations":{
    "nas_connecting":"正在連線公司伺服器…","nas_connected":"公司伺服器已連線","nas_api_error":"伺服器回應異常",
    "retry_connection":"重新連線","scan_qr_login":"掃描 QR 登入","other_login_methods":"其他登入方式",
    "password":"密碼","login":"登入","remember_keep_login":"記住我，保持登入","session_restoring":"正在恢復登入…",
    "company_system_title":"Tovra 企業管理系統","logout":"登出"}})";

const QString kConnecting = QStringLiteral("正在連線公司伺服器…");
const QString kConnected = QStringLiteral("公司伺服器已連線");
const QString kApiError = QStringLiteral("伺服器回應異常");
// This text is not among the server's translations above, so it must come from the app itself. It
// has to, because it is shown when the server cannot be reached.
const QString kConnectionFailed = QStringLiteral("NAS 伺服器無法連線");
const QString kCookie = QStringLiteral("PHPSESSID=s3cr3t");

// The permission list is empty on purpose: the admin role alone is enough for the reminder
// monitor.
HomeSignedInUser admin()
{
    return {QStringLiteral("王小明"), QStringLiteral("A001"), QStringLiteral("admin"), {}, QStringLiteral("zh-TW")};
}

} // namespace

class HomePageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeServer> _server;
    std::unique_ptr<ScopedServerUrl> _url;
    std::unique_ptr<TovraApp> _app;

    // The home page is the bottom route, so it is found however many pages lie on top. It is
    // looked up on each call because every test builds its own app.
    HomePage* _home() const { return qobject_cast<HomePage*>(_app->navigator()->routes().first().page); }

    template <typename T = QWidget>
    T* _find(const char* name) const
    {
        // Finds a part of the home page by its object name. A missing name is a mistake in the
        // test, so it stops at the assertion and is not treated as a hidden part.
        T* widget = _home()->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(widget);
        return widget;
    }

    // Asks whether the part would be visible if the home page were, so a page lying on top does
    // not change the answer.
    bool _shown(const char* name) const { return _find(name)->isVisibleTo(_home()); }
    QString _status() const { return _find<QLabel>("nasStatus")->text(); }
    QColor _statusColor() const { return _find<QLabel>("nasStatus")->palette().color(QPalette::WindowText); }

    // Names of the home column's parts that are on screen.
    QStringList _visibleParts() const
    {
        QStringList names;
        // Takes direct children only, so a part counts as one name whatever it contains. The names
        // come in child order, and the tests compare them as ordered lists.
        for (QWidget* part : _find("homeColumn")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (part->isVisibleTo(_home())) {
                names.append(part->objectName());
            }
        }
        return names;
    }

    void _start(QSize size = QSize(1280, 720))
    {
        _app = std::make_unique<TovraApp>();
        _app->resize(size);
        _app->show();
    }

    // The check runs asynchronously, so the text is polled for up to ten seconds. If the text is
    // already there this returns at once; a test that expects the same text again must also count
    // requests or wait for another text in between.
    void _waitForCheck(const QString& expected)
    {
        QTRY_COMPARE_WITH_TIMEOUT(_status(), expected, 10000);
    }

    // Saves the window once pending layouts have settled.
    void _snap(const QString& name)
    {
        QTest::qWait(30);
        saveScreenshot(*_app, name);
    }

    // Has to be registered before the app starts, because the first check is sent at startup.
    void _healthy() { _server->on("GET", kHealthPath, FakeServer::Response::json(R"({"status":"ok"})")); }

    // Puts the user and cookie straight into the page, without the login form or a login request.
    void _signIn(const HomeSignedInUser& user, const QString& cookie)
    {
        HomePageProbe::signIn(*_home(), user, cookie);
    }

    // The home screen of a reachable server with nobody signed in.
    void _startReachable()
    {
        _healthy();
        _start();
        _waitForCheck(kConnected);
    }

    // An administrator signed in, whose monitor the diagnostics woke.
    void _startWithLiveMonitor()
    {
        _startReachable();
        _signIn(admin(), kCookie);
        // The hook makes the page evaluate the gate for the user who is signed in at that moment,
        // so the sign-in has to come first.
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_open"));
        QVERIFY(ProductionOverdueMonitor::current());
    }

private slots:
    void init()
    {
        // The texts are shared by the process; without clearing them, translations from an earlier
        // test could hide a missing request.
        AppText::clear();
        // Tests read the navigator's depth and visible page right after a push or pop, so no
        // animation may still be running.
        Navigator::setAnimationsEnabled(false);
        // One test leaves the app through Hidden and Paused, and the state is a process-wide
        // singleton, so each test starts from Resumed.
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        _server = std::make_unique<FakeServer>();
        _url = std::make_unique<ScopedServerUrl>(_server->baseUrl());
        // Each test gets the translations, while the health answer is left for the test to choose.
        _server->on("POST", kLanguagePath, FakeServer::Response::json(kTranslations));
    }

    void cleanup()
    {
        // The app goes first, because it may still talk to the server through the overridden
        // address; the override goes next and the server last.
        _app.reset();
        _url.reset();
        _server.reset();
        AppText::clear();
    }

    void startsWithTextsInChineseThenAsksTheServer()
    {
        _startReachable();
        QCOMPARE(HomePageProbe::lang(*_home()), QStringLiteral("zh-TW"));

        const QList<FakeServer::Request> requests = _server->requests();
        // Exactly two requests leave at startup, with the texts first and the health check second;
        // the indexes below rely on this order.
        QCOMPARE(requests.size(), 2);
        const FakeServer::Request& texts = requests[0];
        QCOMPARE(texts.method, QByteArray("POST"));
        QCOMPARE(texts.path, kLanguagePath);
        const Json body = Json::parse(texts.body.toStdString());
        QCOMPARE(body["language"].get<std::string>(), std::string("zh-TW"));
        QStringList keys;
        for (const Json& key : body["keys"]) {
            keys.append(QString::fromStdString(key.get<std::string>()));
        }
        // The count and the two end keys are written out here, because a comparison with
        // kHomeLanguageKeys alone would pass whatever that list held.
        QCOMPARE(keys.size(), 78);
        QCOMPARE(keys, kHomeLanguageKeys);
        QCOMPARE(keys.first(), QStringLiteral("system_title"));
        QCOMPARE(keys.last(), QStringLiteral("role_worker"));

        const FakeServer::Request& health = requests[1];
        QCOMPARE(health.method, QByteArray("GET"));
        QCOMPARE(health.path, kHealthPath);
        // The health check goes out bare: no query, body, cookie or content type.
        QVERIFY(health.rawQuery.isEmpty());
        QVERIFY(health.body.isEmpty());
        QVERIFY(!health.hasHeader("Cookie"));
        QVERIFY(!health.hasHeader("Content-Type"));
    }

    void checkShowsTheServerState_data()
    {
        // "reply" sends the body with the status, "drop" sets the response's drop flag, and
        // "closed" shuts the server before the app starts.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("color");
        QTest::newRow("healthy") << "reply" << 200 << QByteArray(R"({"status":"ok"})") << kConnected
                                 << HomePage::kStatusGreen;
        QTest::newRow("down") << "reply" << 200 << QByteArray(R"({"status":"down"})") << kApiError
                              << HomePage::kStatusRed;
        // The body alone is not enough: with status 503 even an "ok" body counts as a server
        // error.
        QTest::newRow("503 that says ok") << "reply" << 503 << QByteArray(R"({"status":"ok"})") << kApiError
                                          << HomePage::kStatusRed;
        // A page that is not JSON is reported as a failed connection, although the status is 200.
        // A captured or wrong address would look like this.
        QTest::newRow("200 page") << "reply" << 200 << QByteArray("<html></html>") << kConnectionFailed
                                  << HomePage::kStatusRed;
        QTest::newRow("dropped") << "drop" << 0 << QByteArray() << kConnectionFailed << HomePage::kStatusRed;
        QTest::newRow("no listener") << "closed" << 0 << QByteArray() << kConnectionFailed << HomePage::kStatusRed;
    }

    void checkShowsTheServerState()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QFETCH(QColor, color);
        if (answer == QLatin1String("closed")) {
            // The language request fails as well in this row, so the expected line can only be a
            // text the app brings along.
            _server->close();
        } else {
            FakeServer::Response response = FakeServer::Response::json(body, status);
            response.drop = answer == QLatin1String("drop");
            _server->on("GET", kHealthPath, response);
        }
        _start();
        _waitForCheck(line);
        QCOMPARE(_statusColor(), color);
        // The line can hold text supplied by the server, so it must not be interpreted as rich
        // text.
        QCOMPARE(_find<QLabel>("nasStatus")->textFormat(), Qt::PlainText);

        // Only the healthy row expects green, so the colour decides which parts are expected. In
        // the other rows the exact list proves that no sign-in area is shown.
        const bool healthy = color == HomePage::kStatusGreen;
        QStringList parts{"companyHeroBanner", "nasStatus", "retryConnectionButton"};
        if (healthy) {
            parts.append(QStringLiteral("signedOutArea"));
            QVERIFY(_shown("qrLoginButton"));
            QVERIFY(_shown("otherLoginMethodsButton"));
            QVERIFY(!_shown("passwordForm"));
            QVERIFY(!_shown("restoringRow"));
        }
        QCOMPARE(_visibleParts(), parts);
        // Makes a file name from the row's name: "503 that says ok" becomes
        // home_check_503_that_says_ok.png.
        QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        _snap(QStringLiteral("home_check_%1.png").arg(tag));
    }

    void checkingShowsOnlyTheStatusLine()
    {
        FakeServer::Response slow = FakeServer::Response::json(R"({"status":"ok"})");
        // Holds the answer back for 1.5 seconds, which leaves time to look at the page while the
        // check is still open.
        slow.delayMs = 1500;
        _server->on("GET", kHealthPath, slow);
        _start();
        // This text comes from the server's translations, so seeing it also shows that the
        // language answer arrived before the health answer.
        _waitForCheck(kConnecting);
        QCOMPARE(_statusColor(), HomePage::kStatusOrange);
        QCOMPARE(_visibleParts(), (QStringList{"companyHeroBanner", "nasStatus", "retryConnectionButton"}));
        _snap(QStringLiteral("home_checking.png"));
        _waitForCheck(kConnected);
    }

    void signedInUserGetsTheModulesBackAfterAFailedCheck()
    {
        FakeServer::Response failing = FakeServer::Response::json(R"({"status":"maintenance"})", 503);
        // The answers are used in turn: healthy for the start, 503 for the first retry and healthy
        // for the second.
        _server->onSequence("GET", kHealthPath,
                            {FakeServer::Response::json(R"({"status":"ok"})"), failing,
                             FakeServer::Response::json(R"({"status":"ok"})")});
        _start();
        _waitForCheck(kConnected);
        _signIn(admin(), kCookie);
        QVERIFY(_shown("signedInArea"));
        QVERIFY(!_shown("signedOutArea"));
        QVERIFY(_find("signedInArea")->findChild<QWidget*>(QStringLiteral("homeModuleSections")));
        QVERIFY(_shown("logoutButton"));
        _snap(QStringLiteral("home_signed_in.png"));

        QTest::mouseClick(_find<QPushButton>("retryConnectionButton"), Qt::LeftButton);
        _waitForCheck(kApiError);
        QCOMPARE(_visibleParts(), (QStringList{"companyHeroBanner", "nasStatus", "retryConnectionButton"}));
        // The failed check hides the signed-in area but keeps the user, which is why the next good
        // check can bring the modules back without a new sign-in.
        QCOMPARE(HomePageProbe::userName(*_home()), std::optional<QString>(QStringLiteral("王小明")));
        _snap(QStringLiteral("home_signed_in_unreachable.png"));

        QTest::mouseClick(_find<QPushButton>("retryConnectionButton"), Qt::LeftButton);
        _waitForCheck(kConnected);
        QVERIFY(_shown("signedInArea"));
        QVERIFY(!_shown("signedOutArea"));
        // One request for the start and one for each click: the page does not repeat a failed
        // check by itself.
        QCOMPARE(_server->requestsTo(kHealthPath).size(), 3);
    }

    void refreshKeyChecksAgainWhileTheHomeIsOnTop()
    {
        _healthy();
        _start();
        // Qt delivers shortcuts only in an active window, so the test waits for activation before
        // it sends a key.
        QApplication::setActiveWindow(_app.get());
        QVERIFY(QTest::qWaitForWindowActive(_app.get()));
        _waitForCheck(kConnected);

        QTest::keyClick(_app.get(), Qt::Key_F5);
        // The status text already reads connected, so only the number of requests shows that the
        // key started a second check.
        QTRY_COMPARE(_server->requestsTo(kHealthPath).size(), 2);

        _app->navigator()->pushDetached(new QWidget());
        QTest::keyClick(_app.get(), Qt::Key_F5);
        // Leaves 300 milliseconds for a wrong request to arrive. The count must stay at 2, because
        // another page now covers the home screen.
        QTest::qWait(300);
        QCOMPARE(_server->requestsTo(kHealthPath).size(), 2);

        _app->navigator()->pop();
        QTest::keyClick(_app.get(), Qt::Key_F5);
        // The third request shows that the key works again as soon as the home page is back on
        // top.
        QTRY_COMPARE(_server->requestsTo(kHealthPath).size(), 3);
        _waitForCheck(kConnected);
    }

    void columnWidthFollowsTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column");
        // This row leaves 32 pixels beside the column. The wider rows leave more, 732 - 630 = 102,
        // 1032 - 920 = 112 and 2032 - 1400 = 632, so the column does not simply follow the window
        // at a fixed distance.
        QTest::newRow("532") << 532 << 500;
        QTest::newRow("732") << 732 << 630;
        QTest::newRow("1032") << 1032 << 920;
        QTest::newRow("2032") << 2032 << 1400;
        // With 32 pixels nothing is left for the column; its width must be 0, not negative, and
        // the banner must be hidden.
        QTest::newRow("32") << 32 << 0;
    }

    void columnWidthFollowsTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, column);
        _healthy();
        _start(QSize(width, 1000));
        _waitForCheck(kConnected);
        // The width settles only after pending layouts, so it is polled; the banner is read
        // afterwards.
        QTRY_COMPARE(_find("homeColumn")->width(), column);
        auto* banner = _find<CompanyHeroBanner>("companyHeroBanner");
        QCOMPARE(banner->isVisibleTo(_home()), column > 0);
        QCOMPARE(banner->contentWidth(), column);
        if (column > 0) {
            QCOMPARE(banner->width(), column);
            QCOMPARE(banner->height(), CompanyHeroBanner::visibleHeight(column));
            // Centred in the window.
            const QPoint left = banner->mapTo(_app.get(), QPoint(0, 0));
            // At 732 the left edge should be at (732 - 630) / 2 = 51. One pixel of difference is
            // allowed for rounding.
            QVERIFY(qAbs(left.x() - (width - column) / 2) <= 1);
        }
        if (width == 532) {
            _snap(QStringLiteral("home_signed_out_narrow.png"));
        }
    }

    void passwordFormUnfoldsAndShowsThePassword()
    {
        _startReachable();
        auto* other = _find<ElidedButton>("otherLoginMethodsButton");
        // Compares the full text, because the button may draw a shortened one when space is tight.
        QCOMPARE(other->fullText(), QStringLiteral("其他登入方式"));
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(_shown("passwordForm"));
        auto* password = _find<QLineEdit>("passwordField");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // This placeholder is missing from the server's answer above, so it has to be one of the
        // app's own texts.
        QCOMPARE(_find<QLineEdit>("accountField")->placeholderText(), QStringLiteral("員工帳號"));
        QCOMPARE(_find<QCheckBox>("rememberLoginBox")->text(), QStringLiteral("記住我，保持登入"));
        // The button is enabled while both fields are still empty, so it does not wait for input.
        QVERIFY(_find<ElidedButton>("loginButton")->isEnabled());
        _snap(QStringLiteral("home_password_form.png"));

        // The action is triggered directly, so the test does not depend on where its icon lies in
        // the field. Each trigger switches between hidden and plain text.
        _find<QAction>("passwordVisibility")->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        _find<QAction>("passwordVisibility")->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(!_shown("passwordForm"));
    }

    void restoringDisablesTheSignInControls()
    {
        _startReachable();
        QTest::mouseClick(_find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        // The message is a server text. _startReachable has already waited for another server
        // text, so the translations are loaded by now.
        HomePageProbe::setRestoring(*_home(), AppText::get(QStringLiteral("session_restoring")));
        QVERIFY(_shown("restoringRow"));
        QVERIFY(!_find("qrLoginButton")->isEnabled());
        QVERIFY(!_find("otherLoginMethodsButton")->isEnabled());
        QVERIFY(!_find("rememberLoginBox")->isEnabled());
        QVERIFY(!_find("loginButton")->isEnabled());
        // The retry button stays usable during a restore, so a user can still check the server
        // while the sign-in controls are locked.
        QVERIFY(_find("retryConnectionButton")->isEnabled());
        QCOMPARE(_find<QLabel>("homeMessage")->palette().color(QPalette::WindowText), HomePage::kStatusRed);
        _snap(QStringLiteral("home_restoring.png"));
    }

    void gateDecidesWhetherTheMonitorRuns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<QString>("employeeCode");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("userKey");
        QTest::newRow("admin") << "王小明" << "admin" << QStringList{} << kCookie << "A001" << "" << "A001";
        // The blanks around the name and role are ignored. The employee code is blank, so the
        // trimmed name becomes the user key.
        QTest::newRow("admin with blanks, no code") << " 王小明 " << " admin" << QStringList{} << kCookie << "  "
                                                    << "" << "王小明";
        // A role other than admin needs this permission; the next row shows that another
        // permission does not open the gate.
        QTest::newRow("reminder permission") << "Lan" << "worker" << QStringList{"production_overdue_reminder"}
                                             << kCookie << "W7" << "" << "W7";
        QTest::newRow("no right") << "Lan" << "office" << QStringList{"module_production"} << kCookie << "O3"
                                  << "no_reminder_permission" << "";
        // An empty name means nobody is signed in, even with a valid role, code and cookie, and
        // that reason is given first.
        QTest::newRow("no name") << "" << "admin" << QStringList{} << kCookie << "A1" << "not_logged_in" << "";
        QTest::newRow("blank name") << "  " << "admin" << QStringList{} << kCookie << "A1" << "not_logged_in"
                                    << "";
        // Here somebody is signed in, but a cookie of blanks counts as none, so the reason is the
        // cookie and not the login.
        QTest::newRow("blank cookie") << "王" << "admin" << QStringList{} << " " << "A1" << "session_cookie_empty"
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
        _signIn({name, employeeCode, role, permissions, QStringLiteral("vi")}, cookie);
        // The hook is a global callable that is set while a home page exists, so it must be
        // checked before the call.
        QVERIFY(overdueMonitorEnsureHook);
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_open"));

        // The gate record is static, so it can be read even when no monitor was started. It tells
        // why not.
        const ProductionOverdueGateInfo gate = ProductionOverdueMonitor::gateInfo();
        const bool loggedIn = !name.trimmed().isEmpty();
        QCOMPARE(gate.notStartedReason, reason);
        QCOMPARE(gate.lastEnsureEvent, QStringLiteral("admin_diag_open"));
        QCOMPARE(gate.identity, name.trimmed());
        QCOMPARE(gate.role, role.trimmed());
        QCOMPARE(gate.loggedIn, loggedIn);
        // The permissions count as ready once somebody is signed in, even if the list is empty, as
        // in the admin rows.
        QCOMPARE(gate.permissionsReady, loggedIn);
        QCOMPARE(gate.cookiePresent, !cookie.trimmed().isEmpty());
        // Needs both halves: the blank cookie row is signed in without a usable session, and the
        // blank name row has a cookie but is not signed in.
        QCOMPARE(gate.sessionUsable, loggedIn && !cookie.trimmed().isEmpty());
        QVERIFY(gate.lastEnsureAt.has_value());

        ProductionOverdueMonitor* live = ProductionOverdueMonitor::current();
        // The page's own pointer and the global one must agree in every row; when the gate stays
        // shut, both are null.
        QCOMPARE(HomePageProbe::monitor(*_home()), live);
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
        // Clearing sets the last event to "logout". If the return to the foreground evaluated the
        // gate, that value would be replaced, so the check below would notice.
        ProductionOverdueMonitor::clearGate();
        AppLifecycle::instance().setState(AppLifecycleState::Hidden);
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        // Nobody signed in: the gate is not evaluated.
        QCOMPARE(ProductionOverdueMonitor::gateInfo().lastEnsureEvent, QStringLiteral("logout"));

        _signIn(admin(), kCookie);
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_open"));
        // A QPointer turns null when its object is deleted, which lets the end of the test see the
        // first monitor go.
        QPointer<ProductionOverdueMonitor> first = ProductionOverdueMonitor::current();
        QVERIFY(first);

        AppLifecycle::instance().setState(AppLifecycleState::Paused);
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        QCOMPARE(ProductionOverdueMonitor::gateInfo().lastEnsureEvent, QStringLiteral("home_lifecycle_resumed"));
        // The gate was evaluated again, but the monitor is the same object, so its state survives
        // a pause.
        QCOMPARE(ProductionOverdueMonitor::current(), first.data());
        QCOMPARE(HomePageProbe::monitor(*_home()), first.data());

        // A held monitor that is no longer the live one is replaced.
        first->stopKeepingSnooze();
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_check"));
        ProductionOverdueMonitor* second = ProductionOverdueMonitor::current();
        // The first monitor may still exist here, which makes the comparison of addresses
        // meaningful: the hook must have built a new one.
        QVERIFY(second && second != first.data());
        // The deletion may wait for the event loop, so the test polls for it.
        QTRY_VERIFY(first.isNull());
    }

    void losingTheRightStopsTheMonitor()
    {
        _startWithLiveMonitor();

        // Replaces the administrator with a worker who has no reminder permission while the
        // monitor is still running.
        _signIn({QStringLiteral("Lan"), QStringLiteral("W7"), QStringLiteral("worker"), {}, QStringLiteral("id")},
                kCookie);
        // The hook has the gate evaluated for the new user. Afterwards both the global and the
        // page's pointer must be empty.
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_check"));
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
        QCOMPARE(HomePageProbe::monitor(*_home()), nullptr);
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QStringLiteral("no_reminder_permission"));
    }

    void leavingTheHomeStopsEverything()
    {
        _startWithLiveMonitor();

        // Destroys the window and the home page inside it. cleanup resets the pointer again later,
        // which does nothing on an empty one.
        _app.reset();
        // A hook left behind would call into the deleted page, so it must be empty once the page
        // is gone.
        QVERIFY(!overdueMonitorEnsureHook);
        QCOMPARE(ProductionOverdueMonitor::current(), nullptr);
        // The record outlives the page and must give the logout as the reason, not the last state
        // of the administrator.
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QStringLiteral("logged_out"));
        QCOMPARE(ProductionOverdueMonitor::gateInfo().lastEnsureEvent, QStringLiteral("logout"));
    }

    void openingProductionFromAReminderReturnsHomeFirst()
    {
        _startReachable();
        Navigator* navigator = _app->navigator();
        // Two pages over the home make a depth of 3. The named page in between must not stop the
        // way back, because the opener is expected to end at depth 1.
        navigator->pushDetached(new QWidget(), QStringLiteral("setup_home"));
        navigator->pushDetached(new QWidget());
        HomePageProbe::openProductionFromOverdue(*_home(), ProductionOverdueRun{7, QStringLiteral("C-20260101")});
        QCOMPARE(navigator->depth(), 1);
        QVERIFY(_home()->isVisible());

        navigator->pushDetached(new QWidget());
        // With no app navigator set, the opener must leave the pages alone, so the home and the
        // pushed page remain at depth 2. The test keeps its own pointer to the navigator to read
        // this.
        setAppNavigator(nullptr);
        HomePageProbe::openProductionFromOverdue(*_home(), std::nullopt);
        QCOMPARE(navigator->depth(), 2);
    }
};

TOVRA_TEST(HomePageTest)

#include "home_page_test.moc"

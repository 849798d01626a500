/*
 * Runs the QR login page on a real Navigator against a fake server, with key events in place of a
 * barcode gun. ScannerScene pushes the page in its constructor, and its coroutine records the
 * outcome in result and closed once the page ends. Tests wait for the scan control, scan a code,
 * then check the request, the error shown or the recorded result. Each test declares the server
 * and the URL guard before the scene, so the scene is destroyed first, while both still exist.
 */
#include "core/auth/sign_in_requests.h"
#include "core/l10n/app_text.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/main/qr_login_scanner_page.h"
#include "ui/scan/barcode_gun_scan_panel.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// A 9-character prefix plus 43 letters, 52 characters in all, each of them Latin-1 as scan()
// requires.
const QString kScannedBadge = QStringLiteral("TOVRAQR1:") + QString(43, QLatin1Char('Q'));

// The page pushed on a shown, active navigator, the way the home screen pushes it.
struct ScannerScene {
    Navigator navigator;
    // Turns null when the page is deleted, which lets a test check that closing destroyed it.
    QPointer<QrLoginScannerPage> page;
    // Stays invalid until the push returns, and also afterwards if the page closed without a
    // result.
    QVariant result;
    // Tells a push that is still waiting from one that ended without a result, since result is
    // invalid in both cases.
    bool closed = false;
    QCoro::Task<void> waiting;

    ScannerScene()
    {
        Navigator::setAnimationsEnabled(false);
        navigator.setRoot(new QWidget);
        navigator.resize(800, 700);
        navigator.show();
        // Typed keys go to the focus widget, which needs an active window; tests that scan also
        // wait for the activation.
        navigator.activateWindow();
        page = new QrLoginScannerPage;
        // A QCoro task starts at once, so the page is already being pushed when the constructor
        // returns; the rest of _push() runs when the page closes.
        waiting = _push();
    }
    // The push ends while the members it sets are still there.
    ~ScannerScene() { navigator.endRoutes(); }

    // Usable only while the page is open, because page is null afterwards.
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Null while the page has no scan control yet, so tests poll for it before using it.
    QrScanMethodHost* host() const { return page->findChild<QrScanMethodHost*>(); }

    // Picks the barcode gun and types the code followed by Enter, as a wedge gun does.
    void scan(const QString& code)
    {
        QTest::mouseClick(button("scanUseGunButton"), Qt::LeftButton);
        // The gun panel must hold the focus before the first key, or the start of the code would
        // go to another widget.
        QTRY_VERIFY(qobject_cast<BarcodeGunScanPanel*>(QApplication::focusWidget()));
        for (const QChar c : code) {
            // Sent to the window rather than to the panel, so Qt routes each key by focus as it
            // does for a real keyboard. A character outside Latin-1 would become 0 here.
            QTest::keyClick(navigator.windowHandle(), c.toLatin1());
        }
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Return);
    }

    // Several labels can share this object name, so the first one that is both visible and filled
    // counts; an empty string means no error is on screen.
    QString visibleError() const
    {
        for (auto* label : page->findChildren<QLabel*>(QStringLiteral("scanErrorText"))) {
            if (label->isVisible() && !label->text().isEmpty()) {
                return label->text();
            }
        }
        return {};
    }

private:
    QCoro::Task<void> _push()
    {
        // The result is stored before closed is set, so a test that has waited for closed can read
        // result straight away.
        result = co_await navigator.push(page.data());
        closed = true;
    }
};

} // namespace

class QrLoginScannerPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyTovraTheme(*qApp); }

    // Texts are process-wide; clearing them keeps one test's loaded texts from changing what
    // appText() returns in the next.
    void init() { AppText::clear(); }

    void loadsItsTextsThenShowsTheScanControl()
    {
        // With 22 keys, mid(14) yields the last 8, compared one by one in order. Of the 14 before
        // them only the first is named, so a change among the others shows up only if it alters
        // the count.
        QCOMPARE(QrLoginScannerPage::textKeys().size(), 22);
        QCOMPARE(QrLoginScannerPage::textKeys().first(), QStringLiteral("scan_use_barcode_gun"));
        QCOMPARE(QrLoginScannerPage::textKeys().mid(14),
                 (QStringList{QStringLiteral("qr_scan_no_code_timeout"), QStringLiteral("scan_qr_login"),
                              QStringLiteral("invalid_qr_login"), QStringLiteral("expired_qr_login"),
                              QStringLiteral("qr_login_failed"), QStringLiteral("account_inactive_login"),
                              QStringLiteral("back_to_login"), QStringLiteral("login_connection_failed")}));
        // No reply is scripted on this server, yet the scan control still has to appear.
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        ScannerScene scene;
        QTRY_VERIFY(scene.host() && scene.host()->isVisible());
        QCOMPARE(scene.host()->cameraHeight(), 330.0);
        QCOMPARE(scene.host()->kind(), QrScanContentKind::employeeLogin);
        saveScreenshot(scene.navigator, QStringLiteral("qr_login_scanner_page.png"));
    }

    void machineLabelIsRefusedWithoutARequest()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        ScannerScene scene;
        QVERIFY(QTest::qWaitForWindowActive(&scene.navigator));
        QTRY_VERIFY(scene.host() && scene.host()->isVisible());
        // A well-formed code with a different prefix from the badge's, so the refusal has to come
        // from the page itself.
        scene.scan(QStringLiteral("TOVRAMACHINE1:LATHE-01"));
        QTRY_COMPARE(scene.visibleError(), appText(QStringLiteral("invalid_qr_login")));
        // Checked only after the error has appeared, when the page has already decided about the
        // code.
        QVERIFY(server.requestsTo(QStringLiteral("/api/qr_login_api.php")).isEmpty());
        QVERIFY(!scene.closed);
    }

    void badgeSignsInAndClosesWithTheResult()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        FakeServer::Response ok = FakeServer::Response::json(R"({"status":"ok","user":{"name":"Ana","code":"W001"}})");
        // The cookie carries attributes on purpose: the result must keep just the name and value,
        // "SID=qr".
        ok.headers.append({QByteArray("Set-Cookie"), QByteArray("SID=qr; Path=/; HttpOnly")});
        // Holding the reply keeps the sign-in pending, so the busy state can be checked before
        // releaseHeld() lets it finish.
        ok.held = true;
        server.on("POST", "/api/qr_login_api.php", ok);
        ScannerScene scene;
        QVERIFY(QTest::qWaitForWindowActive(&scene.navigator));
        QTRY_VERIFY(scene.host() && scene.host()->isVisible());
        scene.scan(kScannedBadge);
        QTRY_COMPARE(server.heldCount(), 1);
        QVERIFY(scene.host() && scene.host()->isBusy());
        // While the request is pending the user can't leave through this button.
        QVERIFY(!scene.button("backToLoginButton")->isEnabled());
        server.releaseHeld();
        QTRY_VERIFY(scene.closed);
        QVERIFY(!scene.page);
        // Checked first because value() would quietly return a default-constructed result if the
        // type were wrong.
        QVERIFY(scene.result.canConvert<QrLoginResult>());
        const QrLoginResult result = scene.result.value<QrLoginResult>();
        QCOMPARE(result.sessionCookie, QStringLiteral("SID=qr"));
        QCOMPARE(jsonText(result.user, "code"), QStringLiteral("W001"));
        const auto requests = server.requestsTo(QStringLiteral("/api/qr_login_api.php"));
        QCOMPARE(requests.size(), 1);
        // The body is compared byte for byte: the token is sent whole, prefix included, and the
        // Enter that ended the scan is not part of it.
        QCOMPARE(requests.first().body, QByteArray(R"({"qr_token":")") + kScannedBadge.toUtf8() + QByteArray(R"("})"));
    }

    void refusedBadgeKeepsThePageOpen_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("key");
        QTest::newRow("expired") << false << "expired_qr_login";
        // Here the scripted 401 is never delivered, so the page must fall back to the general
        // failure text instead of the server's message key.
        QTest::newRow("server down") << true << "qr_login_failed";
    }

    void refusedBadgeKeepsThePageOpen()
    {
        QFETCH(bool, serverDown);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/qr_login_api.php",
                  FakeServer::Response::json(R"({"status":"error","message_key":"expired_qr_login"})", 401));
        if (serverDown) {
            // Closed after the guard has taken the address, so the page still calls it and the
            // connection fails.
            server.close();
        }
        ScannerScene scene;
        QVERIFY(QTest::qWaitForWindowActive(&scene.navigator));
        QTRY_VERIFY(scene.host() && scene.host()->isVisible());
        scene.scan(kScannedBadge);
        // Not being busy could also be true before the request starts; the return to the choose
        // mode shows that the attempt is over.
        QTRY_VERIFY(!scene.host()->isBusy() && scene.host()->mode() == QrScanUiMode::choose);
        QVERIFY(!scene.closed);
        QVERIFY(scene.button("backToLoginButton")->isEnabled());
        // The host already holds the error in choose mode, before a panel is open to display it.
        QCOMPARE(scene.host()->errorText(), appText(key));
        // The error waits in the gun panel for the next try.
        QTest::mouseClick(scene.button("scanUseGunButton"), Qt::LeftButton);
        QTRY_COMPARE(scene.visibleError(), appText(key));
    }

    void backToLoginClosesWithoutAResult()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        ScannerScene scene;
        QTRY_VERIFY(scene.host() && scene.host()->isVisible());
        QTest::mouseClick(scene.button("backToLoginButton"), Qt::LeftButton);
        QTRY_VERIFY(scene.closed);
        // An invalid result is how the caller tells going back from a completed sign-in.
        QVERIFY(!scene.result.isValid());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file rather than in a header.
TOVRA_TEST(QrLoginScannerPageTest)
#include "qr_login_scanner_page_test.moc"

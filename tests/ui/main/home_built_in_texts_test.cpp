/*
 * Walks one window from a failed connection through sign-in, the QR page and the signed-in home
 * while requests for texts fail, and notes every translation key or stray Chinese text that
 * becomes visible. Each step sets the server's next answer, clicks as a user would, waits for the
 * screen to settle and then scans it with _look. The scans only add to _offences, and one check at
 * the end reports them together, so an early bad text does not hide later ones. The steps build on
 * each other: each starts from the screen the one before it left.
 */
#include "home_scene.h"

#include "support/api_paths.h"
#include "support/test_registry.h"
#include "support_ui/shown_texts.h"
#include "ui/main/qr_login_scanner_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Pastes the code between two JSON fragments, so "id" ends the reply with "language":"id"}}.
// Nothing is escaped: pass a plain code without quotes or backslashes.
FakeServer::Response userOfLanguage(const QString& language)
{
    return FakeServer::Response::json(
        R"({"status":"ok","user":{"name":"Budi Santoso","code":"A001","role":"admin","language":")" + language.toUtf8()
        + R"("}})");
}

} // namespace

// With the server's texts failing, everything shown before they would arrive (the connection
// line, the sign-in screen and its errors, the QR sign-in page, the home of a user who signed
// in) comes from the built-in table: no translation key on screen, in any of the languages.
class HomeBuiltInTextsTest : public QObject {
    Q_OBJECT

private:
    // Made in init() and dropped in cleanup(), so each data row has its own server and window;
    // scene() may be used only in between.
    std::unique_ptr<HomeScene> _scene;
    // Entries read "step: key or text". QtTest runs all rows on one test object, so init() has to
    // empty the list.
    QStringList _offences;

    HomeScene& scene() { return *_scene; }

    // Notes every key the window shows, with the step that showed it; in a language other than
    // Chinese, every Chinese text too (a key whose built-in text that language lacks).
    void _look(const QString& step, const QString& language = QStringLiteral("zh-TW"))
    {
        // Static, so the pattern is compiled once and not on each scan.
        static const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
        for (const QString& text : shownTextsOf(scene().app.get())) {
            for (const QString& key : translationKeysIn(text)) {
                _offences << QStringLiteral("%1: %2").arg(step, key);
            }
            // The steps before the user signs in leave the language at its default, which switches
            // this check off, as Chinese is expected there.
            if (language != QLatin1String("zh-TW") && text.contains(chinese)) {
                _offences << QStringLiteral("%1: %2").arg(step, text);
            }
        }
    }

    // Sets the reply before the click that asks for it, and returns without waiting for the
    // answer. The typing adds to what the fields hold, so callers clear them first.
    void _signInWith(const FakeServer::Response& reply)
    {
        scene().server.on("POST", kLoginApiPath, reply);
        QTest::keyClicks(scene().find<QLineEdit>("accountField"), QStringLiteral("A001"));
        QTest::keyClicks(scene().find<QLineEdit>("passwordField"), QStringLiteral("pw"));
        QTest::mouseClick(scene().find<QPushButton>("loginButton"), Qt::LeftButton);
    }

private slots:
    void init()
    {
        _offences.clear();
        _scene = std::make_unique<HomeScene>();
        FakeServer::Response failing = FakeServer::Response::json(R"({"status":"error"})", 500);
        // Set before the test calls start(), so that the first load of the texts already meets the
        // failure.
        scene().server.on("", HomeScene::kLanguagePath, failing);
    }
    // QtTest runs this after a failed check too, so the window and server do not leak into the
    // next row.
    void cleanup() { _scene.reset(); }

    // The rows differ only in the language of the user who signs in at the end; the earlier steps
    // run the same in each.
    void noKeyBeforeTheServersTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh-TW") << "zh-TW";
        QTest::newRow("id") << "id";
        QTest::newRow("vi") << "vi";
    }

    void noKeyBeforeTheServersTexts()
    {
        QFETCH(QString, language);
        // A dropped connection and an error status lead to different status texts, so both are
        // produced in turn on the health path.
        FakeServer::Response unreachable;
        unreachable.drop = true;
        scene().server.on("GET", HomeScene::kHealthPath, unreachable);
        scene().start();
        QTRY_COMPARE_WITH_TIMEOUT(scene().status(), appText("nas_connection_failed"), 10000);
        _look(QStringLiteral("server not reached"));

        // Replaces the dropped answer before the retry is pressed; now the server does answer, but
        // with a status of 500.
        scene().server.on("GET", HomeScene::kHealthPath, FakeServer::Response::json(R"({"status":"error"})", 500));
        QTest::mouseClick(scene().find<QPushButton>("retryConnectionButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(scene().status(), appText("nas_api_error"), 10000);
        _look(QStringLiteral("server answering wrong"));

        scene().healthy();
        QTest::mouseClick(scene().find<QPushButton>("retryConnectionButton"), Qt::LeftButton);
        QTRY_VERIFY(scene().shown("signedOutArea"));
        _look(QStringLiteral("sign-in screen"));

        QTest::mouseClick(scene().find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        QTRY_VERIFY(scene().shown("passwordForm"));
        // Both fields are still empty, so this press brings up the message about missing input.
        QTest::mouseClick(scene().find<QPushButton>("loginButton"), Qt::LeftButton);
        QTRY_VERIFY(!scene().message().isEmpty());
        _look(QStringLiteral("nothing typed"));

        // Three kinds of refusal, as each takes its message from elsewhere: no reason given, a
        // reason given as a key, and an answer that is not JSON. The first part of each pair
        // labels the step in the failure report.
        const std::pair<const char*, FakeServer::Response> refusals[] = {
            {"refused", FakeServer::Response::json(R"({"status":"error"})", 200)},
            {"refused: account inactive",
             FakeServer::Response::json(R"({"status":"error","message_key":"account_inactive_login"})", 200)},
            {"sign-in failing", FakeServer::Response::text("<html>", 500)},
        };
        for (const auto& [step, reply] : refusals) {
            // The previous round left A001 and pw in the fields; without clearing, the next typing
            // would give A001A001.
            scene().find<QLineEdit>("accountField")->clear();
            scene().find<QLineEdit>("passwordField")->clear();
            // The message of the round before is still shown and the button may still be enabled,
            // so those two conditions could hold before the new reply. The count of requests ties
            // the wait to this round.
            const qsizetype before = scene().server.requestsTo(kLoginApiPath).size();
            _signInWith(reply);
            QTRY_VERIFY(scene().server.requestsTo(kLoginApiPath).size() == before + 1
                        && scene().find("loginButton")->isEnabled() && !scene().message().isEmpty());
            _look(QString::fromLatin1(step));
        }

        QTest::mouseClick(scene().find<QPushButton>("qrLoginButton"), Qt::LeftButton);
        QTRY_VERIFY(scene().app->findChild<QrLoginScannerPage*>() != nullptr);
        auto* qrPage = scene().app->findChild<QrLoginScannerPage*>();
        // The page can exist before it is shown, so its visibility is awaited apart from its
        // creation.
        QTRY_VERIFY(qrPage->isVisible() && qrPage->findChild<QPushButton*>("backToLoginButton")->isVisible());
        _look(QStringLiteral("QR sign-in page"));
        QTest::mouseClick(qrPage->findChild<QPushButton*>("backToLoginButton"), Qt::LeftButton);
        QTRY_VERIFY(scene().home()->isVisible() && scene().shown("signedOutArea"));

        // The user's language: the home's texts load in it and fail too.
        scene().find<QLineEdit>("accountField")->clear();
        scene().find<QLineEdit>("passwordField")->clear();
        _signInWith(userOfLanguage(language));
        QTRY_VERIFY_WITH_TIMEOUT(scene().shown("signedInArea"), 10000);
        QTRY_VERIFY(scene().home()->findChild<QWidget*>(QStringLiteral("homeModuleSections")));
        // The signed-in area may show before the language switch is complete; waiting for the
        // language and the sign-out button makes the scan read the settled home.
        QTRY_COMPARE(AppText::currentLanguage(), language);
        QTRY_VERIFY(scene().find("logoutButton")->isEnabled());
        // The one scan that passes the user's language, so in the id and vi rows any Han character
        // counts. The user's name is in Latin letters and cannot trip it.
        _look(QStringLiteral("home of a user signed in"), language);
        scene().snap(QStringLiteral("home_built_in_texts_%1.png").arg(language));

        QVERIFY2(_offences.isEmpty(), qPrintable(_offences.join(QStringLiteral("; "))));
    }
};

TOVRA_TEST(HomeBuiltInTextsTest)
#include "home_built_in_texts_test.moc"

#include "core/l10n/app_text.h"
#include "support/fake_secure_store.h"
#include "support/server_scene.h"
#include "support/stand_in_server.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/main/home_page.h"
#include "ui/main/tovra_app.h"
#include "ui/toolkit/navigator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// The real application against the stand-in server: a user signs in by typing, sees the
// modules, opens one and signs out.
class SignInEndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StandIn> _standIn;
    std::unique_ptr<TovraApp> _app;

    // The first route is the bottom of the stack, so this stays the home page while erp_home is on
    // top.
    QWidget* _home() const { return _app->navigator()->routes().first().page; }

    template <typename T = QWidget>
    T* _find(const char* name) const
    {
        // Gives null when no descendant has both the name and the type T, and _shown counts that
        // as not shown.
        return _home()->findChild<T*>(QString::fromLatin1(name));
    }

    bool _shown(const char* name) const
    {
        QWidget* widget = _find(name);
        // A widget inside a hidden parent is not visible either.
        return widget && widget->isVisible();
    }

private slots:
    void init()
    {
        AppText::clear();
        Navigator::setAnimationsEnabled(false);
        FakeSecureStore::install();
        _standIn = std::make_unique<StandIn>();
        // A failed check returns before the application is built, and Qt Test then skips the test
        // function.
        QVERIFY(_standIn->port > 0);
        _app = std::make_unique<TovraApp>();
        _app->resize(1280, 800);
        _app->show();
    }

    void cleanup()
    {
        // Must come first, while the application and the server still exist.
        ServerScene::settleRequests();
        _app.reset();
        _standIn.reset();
        AppText::clear();
    }

    void adminSignsInSeesTheModulesAndSignsOut()
    {
        QTRY_VERIFY_WITH_TIMEOUT(_shown("otherLoginMethodsButton"), 10000);
        QTest::mouseClick(_find<QPushButton>("otherLoginMethodsButton"), Qt::LeftButton);
        QTest::keyClicks(_find<QLineEdit>("accountField"), QStringLiteral("A001"));
        QTest::keyClicks(_find<QLineEdit>("passwordField"), QStringLiteral("admin123"));
        QTest::mouseClick(_find<QPushButton>("loginButton"), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(_shown("homeModuleSections"), 10000);
        QVERIFY(_shown("card_module_erp"));
        QVERIFY(_shown("card_module_admin"));
        QCOMPARE(_find<QLabel>("homeMessage")->text(), QStringLiteral("登入成功：陳志明（管理者）｜Session：OK"));
        // Gives the event loop 30 ms to finish painting before the window is captured.
        QTest::qWait(30);
        saveScreenshot(*_app, QStringLiteral("e2e_admin_signed_in.png"));

        QTest::mouseClick(_find<QWidget>("card_module_erp"), Qt::LeftButton);
        QTRY_COMPARE(_app->navigator()->topName(), QStringLiteral("erp_home"));
        _app->navigator()->pop();
        // At depth 1 the home page is on top again, as the click on logoutButton needs.
        QTRY_COMPARE(_app->navigator()->depth(), 1);

        QTest::mouseClick(_find<QPushButton>("logoutButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(_shown("otherLoginMethodsButton"), 10000);
        QVERIFY(!_shown("signedInArea"));
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("zh-TW"));
    }
};

TOVRA_TEST(SignInEndToEndTest)

#include "sign_in_e2e_test.moc"

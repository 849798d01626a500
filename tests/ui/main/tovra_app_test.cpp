/*
 * Checks the application shell: that TovraApp starts on the home page and registers its navigator,
 * that the application identity is set, and that the main window is placed and revealed properly.
 * Screen choice is tested on plain rectangles, so it does not depend on the monitors attached. The
 * reveal tests show real widgets and let the event loop run until the opacity changes.
 */
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "ui/main/home_page.h"
#include "ui/main/tovra_app.h"
#include "ui/main/window_placement.h"

#include <QApplication>
#include <QTest>

class TovraAppTest : public QObject {
    Q_OBJECT

private slots:
    void rootHoldsTheNavigatorWithTheHomePageFirst()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        {
            // The inner scope destroys the app before the last check, which expects appNavigator
            // to be null again once its owner is gone.
            TovraApp app;
            QCOMPARE(app.windowTitle(), QStringLiteral("Tovra ERP"));
            QCOMPARE(appNavigator(), app.navigator());
            QCOMPARE(app.navigator()->depth(), 1);
            QVERIFY(qobject_cast<HomePage*>(app.navigator()->topPage()));
            QVERIFY(!app.navigator()->canPop());
        }
        QCOMPARE(appNavigator(), nullptr);
    }

    void identityIsTheCompanysAndTheProducts()
    {
        // These three values belong to the whole process, so they are kept here and put back at
        // the end for the tests that follow.
        const QString organisation = QApplication::organizationName();
        const QString application = QApplication::applicationName();
        const QString version = QApplication::applicationVersion();
        setTovraApplicationIdentity();
        QCOMPARE(QApplication::organizationName(), QStringLiteral("Tovra企業社"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Tovra ERP"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0+43"));
        QApplication::setOrganizationName(organisation);
        QApplication::setApplicationName(application);
        QApplication::setApplicationVersion(version);
    }

    void nearestScreen_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<int>("index");
        const QRect left(-1920, 0, 1920, 1080);
        const QRect primary(0, 0, 2560, 1440);
        const QRect right(2560, 200, 1920, 1080);
        QTest::newRow("on the primary") << QList<QRect>{left, primary, right} << 1;
        QTest::newRow("only screen") << QList<QRect>{primary} << 0;
        // The tested point (10, 10) lies in neither screen. It is 90 pixels from the first one's
        // left and top edges (100 - 10) but 2550 from the left edge of the other (2560 - 10), so
        // index 0 wins.
        QTest::newRow("nearest of two off the point") << QList<QRect>{QRect(100, 100, 800, 600), right} << 0;
        // The second screen starts 30 pixels below the point (40 - 10) and spans its x, so it
        // beats the first in the list: distance decides, not order.
        QTest::newRow("below the point") << QList<QRect>{right, QRect(0, 40, 800, 600)} << 1;
        QTest::newRow("no screens") << QList<QRect>{} << -1;
    }

    void nearestScreen()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(int, index);
        QCOMPARE(nearestScreenIndex(screens, QPoint(10, 10)), index);
    }

    void mainWindowSitsAtTenTenWithItsSize()
    {
        QWidget window;
        placeMainWindow(window);
        QCOMPARE(window.frameGeometry(), QRect(10, 10, 1280, 720));
    }

    void windowTurnsVisibleAfterItsFirstFrame()
    {
        QWidget window;
        window.resize(300, 200);
        showAfterFirstFrame(window);
        QVERIFY(window.isVisible());
        // The window already counts as visible but is fully transparent. Only the event loop, run
        // by QTRY_COMPARE, brings it to full opacity.
        QCOMPARE(window.windowOpacity(), 0.0);
        QTRY_COMPARE(window.windowOpacity(), 1.0);
    }

    // The root window is covered by its pages, so it never paints itself.
    void windowCoveredByAnOpaqueChildTurnsVisible()
    {
        QWidget window;
        window.resize(300, 200);
        auto* cover = new QWidget(&window);
        // The child fills its whole rectangle and has the window's size, so no part of the window
        // itself is left to paint.
        cover->setAutoFillBackground(true);
        cover->setGeometry(0, 0, 300, 200);
        showAfterFirstFrame(window);
        QTRY_COMPARE(window.windowOpacity(), 1.0);
    }
};

TOVRA_TEST(TovraAppTest)

#include "tovra_app_test.moc"

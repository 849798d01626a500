/*
 * Checks the ERP home page: which entries a role and its permissions bring, how the menu arranges
 * them by width, and which screen an entry opens. Page tests push the page onto a scene's
 * navigator and wait until its texts are loaded before they look at the menu or press anything. A
 * probe reads the page's private state for that wait and for the entries. The column test needs no
 * page: it fills the menu layout with plain buttons and measures them.
 */
#include "support/test_registry.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "ui/jobs/create_job_page.h"
#include "ui/jobs/erp_home_menu_layout.h"
#include "ui/jobs/erp_home_page.h"
#include "ui/jobs/erp_menu_button.h"
#include "ui/jobs/photo_job_page.h"
#include "ui/jobs/records_page.h"
#include "ui/jobs/scan_job_page.h"
#include "ui/jobs/search_job_page.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QApplication>
#include <QToolButton>

#include <QLabel>
#include <QPushButton>
#include <QTest>

// The ERP home's state as its own steps see it.
class ErpHomePageProbe {
public:
    explicit ErpHomePageProbe(ErpHomePage* page)
        : _page(page)
    {
    }
    bool textsLoaded() const { return _page->_textsLoaded; }
    QWidget* menu() const { return _page->_menu; }
    // Lists object names in layout order, so a comparison checks the order of the entries as well
    // as their presence. Each layout item must hold a widget: a spacer would give a null widget
    // here.
    QStringList entries() const
    {
        QStringList names;
        for (int i = 0; i < _page->_menuLayout->count(); ++i) {
            names << _page->_menuLayout->itemAt(i)->widget()->objectName();
        }
        return names;
    }

private:
    // Not owned: the probe must not be used once the page is gone.
    ErpHomePage* _page;
};

class ErpHomePageTest : public QObject {
    Q_OBJECT
private slots:
    void entriesFollowTheRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("entries");
        // The role alone is enough: with an empty permission list the admin still gets all five
        // entries.
        QTest::newRow("admin without keys") << "admin" << QStringList()
                                            << QStringList{"scan_jobButton", "search_jobButton", "create_jobButton",
                                                           "photo_jobButton", "view_recordsButton"};
        // The permissions are given in the opposite order to the expected entries: the menu keeps
        // its own order whatever the session lists first.
        QTest::newRow("office, records and search") << "office" << QStringList{"view_records", "search_job"}
                                                    << QStringList{"search_jobButton", "view_recordsButton"};
        QTest::newRow("none") << "office" << QStringList() << QStringList();
    }
    void entriesFollowTheRights()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, entries);
        PageScene scene;
        auto* page =
            new ErpHomePage(Session{.role = role, .cookie = QStringLiteral("SID=1"), .permissions = permissions});
        scene.navigator.pushDetached(page, QStringLiteral("erp_home"));
        ErpHomePageProbe probe(page);
        // The title below is compared with a loaded text, so the check has to wait for the load;
        // after 5 seconds the test fails.
        QVERIFY(QTest::qWaitFor([&] { return probe.textsLoaded(); }, 5000));
        QCOMPARE(probe.entries(), entries);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("navTitle"))->text(), appText(QStringLiteral("module_erp")));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("footerHomeButton")));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("footerBackButton")));
    }

    void menuColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("599") << 599 << false;
        // 600 is the first width with two columns; one pixel less gives a single one.
        QTest::newRow("600") << 600 << true;
    }
    void menuColumns()
    {
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        QWidget menu;
        TileGridLayout* layout = newErpHomeMenuLayout(&menu);
        QList<QPushButton*> buttons;
        // Five is an odd count, so two columns need a third row that is only half filled.
        for (int i = 0; i < 5; ++i) {
            buttons << new ErpMenuButton(QIcon(), QString::number(i), &menu);
            layout->addWidget(buttons.last());
        }
        // The layout itself names the height for this width, so the menu height checked below is
        // the layout's answer.
        menu.resize(width, layout->heightForWidth(width));
        menu.show();
        QCoreApplication::processEvents();
        if (twoColumns) {
            QCOMPARE(buttons[1]->y(), buttons[0]->y());
            QCOMPARE(buttons[1]->x(), buttons[0]->width() + 12);
            QCOMPARE(buttons[0]->height(), 56);
            QCOMPARE(buttons[2]->y(), 56 + 12);
            // Three rows and the two gaps between them: 168 + 24 = 192.
            QCOMPARE(menu.height(), 3 * 56 + 2 * 12);
        } else {
            for (QPushButton* button : buttons) {
                QCOMPARE(button->x(), 0);
                QCOMPARE(button->width(), width);
            }
            QCOMPARE(buttons[1]->y(), 56 + 12);
            // In one column a gap of 12 also follows the last button: 5 * 68 = 340, not the 328
            // that gaps between the buttons alone would give.
            QCOMPARE(menu.height(), 5 * (56 + 12));
        }
    }

    void refreshLoadsTheTextsAgain()
    {
        PageScene scene;
        auto* page = new ErpHomePage(Session{.role = QStringLiteral("admin")});
        scene.navigator.pushDetached(page, QStringLiteral("erp_home"));
        ErpHomePageProbe probe(page);
        QVERIFY(QTest::qWaitFor([&] { return probe.textsLoaded(); }, 5000));
        const auto loads = [&] { return scene.server.requestsTo(QStringLiteral("/api/language_api.php")).size(); };
        // Counted after the first load, so only a request caused by the refresh can raise the
        // number.
        const qsizetype before = loads();
        QVERIFY(before > 0);
        page->findChild<QToolButton*>(QStringLiteral("refreshButton"))->click();
        QVERIFY(QTest::qWaitFor([&] { return loads() > before; }, 5000));
        // The menu stays while the texts load again.
        QCOMPARE(probe.entries().size(), 5);
    }

    void pageMenuUsesTheFrameWidth()
    {
        applyTovraTheme(*qApp);
        PageScene scene(QSize(1280, 720));
        auto* page = new ErpHomePage(Session{.role = QStringLiteral("admin")});
        scene.navigator.pushDetached(page, QStringLiteral("erp_home"));
        ErpHomePageProbe probe(page);
        QVERIFY(QTest::qWaitFor([&] { return probe.textsLoaded(); }, 5000));
        QCoreApplication::processEvents();
        // For a page 1280 wide the expected width is 1177 - 48 = 1129, and the check allows 20
        // pixels either way.
        QWidget* menu = probe.menu();
        // 1280 wide: a 1177.6 box (92 %) less the 24-pixel sides.
        QVERIFY(qAbs(menu->width() - (int(0.92 * page->width()) - 48)) <= 20);
        const auto entries = menu->findChildren<QPushButton*>();
        QCOMPARE(entries.size(), 5);
        // Equal tops mean that the first two entries share a row, so the page really gives the
        // menu its two-column width.
        QCOMPARE(entries[0]->y(), entries[1]->y());
        saveScreenshot(scene.navigator, QStringLiteral("erp_home_admin_1280.png"));

        QPushButton* scan = menu->findChild<QPushButton*>(QStringLiteral("scan_jobButton"));
        scan->click();
        QCOMPARE(scene.navigator.topName(), QStringLiteral("erp_scan_job"));
        QVERIFY(qobject_cast<ScanJobPage*>(scene.navigator.topPage()));
    }

    void searchAndRecordsOpenTheirScreens()
    {
        PageScene scene;
        auto* page =
            new ErpHomePage(Session{.role = QStringLiteral("office"),
                                    .permissions = {QStringLiteral("search_job"), QStringLiteral("view_records")}});
        scene.navigator.pushDetached(page, QStringLiteral("erp_home"));
        ErpHomePageProbe probe(page);
        QVERIFY(QTest::qWaitFor([&] { return probe.textsLoaded(); }, 5000));
        probe.menu()->findChild<QPushButton*>(QStringLiteral("search_jobButton"))->click();
        QVERIFY(qobject_cast<SearchJobPage*>(scene.navigator.topPage()));
        // Unlike the scan screen, which goes by "erp_scan_job", the search screen is pushed
        // without a name.
        QCOMPARE(scene.navigator.topName(), QString());
        // Back to the home page, so that the next entry opens on top of it and not on the search
        // screen.
        scene.navigator.pop();
        probe.menu()->findChild<QPushButton*>(QStringLiteral("view_recordsButton"))->click();
        QVERIFY(qobject_cast<RecordsPage*>(scene.navigator.topPage()));
        // The scene's first page, the home and the records make three; the search page popped
        // before no longer counts.
        QCOMPARE(scene.navigator.depth(), 3);
    }

    void creationEntriesOpenTheirScreens()
    {
        PageScene scene;
        auto* page =
            new ErpHomePage(Session{.role = QStringLiteral("office"),
                                    .permissions = {QStringLiteral("create_job"), QStringLiteral("photo_job")}});
        scene.navigator.pushDetached(page, QStringLiteral("erp_home"));
        ErpHomePageProbe probe(page);
        QVERIFY(QTest::qWaitFor([&] { return probe.textsLoaded(); }, 5000));
        probe.menu()->findChild<QPushButton*>(QStringLiteral("create_jobButton"))->click();
        QVERIFY(qobject_cast<CreateJobPage*>(scene.navigator.topPage()));
        scene.navigator.pop();
        probe.menu()->findChild<QPushButton*>(QStringLiteral("photo_jobButton"))->click();
        QVERIFY(qobject_cast<PhotoJobPage*>(scene.navigator.topPage()));
        // Three again: the creation page was popped before the photo page opened.
        QCOMPARE(scene.navigator.depth(), 3);
    }
};

TOVRA_TEST(ErpHomePageTest)
#include "erp_home_page_test.moc"

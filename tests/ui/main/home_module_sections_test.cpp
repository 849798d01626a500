/*
 * Builds the signed-in body of the home for chosen roles and permissions and checks which cards
 * and headings appear, where the grid puts them and what a click opens. SectionsScene places the
 * sections on the first page of a real navigator, so a click on a card runs through the opener
 * table and shows as a deeper navigator or a snack. OpenerOverride swaps one factory of that
 * shared table, which lets a test watch the session handed over or act out a module without a
 * screen. The remaining opener tests use the real factories with a fake server for the texts.
 */
#include "core/l10n/app_text.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/shown_snacks.h"
#include "ui/field_work/field_work_page.h"
#include "ui/jobs/erp_home_page.h"
#include "ui/jobs/scan_job_page.h"
#include "ui/main/home_card.h"
#include "ui/main/home_module_icon.h"
#include "ui/main/home_module_sections.h"
#include "ui/main/home_openers.h"
#include "ui/toolkit/navigator.h"

#include <QLabel>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Gives one line of the opener table a factory for the length of a test.
class OpenerOverride {
public:
    // Takes the matching line's factory out and puts the given one in. The trigger must be in the
    // table; an empty factory is allowed and stands for a module without a screen.
    OpenerOverride(const QString& trigger, FirstScreenFactory factory)
    {
        for (HomeOpener& opener : homeOpeners()) {
            if (opener.trigger == trigger) {
                _line = &opener;
            }
        }
        Q_ASSERT(_line);
        _saved = std::exchange(_line->factory, std::move(factory));
    }
    // Puts the old factory back even when a failed check leaves the test early, so later tests
    // find the shared table unchanged.
    ~OpenerOverride() { _line->factory = std::move(_saved); }

private:
    // Points into the table itself, so the table must not be resized or reordered while this
    // object lives.
    HomeOpener* _line = nullptr;
    FirstScreenFactory _saved;
};

// The home page's signed-in body as a navigator's first route.
struct SectionsScene {
    // Declared first because the snack watcher takes its address, and members are destroyed in
    // reverse order, so the navigator outlives the watcher.
    Navigator navigator;
    ShownSnacks snacks{&navigator};
    // The page owns the widget; a QPointer turns null if the page deletes it, where a plain
    // pointer would dangle.
    QPointer<HomeModuleSections> sections;

    // Everything is laid out once when this returns, so tests can read geometry straight away.
    SectionsScene(const QStringList& permissions, const QString& role, int width = 900)
    {
        // Without animations a push or pop is complete when the click returns, so tests compare
        // depth and top page without waiting.
        Navigator::setAnimationsEnabled(false);
        setAppNavigator(&navigator);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        // With no margins the sections are as wide as the window, which the width checks rely on.
        column->setContentsMargins(0, 0, 0, 0);
        // The cookie and language here are the values the opener tests expect to receive.
        const Session session{.role = role,
                              .cookie = QStringLiteral("SID=abc"),
                              .language = QStringLiteral("vi"),
                              .permissions = permissions};
        sections = new HomeModuleSections(session, page);
        column->addWidget(sections);
        // The stretch takes the spare height, so the sections keep the height they ask for, down
        // to 0 when nothing is allowed.
        column->addStretch(1);
        navigator.setRoot(page);
        navigator.resize(width, 2000);
        navigator.show();
        QCoreApplication::processEvents();
    }
    // Runs before the members are destroyed, so the global pointer does not outlive the navigator
    // it points to.
    ~SectionsScene() { setAppNavigator(nullptr); }

    QStringList cardNames() const
    {
        QStringList names;
        for (HomeCard* card : sections->findChildren<HomeCard*>()) {
            // Drops the five characters of "card_": "card_module_erp" becomes "module_erp".
            names << card->objectName().mid(5);
        }
        return names;
    }
    // Returns null when the card is not there, so tests use it for cards they know to be shown.
    HomeCard* card(const QString& trigger) const
    {
        return sections->findChild<HomeCard*>(QStringLiteral("card_") + trigger);
    }
    bool hasHeading(const QString& key) const
    {
        return sections->findChild<QLabel*>(QStringLiteral("heading_") + key) != nullptr;
    }
    void resizeTo(int width)
    {
        navigator.resize(width, 2000);
        QCoreApplication::processEvents();
        // A second round, so that layout work still queued after the first is done before geometry
        // is read.
        QCoreApplication::processEvents();
    }
};

} // namespace

class HomeModuleSectionsTest : public QObject {
    Q_OBJECT

private slots:
    // Other tests load Vietnamese texts into the shared table; without this, expected titles would
    // depend on the order of the tests.
    void init() { AppText::clear(); }

    void nothingAllowedShowsNothing()
    {
        SectionsScene scene({}, QStringLiteral("office"));
        QVERIFY(scene.cardNames().isEmpty());
        QVERIFY(scene.sections->findChildren<QLabel*>().isEmpty());
        // No heading, card or spacing may leave a gap on the page.
        QCOMPARE(scene.sections->height(), 0);
    }

    void outsourcingOrdersAloneShowNoHeading()
    {
        SectionsScene scene({QStringLiteral("outsource_order")}, QStringLiteral("office"));
        QCOMPARE(scene.cardNames(), QStringList{QStringLiteral("outsource_order")});
        QVERIFY(!scene.hasHeading(QStringLiteral("home_shortcuts")));
        const auto labels =
            scene.card(QStringLiteral("outsource_order"))->findChildren<QLabel*>(QStringLiteral("cardTitle"));
        // No text has been loaded since init(), so this title has to come without the server's
        // help.
        QCOMPARE(labels.first()->text(), QStringLiteral("委外加工單"));
    }

    void adminSeesEveryModuleAndShortcut()
    {
        // The permission list is empty: the role alone opens everything.
        SectionsScene scene({}, QStringLiteral("admin"), 1100);
        const QStringList names = scene.cardNames();
        // The checks by name below would miss a doubled or extra card; the total catches it.
        QCOMPARE(names.size(), 14);
        for (const HomeModuleSpec& spec : kHomeModules) {
            QVERIFY2(names.contains(spec.keyText()), spec.key);
        }
        for (const char* shortcut : {"field_work", "job_qr_work", "outsource_work", "outsource_order"}) {
            QVERIFY2(names.contains(QString::fromLatin1(shortcut)), shortcut);
        }
        for (const char* heading : {"home_shortcuts", "area1_title", "area2_title", "shared_management_title"}) {
            QVERIFY2(scene.hasHeading(QString::fromLatin1(heading)), heading);
        }
        saveScreenshot(scene.navigator, QStringLiteral("home_module_sections_admin_1100.png"));
        scene.resizeTo(599);
        saveScreenshot(scene.navigator, QStringLiteral("home_module_sections_admin_599.png"));
    }

    // The role is compared as it stands: with a leading space it gives no admin rights.
    void paddedAdminSeesNothing()
    {
        SectionsScene scene({}, QStringLiteral(" admin"));
        QVERIFY(scene.cardNames().isEmpty());
    }

    void warRoomAloneHasItsSectionAndAnEmptyGrid()
    {
        SectionsScene scene({QStringLiteral("module_war_room")}, QStringLiteral("office"));
        QCOMPARE(scene.cardNames(), QStringList{QStringLiteral("module_war_room")});
        QVERIFY(scene.hasHeading(QStringLiteral("area2_title")));
        QVERIFY(!scene.hasHeading(QStringLiteral("area1_title")));
        QCOMPARE(scene.card(QStringLiteral("module_war_room"))->height(), 118);
        // The war-room card spans the whole section instead of one grid column.
        QCOMPARE(scene.card(QStringLiteral("module_war_room"))->width(), scene.sections->width());
    }

    void setupAloneHasNoWarRoomCard()
    {
        SectionsScene scene({QStringLiteral("module_setup")}, QStringLiteral("technician"));
        QCOMPARE(scene.cardNames(), QStringList{QStringLiteral("module_setup")});
        QVERIFY(scene.hasHeading(QStringLiteral("area2_title")));
    }

    void everyModuleHasAPictureOfItsOwn()
    {
        QSet<ToolkitIcon> icons;
        for (const HomeModuleSpec& module : kHomeModules) {
            icons.insert(homeModuleIcon(module));
        }
        // Two modules sharing a picture would make the set smaller than the module list.
        QCOMPARE(icons.size(), int(kHomeModules.size()));
    }

    // Each width is reached from a narrower and from a wider window, since a grid that grows
    // correctly may still keep its old columns when it shrinks. Two starts by four widths give
    // eight rows.
    void gridColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("startWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        for (const int start : {300, 1300}) {
            QTest::addRow("599 from %d", start) << start << 599 << 1;
            QTest::addRow("600 from %d", start) << start << 600 << 2;
            QTest::addRow("1099 from %d", start) << start << 1099 << 2;
            QTest::addRow("1100 from %d", start) << start << 1100 << 3;
        }
    }

    void gridColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, startWidth);
        // Checks the rule on its own first, then below that the shown grid follows it after a
        // resize.
        QCOMPARE(homeModuleGridColumns(width), columns);
        SectionsScene scene({}, QStringLiteral("admin"), startWidth);
        scene.resizeTo(width);
        QCOMPARE(scene.sections->gridColumns(), columns);
        for (const HomeCard* card : scene.sections->findChildren<HomeCard*>()) {
            // QRect::bottom() is the last row inside the card, so a card that fits ends below its
            // parent's height: 108 high at y 0 gives 107.
            QVERIFY2(card->geometry().bottom() < card->parentWidget()->height(), qPrintable(card->objectName()));
        }
        // Area 2's grid: setup, production, fault, NG, abnormal history, statistics.
        const QRect first = scene.card(QStringLiteral("module_setup"))->geometry();
        const QRect second = scene.card(QStringLiteral("module_production"))->geometry();
        const QRect fifth = scene.card(QStringLiteral("production_abnormal_history"))->geometry();
        if (columns == 1) {
            QCOMPARE(second.x(), first.x());
            // The 1 makes up for bottom() being one less than the edge. A card at y 0 with height
            // 100 has bottom 99, so the next starts at 99 + 1 + 10 = 110.
            QCOMPARE(second.y(), first.bottom() + 1 + 10);
            QCOMPARE(first.width(), width);
        } else {
            QCOMPARE(first.height(), 108);
            QCOMPARE(second.y(), first.y());
            QCOMPARE(second.x(), first.right() + 1 + 12);
            // The fifth card is in the second row of three columns and the third row of two, so it
            // lies 120 or 240 below the first.
            QCOMPARE(fifth.y(), first.y() + (columns == 3 ? 1 : 2) * (108 + 12));
        }
        // The war-room card stays full width above the area-2 grid.
        const HomeCard* warRoom = scene.card(QStringLiteral("module_war_room"));
        QCOMPARE(warRoom->width(), width);
        // geometry() is relative to each card's own parent, so both positions are mapped to the
        // sections before they are compared.
        QVERIFY(warRoom->mapTo(scene.sections, QPoint(0, 0)).y()
                < scene.card(QStringLiteral("module_setup"))->mapTo(scene.sections, QPoint(0, 0)).y());
    }

    void oneCardKeepsItsColumnWidth()
    {
        SectionsScene scene({QStringLiteral("module_admin")}, QStringLiteral("office"), 1100);
        const int width = scene.card(QStringLiteral("module_admin"))->width();
        // Three columns and two gaps of 12 fill 1100. That is 358.67 a column, so a whole-pixel
        // width of 358 sums to 1098; the tolerance of 2 covers this.
        QVERIFY2(qAbs(3 * width + 2 * 12 - 1100) <= 2, qPrintable(QString::number(width)));
    }

    void openersPushTheirRouteWithTheSessionValues_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("route");
        QTest::newRow("erp") << "module_erp"
                             << "erp_home";
        QTest::newRow("packaging") << "module_packaging"
                                   << "module_packaging";
        QTest::newRow("setup") << "module_setup"
                               << "setup_home";
        QTest::newRow("production") << "module_production"
                                    << "production_home";
        QTest::newRow("war room") << "module_war_room"
                                  << "war_room";
        QTest::newRow("NG exceptions") << "module_exception"
                                       << "exception_home";
        // This route is pushed without a name, so the expected name is empty.
        QTest::newRow("machine fault unnamed") << "module_machine_fault"
                                               << "";
        // This card's trigger has no "module_" in front, unlike the other modules in the table.
        QTest::newRow("abnormal history by its own key") << "production_abnormal_history"
                                                         << "production_abnormal_history";
        QTest::newRow("statistics") << "module_stats"
                                    << "stats_home";
        QTest::newRow("administration") << "module_admin"
                                        << "admin_home";
        QTest::newRow("field work shortcut") << "field_work"
                                             << "field_work";
        QTest::newRow("job QR work shortcut") << "job_qr_work"
                                              << "job_qr_work";
        QTest::newRow("outsourced process work shortcut") << "outsource_work"
                                                          << "outsource_work";
        QTest::newRow("outsourcing orders shortcut") << "outsource_order"
                                                     << "outsource_order";
    }

    void openersPushTheirRouteWithTheSessionValues()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, route);
        // Declared before the override, since the factory writes to it by reference and must not
        // outlive it.
        Session received;
        // Stands in for the real screen: it records the session and returns a bare page, so all
        // triggers can be tested without a server.
        OpenerOverride opener(trigger, [&received](const Session& session) {
            received = session;
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("testFirstScreen"));
            return page;
        });
        SectionsScene scene({}, QStringLiteral("admin"));
        QTest::mouseClick(scene.card(trigger), Qt::LeftButton);
        QCOMPARE(scene.navigator.depth(), 2);
        QCOMPARE(scene.navigator.topName(), route);
        QCOMPARE(scene.navigator.topPage()->objectName(), QStringLiteral("testFirstScreen"));
        // Values from the scene's session, none of them the default of an empty Session.
        QCOMPARE(received.language, QStringLiteral("vi"));
        QCOMPARE(received.cookie, QStringLiteral("SID=abc"));
        QCOMPARE(received.role, QStringLiteral("admin"));
    }

    void wiredOpenersBuildTheirFirstScreen_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("titleKey"); // empty: not a scan screen
        QTest::newRow("ERP") << "module_erp"
                             << "erp_home"
                             << "";
        QTest::newRow("job QR work scans for the off-line processes") << "job_qr_work"
                                                                      << "job_qr_work"
                                                                      << "job_qr_work";
        QTest::newRow("outsourced process work") << "outsource_work"
                                                 << "outsource_work"
                                                 << "outsource_work";
    }

    // Leaves the table as it is, so the click builds the real screen and its type can be checked.
    void wiredOpenersBuildTheirFirstScreen()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, route);
        QFETCH(QString, titleKey);
        FakeServer server; // the first screens load their texts
        ScopedServerUrl guard(server.baseUrl());
        // Made after the server and the guard, so it is destroyed before them and the opened
        // screen goes while both still exist.
        SectionsScene scene({}, QStringLiteral("admin"));
        QTest::mouseClick(scene.card(trigger), Qt::LeftButton);
        QCOMPARE(scene.navigator.depth(), 2);
        QCOMPARE(scene.navigator.topName(), route);
        if (titleKey.isEmpty()) {
            QVERIFY(qobject_cast<ErpHomePage*>(scene.navigator.topPage()));
            return;
        }
        QVERIFY(qobject_cast<ScanJobPage*>(scene.navigator.topPage()));
        // The title tells the two scan destinations apart; the screen shows it in the user's language.
        QWidget* page = scene.navigator.topPage();
        // Looks the title up anew on each try, because the table changes while the screen's texts
        // load. The page is captured as a pointer and must stay on the navigator.
        const auto titleShown = [page, titleKey] {
            const QString title = appText(titleKey);
            const auto labels = page->findChildren<QLabel*>();
            return std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == title; });
        };
        QTRY_VERIFY(titleShown());
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("vi"));
    }

    void theFieldWorkShortcutOpensTheFieldWorkScreen()
    {
        FakeServer server; // the screen loads its texts
        ScopedServerUrl guard(server.baseUrl());
        SectionsScene scene({}, QStringLiteral("admin"));
        QTest::mouseClick(scene.card(QStringLiteral("field_work")), Qt::LeftButton);
        QCOMPARE(scene.navigator.depth(), 2);
        QCOMPARE(scene.navigator.topName(), QStringLiteral("field_work"));
        QVERIFY(qobject_cast<FieldWorkPage*>(scene.navigator.topPage()));
        QTRY_COMPARE(AppText::currentLanguage(), QStringLiteral("vi"));
    }

    void moduleNotBuiltYetSaysSo()
    {
        // An empty factory makes the line look like a module without a screen, whatever the table
        // holds.
        OpenerOverride opener(QStringLiteral("module_stats"), {});
        SectionsScene scene({QStringLiteral("module_stats")}, QStringLiteral("office"));
        QTest::mouseClick(scene.card(QStringLiteral("module_stats")), Qt::LeftButton);
        QCOMPARE(scene.navigator.depth(), 1);
        QCOMPARE(scene.snacks.last(), kModuleNotAvailableText);
    }

    void unknownTriggerOpensNothing()
    {
        SectionsScene scene({}, QStringLiteral("admin"));
        // Called directly, as no card carries this trigger. A module without a screen shows a
        // snack; an unknown trigger stays silent.
        openHomeFirstScreen(QStringLiteral("module_unknown"), Session{}, scene.sections);
        QCOMPARE(scene.navigator.depth(), 1);
        QCOMPARE(scene.snacks.all(), QStringList());
    }
};

TOVRA_TEST(HomeModuleSectionsTest)
#include "home_module_sections_test.moc"

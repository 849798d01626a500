/*
 * Tests the page that manages the reasons for setup and production, each kind on its own tab. A
 * load is two reads in a fixed order, setup and then production, so the request counts grow by two
 * for each complete load. Adding and toggling are POSTs to the same path, and a successful write
 * is followed by a full load. OptionsScene bundles the page, its fields and a server that answers
 * by type. Several cases hold a reply back to look at the page while a request is still open.
 */
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/ng_page_support.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/elided_button.h"

#include <QLineEdit>
#include <QTabBar>

#include <memory>

namespace {

// Each entry tests one way of reading: a plain record, one with a string id, a null name and a
// numeric is_active, one without names, and a bare number that is no record. The first three
// become rows, the last is dropped.
const QByteArray kSetupOptions = R"({"success":true,"items":[
    {"id":1,"name":"尺寸不良","name_zh":"尺寸不良","is_active":true},
    {"id":"5","name":null,"name_zh":"刮傷","is_active":1},
    {"id":6,"is_active":false}, 3]})";
const QByteArray kProductionOptions = R"({"success":true,"items":[{"id":9,"name":"崩牙","is_active":true}]})";

struct OptionsScene : NgScene {
    ExceptionOptionsPage* page = nullptr;

    // Waits for both reads to end. The page is told to go back to admin_home, but that route
    // exists only where a case pushes it.
    void open()
    {
        page = push(new ExceptionOptionsPage(api, QStringLiteral("admin_home")));
        QVERIFY(idle());
    }
    bool idle() { return waitIdle<ExceptionOptionsPageProbe>(page); }
    QLineEdit* field(const char* name) const { return page->findChild<QLineEdit*>(QLatin1String(name)); }
    QTabBar* tabs() const { return page->findChild<QTabBar*>(); }
    QStringList titles() const { return shownTexts(page, QStringLiteral("optionTitle")); }
    // Reads are answered by the type in the query, and whatever is not setup gets the production
    // list. Every POST gets the same reply, whichever action it carries. The lists are captured by
    // value because the handler runs after this function has returned.
    void answerOptions(const QByteArray& setup, const QByteArray& production,
                       const FakeServer::Response& write = FakeServer::Response::json(R"({"success":true})"))
    {
        server.on("GET", kExceptionPath, [setup, production](const FakeServer::Request& request) {
            return FakeServer::Response::json(
                request.queryValue(QStringLiteral("type")) == QLatin1String("setup") ? setup : production);
        });
        server.on("POST", kExceptionPath, write);
    }
};

} // namespace

class ExceptionOptionsPageTest : public QObject {
    Q_OBJECT
private slots:
    void loadsSetupThenProduction()
    {
        OptionsScene scene;
        scene.answerOptions(kSetupOptions, kProductionOptions);
        scene.open();
        const auto loads = ngRequests(scene.server, "options");
        QCOMPARE(loads.size(), 2);
        QCOMPARE(loads[0].rawQuery, QByteArray("action=options&type=setup&lang=zh-TW"));
        QCOMPARE(loads[1].rawQuery, QByteArray("action=options&type=production&lang=zh-TW"));
        // The second title falls back to name_zh because its name is null. The third record has
        // neither, so its title is empty but its row stays.
        QCOMPARE(scene.titles(), (QStringList{"尺寸不良", "刮傷", ""}));
        // Two rows are marked: the one with false and the one with 1, since only a JSON true
        // counts as active.
        QCOMPARE(shownTexts(scene.page, QStringLiteral("optionInactive")),
                 (QStringList{appText("exc_option_inactive"), appText("exc_option_inactive")}));
        scene.tabs()->setCurrentIndex(1);
        // Compared directly after the switch: both lists were loaded on opening, so changing tabs
        // has nothing to wait for.
        QCOMPARE(scene.titles(), QStringList{"崩牙"});
    }

    void aFailedLoadSaysSoAndKeepsBothLists_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<int>("failing"); // which call fails: 0 setup, 1 production
        QTest::newRow("first load, setup refused") << false << 0;
        QTest::newRow("reload, production refused") << true << 1;
        QTest::newRow("reload, setup refused") << true << 0;
    }
    void aFailedLoadSaysSoAndKeepsBothLists()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(int, failing);
        OptionsScene scene;
        const QByteArray refusal = R"({"success":false,"message_key":"exc_no_permission"})";
        QList<FakeServer::Response> replies;
        if (loadedBefore) {
            replies << FakeServer::Response::json(kSetupOptions) << FakeServer::Response::json(kProductionOptions);
        }
        // To make the production read fail, the setup read before it has to succeed.
        if (failing == 1) {
            replies << FakeServer::Response::json(kSetupOptions);
        }
        replies << FakeServer::Response::json(refusal);
        scene.server.onSequence("GET", kExceptionPath, replies);
        scene.server.on("POST", kExceptionPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open();
        if (loadedBefore) {
            // A toggle's reload is the one that fails.
            shownNamed<QPushButton>(scene.page, QStringLiteral("toggleButton")).first()->click();
            // Two opening reads plus the failing load. A refused setup read stops there, giving 3,
            // while a refused production read comes after a good setup read, giving 4.
            QTRY_COMPARE(ngRequests(scene.server, "options").size(), 3 + failing);
            QVERIFY(scene.idle());
        }
        QTRY_COMPARE(scene.snack(), appText("exc_no_permission"));
        QCOMPARE(ngRequests(scene.server, "options").size(), (loadedBefore ? 3 : 1) + failing);
        QCOMPARE(scene.titles(), loadedBefore ? (QStringList{"尺寸不良", "刮傷", ""}) : QStringList{});
        // The other tab is checked as well, since a failure in one read must not empty the list of
        // the other kind.
        scene.tabs()->setCurrentIndex(1);
        QCOMPARE(scene.titles(), loadedBefore ? QStringList{"崩牙"} : QStringList{});
    }

    void addsToTheSelectedTab_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("snackKey");
        // This flag stands for success as a whole: the fields are emptied and the lists are read
        // again, or neither happens.
        QTest::addColumn<bool>("cleared");
        QTest::newRow("added") << QByteArray(R"({"success":true})") << "exc_option_added" << true;
        QTest::newRow("duplicate") << QByteArray(R"({"success":false,"message_key":"exc_option_exists"})")
                                   << "exc_option_exists" << false;
    }
    void addsToTheSelectedTab()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, snackKey);
        QFETCH(bool, cleared);
        OptionsScene scene;
        scene.answerOptions(kSetupOptions, kProductionOptions, FakeServer::Response::json(reply));
        scene.open();
        // The surrounding spaces must be missing from the request, but they stay in the field when
        // the addition is refused.
        scene.field("nameZhField")->setText(QStringLiteral(" 刮傷 "));
        scene.tabs()->setCurrentIndex(1); // switching tabs keeps what was typed
        scene.page->findChild<QPushButton*>(QStringLiteral("addOptionButton"))->click();
        QTRY_COMPARE(scene.snack(), appText(snackKey));
        QVERIFY(scene.idle());
        const auto adds = ngRequests(scene.server, "add_option");
        QCOMPARE(adds.size(), 1);
        // The type follows the tab selected at the time of the click, not the one open while
        // typing. Names left blank are sent as empty strings and not left out.
        QCOMPARE(adds.first().body,
                 QByteArray(R"({"action":"add_option","type":"production","name_zh":"刮傷",)"
                            R"("name_id":"","name_vi":"","lang":"zh-TW"})"));
        QCOMPARE(scene.field("nameZhField")->text(), cleared ? QString() : QStringLiteral(" 刮傷 "));
        // Two reads from opening, and two more only when the addition succeeded.
        QCOMPARE(ngRequests(scene.server, "options").size(), cleared ? 4 : 2);
        QCOMPARE(scene.tabs()->currentIndex(), 1); // the tab survives the reload
    }

    // The read after a toggle runs when an addition ends; its reply, held back, was read before
    // the addition. The read after the addition follows it, so the new reason shows.
    void anAdditionDuringAReadEndsWithTheServersReasons()
    {
        OptionsScene scene;
        // The GET and POST handlers hold copies of this pointer, so both see the same flag. The
        // counter beside it keeps its value between calls in the same way.
        auto added = std::make_shared<bool>(false);
        auto reads = std::make_shared<int>(0);
        scene.server.on("GET", kExceptionPath, [added, reads](const FakeServer::Request& request) {
            // Production reads return before the counter, so it counts setup reads only.
            if (request.queryValue(QStringLiteral("type")) != QLatin1String("setup")) {
                return FakeServer::Response::json(kProductionOptions);
            }
            QByteArray body = kSetupOptions;
            if (*added) {
                // Swaps the stray last entry for the new reason. The text searched for must match
                // the end of kSetupOptions exactly, otherwise nothing is replaced and the new
                // reason never shows.
                body.replace(R"(, 3]})", R"(, {"id":12,"name":"崩牙","is_active":true}]})");
            }
            FakeServer::Response reply = FakeServer::Response::json(body);
            // The second setup read is the one caused by the toggle. Its body was made before the
            // addition, so it is out of date by the time it is released.
            reply.held = ++*reads == 2;
            return reply;
        });
        scene.server.on("POST", kExceptionPath, [added](const FakeServer::Request& request) {
            *added = *added || request.body.contains(R"("action":"add_option")");
            return FakeServer::Response::json(R"({"success":true})");
        });
        scene.open();
        scene.field("nameZhField")->setText(QStringLiteral("崩牙"));
        shownNamed<QPushButton>(scene.page, QStringLiteral("toggleButton")).first()->click();
        // Two opening reads and the toggle's setup read. Its production read cannot start while
        // that reply is held.
        QTRY_COMPARE(ngRequests(scene.server, "options").size(), 3);
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // The addition has to go through although a read is still open.
        scene.page->findChild<QPushButton*>(QStringLiteral("addOptionButton"))->click();
        QTRY_COMPARE(scene.snack(), appText("exc_option_added"));
        // The write has ended; the older read's answer comes after it.
        scene.server.releaseHeld();
        // Opening, toggle and addition each account for two reads. Both conditions are tested
        // together, because the page could be idle for a moment before the last load begins.
        QTRY_VERIFY_WITH_TIMEOUT(ngRequests(scene.server, "options").size() == 6 && scene.idle(), 5000);
        QTRY_VERIFY(scene.titles().contains(QStringLiteral("崩牙")));
    }

    void togglesSendTheOppositeState_data()
    {
        // The entry is the position among the shown toggle buttons, which follows the order of
        // kSetupOptions.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("buttonKey");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("active disables")
            << 0 << "exc_disable"
            << QByteArray(R"({"action":"set_option_active","id":1,"is_active":false,"lang":"zh-TW"})");
        // The id came as the string "5" and must go back as the number 5.
        QTest::newRow("is_active 1 counts as inactive")
            << 1 << "exc_enable"
            << QByteArray(R"({"action":"set_option_active","id":5,"is_active":true,"lang":"zh-TW"})");
    }
    void togglesSendTheOppositeState()
    {
        QFETCH(int, entry);
        QFETCH(QString, buttonKey);
        QFETCH(QByteArray, body);
        OptionsScene scene;
        // Holding the write's reply keeps it open long enough to try a second click.
        scene.answerOptions(kSetupOptions, kProductionOptions, heldReply(R"({"success":true})"));
        scene.open();
        QPushButton* toggle = shownNamed<QPushButton>(scene.page, QStringLiteral("toggleButton")).at(entry);
        QCOMPARE(toggle->text(), appText(buttonKey));
        toggle->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // One write at a time: the toggles are off until it is answered.
        toggle = shownNamed<QPushButton>(scene.page, QStringLiteral("toggleButton")).at(entry);
        QVERIFY(!toggle->isEnabled());
        QTest::mouseClick(toggle, Qt::LeftButton);
        scene.server.releaseHeld();
        // Two opening reads and the full load after the write.
        QTRY_COMPARE(ngRequests(scene.server, "options").size(), 4);
        QVERIFY(scene.idle());
        // The click on the disabled toggle must not have been queued and sent later.
        QCOMPARE(ngRequests(scene.server, "set_option_active").size(), 1);
        QCOMPARE(ngRequests(scene.server, "set_option_active").first().body, body);
    }

    void theFooterReturnsToTheBackTarget()
    {
        OptionsScene scene;
        scene.answerOptions(kSetupOptions, kProductionOptions);
        // Puts an empty page under the route name the footer returns to, so the stack is the
        // scene's bottom page, this one and the options page.
        scene.push(new QWidget, QStringLiteral("admin_home"));
        scene.open();
        QCOMPARE(scene.navigator.depth(), 3);
        auto* footer = scene.page->findChild<ModuleNavigationFooter*>();
        // Relies on the back button being the first ElidedButton in the footer.
        QTest::mouseClick(footer->findChildren<ElidedButton*>().first(), Qt::LeftButton);
        QTRY_COMPARE(scene.navigator.depth(), 2);
        // The depth alone would not show which page was reached, so the name on top is checked
        // too.
        QCOMPARE(scene.navigator.topName(), QStringLiteral("admin_home"));
    }
};

TOVRA_TEST(ExceptionOptionsPageTest)
#include "exception_options_page_test.moc"

/*
 * Tests the production home page over a fake server: how it draws its active and recent lists, how
 * a typed, scanned or initial number becomes a look-up, and when the lists are loaded again.
 * HomeScene registers the replies first, then opens the page and waits until it is idle, so its
 * tests start with the lists drawn. Tests that need to see an earlier moment build the page
 * themselves and hold a reply back. A failed look-up must leave the page ready for the next one,
 * with its error where the number was entered.
 */
#include "core/production/production_reminder_refresh.h"
#include "support/test_registry.h"
#include "ui/main/home_openers.h"
#include "ui/production/production_page_support.h"
#include "ui/production/production_reminder_badge.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/navigator.h"

#include <QPointer>

namespace {

Session worker()
{
    Session session;
    session.cookie = QStringLiteral("PHPSESSID=w");
    session.role = QStringLiteral("worker");
    session.permissions = {QStringLiteral("module_production")};
    return session;
}

// Five entries, three of them objects, so three rows are expected. All three carry a reminder
// stage, but the second has its timing paused and the third is completed, which leaves only the
// first entitled to a chip. The second and third also lack a stage number and a machine.
const char* kLists = R"({"success":true,
  "active":[{"control_no":"C1","drawing_no":"DWG-1","stage_no":2,"machine_no":"MILL_01","status":"in_progress",
             "timing_state":"running","reminder_stage":"delay10","minutes_after_expected":14},
            {"control_no":"C2","drawing_no":"DWG-2","status":"in_progress","timing_state":"fault_paused",
             "timing_paused":true,"reminder_stage":"overdue20","minutes_after_expected":30},
            "not an entry", 7],
  "recent":[{"control_no":"C3","drawing_no":"DWG-3","status":"completed","reminder_stage":"due"}]})";

// A home over a server that answers the lists and the look-up as given.
struct HomeScene : ProductionScene {
    // Guarded because popping the screen deletes the page: the pointer then turns null, and a test
    // can wait for exactly that.
    QPointer<ProductionHomePage> page;

    explicit HomeScene(const FakeServer::Response& lookup,
                       const FakeServer::Response& lists = FakeServer::Response::json(kLists))
    {
        // Must come before the page is created, as the page asks for its lists on its own.
        answerActions(server, kProductionPath,
                      {{QStringLiteral("home_lists"), lists}, {QStringLiteral("lookup"), lookup}});
        page = new ProductionHomePage(worker(), std::nullopt);
        navigator.pushDetached(page, QStringLiteral("production_home"));
        (void)QTest::qWaitFor([this] { return ProductionHomePageProbe::idle(page); }, 5000);
        // A layout shows the rows it was given through posted events: deliver them now, however
        // slow the machine, so that the rows are shown before a test looks for them.
        QCoreApplication::sendPostedEvents();
    }

    void type(const QString& text)
    {
        // Goes through the query button as a user would, so the page's own checks on the text are
        // part of the test.
        ProductionHomePageProbe::field(page)->setText(text);
        buttonOf(page, "queryButton")->click();
    }
    int lookups() const { return requests("lookup").size(); }
    int listLoads() const { return requests("home_lists").size(); }
};

FakeServer::Response notFound()
{
    // A 404 that still carries a JSON body: the page has to read the message key in it and not
    // treat the status as a broken connection.
    return FakeServer::Response::json(R"({"success":false,"message_key":"job_not_found"})", 404);
}

} // namespace

class ProductionHomePageTest : public QObject {
    Q_OBJECT
private slots:
    void theModuleOpensTheHomeUnderItsRouteWithOrWithoutANumber()
    {
        PageScene scene;
        openHomeFirstScreen(QStringLiteral("module_production"), worker(), &scene.navigator);
        QVERIFY(qobject_cast<ProductionHomePage*>(scene.navigator.topPage()));
        QCOMPARE(scene.navigator.topName(), QStringLiteral("production_home"));
        openHomeFirstScreenWith(QStringLiteral("module_production"), worker(), QStringLiteral("C9"), &scene.navigator);
        QVERIFY(qobject_cast<ProductionHomePage*>(scene.navigator.topPage()));
        // The base screen and the two homes opened on top of it, one without and one with a
        // number.
        QCOMPARE(scene.navigator.depth(), 3);
    }

    void anInitialNumberOpensTrimmedOnceTextsAndListsAreIn()
    {
        ProductionScene scene;
        FakeServer::Response heldLists = FakeServer::Response::json(kLists);
        // With the lists held back, an early look-up would show up during the wait below. The
        // look-up has to come after them so that its message can use the loaded texts.
        heldLists.held = true;
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("home_lists"), heldLists}, {QStringLiteral("lookup"), notFound()}});
        auto* page = new ProductionHomePage(worker(), QStringLiteral(" C9 "));
        scene.navigator.pushDetached(page, QStringLiteral("production_home"));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QTest::qWait(100); // no look-up while the lists are out
        QVERIFY(scene.requests("lookup").isEmpty());
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.requests("lookup").size(), 1);
        const QList<FakeServer::Request> all = scene.server.requests();
        // Gives the place of the first request with that action among all requests, or -1 if there
        // is none. The per-action lists would lose the order between the two actions, which is the
        // point here.
        const auto position = [&](const char* action) {
            for (int index = 0; index < all.size(); ++index) {
                if (all[index].path == kProductionPath && actionOf(all[index]) == QLatin1String(action)) {
                    return index;
                }
            }
            return -1;
        };
        QVERIFY(position("home_lists") < position("lookup"));
        QCOMPARE(scene.requests("lookup").front().queryValue(QStringLiteral("control_no")), QStringLiteral("C9"));
        QTRY_COMPARE(scene.snack(), appText("prod_control_no_not_found"));
        // The number was handed over as " C9 "; the trimmed form is used both in the request and
        // in the field, where it stays after the failure so it can be corrected.
        QCOMPARE(ProductionHomePageProbe::field(page)->text(), QStringLiteral("C9"));
        QVERIFY(!ProductionHomePageProbe::busy(page));
    }

    void blankQueriesSendNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
    }
    void blankQueriesSendNothing()
    {
        QFETCH(QString, typed);
        HomeScene scene(notFound());
        scene.type(typed);
        // Checked without waiting: the refusal is made on the spot, before anything could be sent.
        QCOMPARE(scene.snack(), appText("no_control_no"));
        QTest::qWait(50); // nothing is sent
        QCOMPARE(scene.lookups(), 0);
    }

    void scansThatAreNoControlNumberShowTheFormatError_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::newRow("empty") << "";
        // Both codes are readable but carry a prefix of another kind of label, so they are refused
        // by their form and never looked up as control numbers.
        QTest::newRow("employee badge") << "TOVRAQR1:abcdef";
        QTest::newRow("machine label") << "TOVRAMACHINE1:MILL_01";
    }
    void scansThatAreNoControlNumberShowTheFormatError()
    {
        QFETCH(QString, scan);
        HomeScene scene(notFound());
        ProductionHomePageProbe::scan(scene.page, scan);
        QCOMPARE(scene.page->findChild<QrScanMethodHost*>()->errorText(), appText("scan_format_mismatch"));
        QCOMPARE(ProductionHomePageProbe::resetCounter(scene.page), 1);
        QTest::qWait(50); // nothing is sent
        QCOMPARE(scene.lookups(), 0);
    }

    void aScannedNumberNotFoundShowsInTheScanControl()
    {
        HomeScene scene(FakeServer::Response::json(R"({"success":false,"message_key":"job_locked"})"));
        ProductionHomePageProbe::scan(scene.page, QStringLiteral("C7"));
        // A scanned number reports its failure in the scan control and leaves the snack bar alone;
        // a typed one does the opposite.
        QTRY_COMPARE(ProductionHomePageProbe::scanError(scene.page), appText("job_locked"));
        QCOMPARE(scene.snacks.all(), QStringList());
        QVERIFY(!ProductionHomePageProbe::busy(scene.page));
    }

    void aBrokenConnectionSaysSo()
    {
        FakeServer::Response dropped;
        // The connection closes without any reply, so there is no message key to show and the page
        // uses its own text.
        dropped.drop = true;
        HomeScene scene(dropped);
        scene.type(QStringLiteral("C1"));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(!ProductionHomePageProbe::busy(scene.page));
    }

    void rowsSkipNonObjectsAndJoinWhatIsPresent()
    {
        HomeScene scene(notFound());
        const QStringList details = shownTexts(scene.page, QStringLiteral("tileDetails"));
        // The text and the number 7 in the active list are skipped without failing the load: two
        // active rows and one recent row remain.
        QCOMPARE(details.size(), 3);
        // The parts are stage, machine and status, joined by " ｜ ". A missing part takes its
        // separator with it, so the second row is the bare status.
        QCOMPARE(details[0],
                 appText("setup_gate_no").replace(QStringLiteral("{n}"), QStringLiteral("2")) + QStringLiteral(u" ｜ ")
                     + machineDisplayName(QStringLiteral("MILL_01")) + QStringLiteral(u" ｜ ")
                     + appText("prod_in_progress"));
        // Only the status, in words: the server sends its code.
        QCOMPARE(details[1], appText("prod_in_progress"));
        QCOMPARE(details[2], appText("prod_completed"));
        // The chip only for the running entry whose clock runs.
        const QList<ProductionReminderChip*> chips = shownNamed<ProductionReminderChip>(scene.page, QString());
        QCOMPARE(chips.size(), 1);
        QVERIFY(chips.front()->parentWidget() == shownNamed(scene.page, QStringLiteral("productionJobTile")).front());
    }

    // A stage whose last run its order's close ended reads closed, and when.
    void aRecentStageItsOrdersCloseEndedReadsClosedAndWhen()
    {
        // No stage number and no machine are given, so the line is just the status and the end
        // time.
        HomeScene scene(notFound(), FakeServer::Response::json(R"({"success":true,"active":[],"recent":[
            {"control_no":"C4","drawing_no":"DWG-4","status":"force_closed","end_at":"2026-11-05 14:00:00"}]})"));
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("tileDetails")),
                     QStringList{appText("force_closed_status") + QStringLiteral(u" ｜ 2026-11-05 14:00:00")});
    }

    void anEmptyReplyShowsBothEmptyTexts()
    {
        // Lists that are absent count as empty and raise no error, unlike the lists of a wrong
        // type in the next test.
        HomeScene scene(notFound(), FakeServer::Response::json(R"({"success":true})"));
        QCOMPARE(shownTexts(scene.page, QStringLiteral("listEmpty")),
                 (QStringList{appText("prod_no_active"), appText("prod_no_recent")}));
    }

    void listsThatAreNoListsFailWithRetry_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // One list of the wrong type fails the whole load, even when the other is a proper one; no
        // rows are drawn from half a reply.
        QTest::newRow("active an object") << QByteArray(R"({"success":true,"active":{"control_no":"C1"}})");
        QTest::newRow("active a number") << QByteArray(R"({"success":true,"active":3,"recent":[]})");
        QTest::newRow("recent a text") << QByteArray(R"({"success":true,"active":[],"recent":"x"})");
    }
    void listsThatAreNoListsFailWithRetry()
    {
        QFETCH(QByteArray, reply);
        HomeScene scene(notFound(), FakeServer::Response::json(reply));
        QCOMPARE(labelOf(scene.page, "listsError"), appText("home_lists_failed"));
        QVERIFY(shownNamed(scene.page, QStringLiteral("productionJobTile")).isEmpty());
        // Replaces the bad reply, so the retry can succeed and must also remove the error line.
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("home_lists"), FakeServer::Response::json(kLists)}});
        buttonOf(scene.page, "listsRetry")->click();
        QTRY_COMPARE(shownNamed(scene.page, QStringLiteral("productionJobTile")).size(), 3);
        QVERIFY(labelOf(scene.page, "listsError").isEmpty());
    }

    void theChangeSignalReloadsOnlyWhileTheScreenLives()
    {
        HomeScene scene(notFound());
        const int before = scene.listLoads();
        ProductionReminderRefresh::notify(601);
        QTRY_COMPARE(scene.listLoads(), before + 1);
        scene.navigator.pop();
        // Waits for the real deletion of the page, since the second signal proves something only
        // once the page is gone.
        QTRY_VERIFY(!scene.page);
        ProductionReminderRefresh::notify();
        QTest::qWait(100); // the gone screen loads nothing
        QCOMPARE(scene.listLoads(), before + 1);
    }

    void aTappedRowOpensTheJobScreenAndComingBackReloads()
    {
        HomeScene scene(jsonReply(productionJob()));
        const int loadsBefore = scene.listLoads();
        // The second tile is the entry C2. value() gives null and not a crash in QList if the row
        // is missing.
        QTest::mouseClick(shownNamed(scene.page, QStringLiteral("productionJobTile")).value(1), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ProductionJobPage*>(scene.navigator.topPage()));
        QCOMPARE(scene.requests("lookup").front().queryValue(QStringLiteral("control_no")), QStringLiteral("C2"));
        QCOMPARE(ProductionHomePageProbe::field(scene.page)->text(), QStringLiteral("C2"));
        // The page stays busy for as long as the job screen lies above it, so no second look-up
        // can start underneath. Coming back ends that, empties the field and loads the lists once
        // more.
        QVERIFY(ProductionHomePageProbe::busy(scene.page));
        QVERIFY(!buttonOf(scene.page, "queryButton")->isEnabled());
        scene.navigator.pop();
        QTRY_VERIFY(!ProductionHomePageProbe::busy(scene.page));
        QCOMPARE(ProductionHomePageProbe::field(scene.page)->text(), QString());
        QCOMPARE(scene.listLoads(), loadsBefore + 1);
        QCOMPARE(ProductionHomePageProbe::resetCounter(scene.page), 1);
    }

    // Lists that fail before the screen's texts arrive show their error in the texts once they do.
    void aListErrorDrawnBeforeTheTextsIsTranslatedWhenTheyArrive()
    {
        ProductionScene scene;
        AppText::clear();
        FakeServer::Response texts =
            FakeServer::Response::json(R"({"status":"ok","translations":{"home_lists_failed":"清單讀取失敗"}})");
        // The texts are held while the lists fail at once, which forces the order this test is
        // about: the error is drawn first and its translation arrives later.
        texts.held = true;
        scene.server.on("POST", QStringLiteral("/api/language_api.php"), texts);
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("home_lists"), FakeServer::Response::json(R"({"success":true,"active":3})")}});
        auto* page = new ProductionHomePage(worker(), std::nullopt);
        scene.navigator.pushDetached(page, QStringLiteral("production_home"));
        QTRY_VERIFY(!labelOf(page, "listsError").isEmpty());
        QVERIFY(labelOf(page, "listsError") != QStringLiteral("清單讀取失敗"));
        // The lists may fail before the texts' request has even reached the server.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_COMPARE(labelOf(page, "listsError"), QStringLiteral("清單讀取失敗"));
        // Drops the translation loaded here, so that later tests do not compare against it.
        AppText::clear();
    }

    void f5Reloads()
    {
        HomeScene scene(notFound());
        const int before = scene.listLoads();
        // A Qt window shortcut fires only in the active window, so the window is activated before
        // the key is pressed.
        scene.navigator.activateWindow();
        QTest::keyClick(scene.page, Qt::Key_F5);
        QTRY_COMPARE(scene.listLoads(), before + 1);
    }
};

TOVRA_TEST(ProductionHomePageTest)

#include "production_home_page_test.moc"

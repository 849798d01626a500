/*
 * Drives the setup home page against a fake server and checks what it sends, what it shows and
 * which screen it opens next. HomeScene registers the answers, pushes the page and waits for the
 * job rows; a test then types, scans or taps a row and reads the recorded requests, the snack bar,
 * the scan control and the navigator. A look-up can lead through several screens, and the page
 * counts as busy until the last of them closes. Waits use the QTRY macros because answers arrive
 * through the event loop.
 */
#include "core/machines/machine_catalog.h"
#include "support/test_registry.h"
#include "support_ui/shown_scan_error.h"
#include "ui/main/home_openers.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/setup/setup_page_support.h"
#include "ui/toolkit/navigator.h"

#include <QLineEdit>

namespace {

// Holds the rights to report and clear faults on purpose: the sample test shows that the setup
// screens do not offer those actions even to this user.
Session technician()
{
    Session session;
    session.cookie = QStringLiteral("PHPSESSID=t");
    session.role = QStringLiteral("technician");
    session.permissions = {QStringLiteral("module_setup"), QStringLiteral("machine_fault_report"),
                           QStringLiteral("machine_fault_clear")};
    return session;
}

// The two active jobs differ in what they leave out: C1 has no mode or stage, C2 has both plus a
// status the page has no text for. The row tests depend on this order and on "recent" being empty.
const char* kLists = R"({"success":true,
  "active":[{"control_no":"C1","drawing_no":"DWG-1","machine_no":"MILL_01","status":"in_progress"},
            {"control_no":"C2","drawing_no":"DWG-2","mode":"production","stage_no":2,"machine_no":"MILL_03",
             "status":"paused_somehow"}],
  "recent":[]})";

// A home over a server that answers the lists and the look-up as given.
struct HomeScene : SetupScene {
    SetupHomePage* page = nullptr;

    explicit HomeScene(const FakeServer::Response& lookup, QSize size = QSize(1280, 720))
        : SetupScene(size)
    {
        // Registered before the page is created, so its first list request already has an answer.
        // The look-up answer is the part each test varies.
        answerActions(
            server, kSetupPath,
            {{QStringLiteral("home_lists"), FakeServer::Response::json(kLists)}, {QStringLiteral("lookup"), lookup}});
        page = new SetupHomePage(technician());
        navigator.pushDetached(page, QStringLiteral("setup_home"));
        // Rows added to a shown layout show on the next pass of the event loop.
        (void)QTest::qWaitFor(
            [this] {
                // Both conditions are needed: the page can be idle before its new rows are
                // visible. The result is discarded, so a timeout shows up as a failure in the
                // test's own checks.
                return SetupHomePageProbe::idle(page) && !shownNamed(page, QStringLiteral("setupJobTile")).isEmpty();
            },
            5000);
    }

    void type(const QString& text)
    {
        // Replaces the whole field text at once and clicks the query button, so no key events are
        // involved.
        SetupHomePageProbe::field(page)->setText(text);
        buttonOf(page, "queryButton")->click();
    }
    // Counts what reached the fake server, so tests can prove that a query was sent once or not at
    // all.
    int lookups() const { return requestsFor(server, kSetupPath, "lookup").size(); }
    int listLoads() const { return requestsFor(server, kSetupPath, "home_lists").size(); }
};

} // namespace

class SetupHomePageTest : public QObject {
    Q_OBJECT
private slots:
    void theModuleCardOpensTheHomeUnderItsRoute()
    {
        PageScene scene;
        // Goes through the opener that the module key selects instead of constructing the page, so
        // the key, the page type and the route name are checked together.
        openHomeFirstScreen(QStringLiteral("module_setup"), technician(), &scene.navigator);
        QVERIFY(qobject_cast<SetupHomePage*>(scene.navigator.topPage()));
        QCOMPARE(scene.navigator.topName(), QStringLiteral("setup_home"));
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
        // The look-up answer is a placeholder, since a passing run never requests it.
        HomeScene scene(FakeServer::Response::json("{}"));
        scene.type(typed);
        QCOMPARE(scene.snack(), appText("no_control_no"));
        // A request that must not happen cannot be waited for, so the test lets the event loop run
        // briefly before counting. Checking at once could miss a request sent late.
        QTest::qWait(50); // nothing is sent
        QCOMPARE(scene.lookups(), 0);
    }

    void scansThatAreNoControlNumberShowTheFormatError_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::newRow("employee badge") << "TOVRAQR1:abcdef";
        QTest::newRow("machine label") << "TOVRAMACHINE1:MILL_01";
    }
    void scansThatAreNoControlNumberShowTheFormatError()
    {
        QFETCH(QString, scan);
        HomeScene scene(FakeServer::Response::json("{}"));
        // Goes in through the scan path rather than the text field, which is why the error is
        // expected in the scan control and not in a snack bar.
        SetupHomePageProbe::scan(scene.page, scan);
        QCOMPARE(SetupHomePageProbe::scanError(scene.page), appText("scan_format_mismatch"));
        QCOMPARE(scene.page->findChild<QrScanMethodHost*>()->errorText(), appText("scan_format_mismatch"));
        // One reset per rejected scan returns the control to its method buttons.
        QCOMPARE(SetupHomePageProbe::resetCounter(scene.page), 1);
        // At once, under the method buttons the control has returned to.
        QTRY_COMPARE(shownScanError(scene.page), appText("scan_format_mismatch"));
        QTest::qWait(50); // nothing is sent
        QCOMPARE(scene.lookups(), 0);
    }

    void aPaddedNumberIsLookedUpTrimmedAndShownTrimmed()
    {
        FakeServer::Response slow =
            FakeServer::Response::json(R"({"success":false,"message_key":"job_not_found"})", 404);
        // Holding the answer keeps the look-up in flight, so the busy state and the disabled
        // button can be checked before the reply ends them.
        slow.held = true;
        HomeScene scene(slow);
        scene.type(QStringLiteral(" C1 "));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // " C1 " becomes "C1" in the field as well as in the request, so the user sees exactly
        // what was looked up.
        QCOMPARE(SetupHomePageProbe::field(scene.page)->text(), QStringLiteral("C1"));
        QVERIFY(SetupHomePageProbe::busy(scene.page));
        QVERIFY(!buttonOf(scene.page, "queryButton")->isEnabled());
        QCOMPARE(requestsFor(scene.server, kSetupPath, "lookup").front().queryValue(QStringLiteral("control_no")),
                 QStringLiteral("C1"));
        // Not found: typed shows a snack bar, and the number stays for a correction.
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), appText("setup_control_no_not_found"));
        QVERIFY(!SetupHomePageProbe::busy(scene.page));
        QCOMPARE(SetupHomePageProbe::field(scene.page)->text(), QStringLiteral("C1"));
    }

    void aScannedNumberNotFoundShowsInTheScanControl()
    {
        // The same refusal as for a typed number, but here the scan control shows it and the list
        // of snack bars stays empty.
        HomeScene scene(FakeServer::Response::json(R"({"success":false,"message_key":"job_not_found"})", 404));
        SetupHomePageProbe::scan(scene.page, QStringLiteral("C9"));
        QTRY_COMPARE(SetupHomePageProbe::scanError(scene.page), appText("setup_control_no_not_found"));
        QCOMPARE(SetupHomePageProbe::resetCounter(scene.page), 1);
        QTRY_COMPARE(shownScanError(scene.page), appText("setup_control_no_not_found"));
        QCOMPARE(scene.snacks.all(), QStringList());
        QVERIFY(!SetupHomePageProbe::busy(scene.page));
    }

    void aBrokenConnectionSaysSo()
    {
        FakeServer::Response dropped;
        // The connection is dropped instead of answered, so there is no message key to show and
        // the page falls back to its connection text.
        dropped.drop = true;
        HomeScene scene(dropped);
        scene.type(QStringLiteral("C1"));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(!SetupHomePageProbe::busy(scene.page));
    }

    // The payload that the mode screen returns decides the next screen. The home page uses it
    // directly, which is why the look-up count stays at one although two screens open.
    void aModelessJobOpensTheModeScreenWhosePayloadOpensTheStageScreen()
    {
        Json modeless = productionSetup();
        modeless["workflow"]["mode"] = nullptr;
        HomeScene scene(jsonReply(modeless));
        // Taken after the initial load, so the later comparison counts only the reload made when
        // the stage screen closes.
        const int loadsBefore = scene.listLoads();
        scene.type(QStringLiteral("C1"));
        QTRY_VERIFY(qobject_cast<SetupJobPage*>(scene.navigator.topPage()));
        // Stands in for the user choosing production: the popped value is what the home page
        // receives from the mode screen.
        scene.navigator.pop(QVariant::fromValue(payloadOf(productionSetup())));
        QTRY_VERIFY(qobject_cast<SetupStagePage*>(scene.navigator.topPage()));
        QCOMPARE(scene.lookups(), 1);
        // Busy spans the whole chain of screens, not just the request, and ends only after the
        // stage screen is popped.
        QVERIFY(SetupHomePageProbe::busy(scene.page));
        scene.navigator.pop();
        QTRY_VERIFY(!SetupHomePageProbe::busy(scene.page));
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QCOMPARE(SetupHomePageProbe::field(scene.page)->text(), QString());
        QCOMPARE(scene.listLoads(), loadsBefore + 1);
        QCOMPARE(SetupHomePageProbe::resetCounter(scene.page), 1);
    }

    void aSampleOpensTheSampleScreenWithoutTheUsersRights()
    {
        Json running = sampleSetup("in_progress");
        HomeScene scene(jsonReply(running));
        scene.type(QStringLiteral("C1"));
        SetupSamplePage* sample = nullptr;
        // The assignment sits inside the macro because QTRY_VERIFY evaluates its expression again
        // on each try; the pointer is therefore set by the try that succeeds.
        QTRY_VERIFY((sample = qobject_cast<SetupSamplePage*>(scene.navigator.topPage())));
        ServerScene::settleAndShow(); // the sample screen's reads are in
        // The technician may report and clear faults elsewhere; here neither is offered.
        QVERIFY(buttonOf(sample, "completeButton")->isVisibleTo(sample));
        QVERIFY(!buttonOf(sample, "reportFaultButton")->isVisibleTo(sample));
        QVERIFY(!buttonOf(sample, "clearFaultButton")->isVisibleTo(sample));
        scene.navigator.pop();
        QTRY_VERIFY(!SetupHomePageProbe::busy(scene.page));
    }

    void leavingTheModeScreenWithoutChoosingEndsTheLoop()
    {
        Json modeless = productionSetup();
        modeless["workflow"]["mode"] = "";
        HomeScene scene(jsonReply(modeless));
        scene.type(QStringLiteral("C1"));
        QTRY_VERIFY(qobject_cast<SetupJobPage*>(scene.navigator.topPage()));
        // Pops without a payload, unlike the test that goes on to the stage screen. With no mode
        // chosen the page returns to idle and clears the field instead of opening another screen.
        scene.navigator.pop();
        QTRY_VERIFY(!SetupHomePageProbe::busy(scene.page));
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QCOMPARE(SetupHomePageProbe::field(scene.page)->text(), QString());
    }

    void rowsJoinWhatIsPresentAndShowUnknownStatusesAsSent()
    {
        HomeScene scene(FakeServer::Response::json("{}"));
        const QStringList details = shownTexts(scene.page, QStringLiteral("tileDetails"));
        QCOMPARE(details.size(), 2);
        // C1 has no stage number, so its row starts with the machine and has no leading separator.
        QCOMPARE(details[0],
                 machineDisplayName(QStringLiteral("MILL_01")) + QStringLiteral(u"｜") + appText("setup_in_progress"));
        // C2 shows all three parts, and its unknown status appears exactly as the server sent it.
        QCOMPARE(details[1],
                 appText("setup_stage_progress") + QStringLiteral(" 2｜")
                     + machineDisplayName(QStringLiteral("MILL_03")) + QStringLiteral(u"｜paused_somehow"));
        // Two rows but one mode label, because C1 carries no mode.
        QCOMPARE(shownTexts(scene.page, QStringLiteral("tileMode")).size(), 1);
        QCOMPARE(labelOf(scene.page, "listEmpty"), appText("setup_no_recent"));
    }

    void aTappedRowOpensItsControlNumber()
    {
        HomeScene scene(FakeServer::Response::json(R"({"success":false,"message_key":"job_locked"})"));
        // Index 1 is C2, the second active job. value() yields null when the row is missing, so
        // the next check fails cleanly instead of reading out of range.
        QWidget* tile = shownNamed(scene.page, QStringLiteral("setupJobTile")).value(1);
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QTRY_COMPARE(scene.lookups(), 1);
        QCOMPARE(requestsFor(scene.server, kSetupPath, "lookup").front().queryValue(QStringLiteral("control_no")),
                 QStringLiteral("C2"));
        QTRY_COMPARE(scene.snack(), appText("job_locked"));
    }

    void failedListLoadsShowTheErrorAndRetry()
    {
        // Uses the plain scene because HomeScene would register good lists and wait for rows.
        SetupScene scene;
        // One answer per load, in order: a refusal without a message key, a success whose "active"
        // is not a list, then usable lists. The first two must give different error texts.
        scene.server.onSequence("GET", kSetupPath,
                                {FakeServer::Response::json(R"({"success":false})"),
                                 FakeServer::Response::json(R"({"success":true,"active":"nope"})"),
                                 FakeServer::Response::json(kLists)});
        auto* page = new SetupHomePage(technician());
        scene.navigator.pushDetached(page, QStringLiteral("setup_home"));
        // Checked before the event loop runs again, while the first load is still unanswered.
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("listsSpinner")));
        QTRY_COMPARE(labelOf(page, "listsError"), appText("setup_save_failed"));
        buttonOf(page, "listsRetry")->click();
        QTRY_COMPARE(labelOf(page, "listsError"), appText("home_lists_failed"));
        buttonOf(page, "listsRetry")->click();
        QTRY_COMPARE(shownNamed(page, QStringLiteral("setupJobTile")).size(), 2);
        // A successful retry must also remove the earlier error, not just add the rows.
        QVERIFY(labelOf(page, "listsError").isEmpty());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file, not in
// a header.
TOVRA_TEST(SetupHomePageTest)
#include "setup_home_page_test.moc"

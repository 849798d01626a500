/*
 * Tests the field-work screen from the scan of a machine to the work screens opened above it,
 * against a fake server. FieldWorkScene puts the page on its named route, answerInTurn() queues
 * the server's answers for each action, and the probe feeds scans in and reads the page's state. A
 * test sets its answers first, because a scan sends its request straight away, then scans the
 * machine and, where needed, a work order. What was sent is read from the server's record, and
 * what a user sees from the shown buttons and labels.
 */
#include "core/base/clock.h"
#include "core/l10n/app_text.h"
#include "core/production/production_reminder_refresh.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/visible_dialog.h"
#include "support_ui/window_input.h"
#include "ui/field_work/field_work_page.h"
#include "ui/field_work/field_work_probe.h"
#include "ui/openers/production_screens.h"
#include "ui/openers/setup_screens.h"
#include "ui/production/production_page_support.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/setup/setup_page_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <chrono>

namespace {

const QString kFieldWorkPath = QStringLiteral("/api/field_work_api.php");

// Answers each action of an endpoint in turn; the last answer of an action repeats.
void answerInTurn(FakeServer& server, const QString& path, QMap<QString, QList<FakeServer::Response>> replies)
{
    // The handler outlives this function, so the counters live behind a shared pointer. It also
    // lets the lambda count on without being mutable, and copies of the handler share one count.
    auto calls = std::make_shared<QMap<QString, int>>();
    server.on("", path, [replies, calls](const FakeServer::Request& request) {
        const QString action = actionOf(request);
        const QList<FakeServer::Response> answers = replies.value(action);
        // An action for which the test queued nothing is answered with a refusal, so an unexpected
        // call shows up as a failed one and does not leave the page waiting.
        if (answers.isEmpty()) {
            return FakeServer::Response::json(R"({"success":false})");
        }
        const int call = (*calls)[action]++;
        // With two answers queued, the calls 0, 1 and 2 get the entries 0, 1 and 1. The empty list
        // has been dealt with above, so the index cannot fall below 0.
        return answers.at(std::min(call, int(answers.size()) - 1));
    });
}

// Wraps an occupancy in a full status answer for LATHE_01. The flag is the server's word that
// faults may be reported and is separate from the permissions in the session.
FakeServer::Response statusReply(const char* occupancy, bool reportFlag = false)
{
    Json reply{{"ok", true},
               {"machine", {{"machine_code", "LATHE_01"}, {"machine_id", "LATHE_01"}, {"name", "一號車床"}}},
               {"occupancy", Json::parse(occupancy)},
               {"permissions", {{"machine_fault_report", reportFlag}}}};
    return jsonReply(reply);
}

// An answer kept back until the test releases it.
FakeServer::Response held(FakeServer::Response reply)
{
    reply.held = true;
    return reply;
}

const char* const kIdle = R"({"status":"idle","machine_code":"LATHE_01"})";

Json resolveJson(const char* extra = "{}")
{
    Json reply = Json::parse(R"({"ok":true,"machine":{"name":"一號車床"},
        "job":{"control_no":"J1","drawing_no":"DWG-1","current_process":"車床"},
        "setup":{"stage_no":2,"total_stages":3},
        "allowed_actions":{"setup":false,"production":false,"continue_setup":false,"continue_production":false}})");
    // The second argument merges nested objects. With {"allowed_actions":{"production":true}} just
    // that flag changes and the other three stay false; without the merge the whole
    // allowed_actions object would be replaced.
    reply.update(Json::parse(extra), true);
    return reply;
}

// Rebuilt views show on the next turn of the event loop.
QStringList shownLabelTexts(QWidget* page)
{
    QCoreApplication::processEvents();
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // Asks for visibility within the page, not on the screen, so the labels can still be read
        // while another screen covers the page. Labels hidden inside the page are left out.
        if (label->isVisibleTo(page)) {
            texts << label->text();
        }
    }
    return texts;
}

// The shown button of that name; nullptr when none shows.
QPushButton* shownFieldButton(QWidget* page, const char* name)
{
    QCoreApplication::processEvents();
    const QList<QPushButton*> buttons = shownNamed<QPushButton>(page, QString::fromLatin1(name));
    return buttons.isEmpty() ? nullptr : buttons.first();
}

// Presses a button in an open dialog, by default the confirming one. If the dialog is missing,
// QVERIFY marks the test as failed and leaves this helper, but the calling test runs on.
void confirm(QWidget* page, const char* dialogName, const char* buttonName = "confirmButton")
{
    QDialog* dialog = visibleDialog(page, dialogName);
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QString::fromLatin1(buttonName))->click();
}

// Stands in for the setup stage and production job screens while it lives: blank screens that a
// test pops as their work done would.
class BlankWorkScreens {
public:
    // Both factories are shared by the whole program, so the old ones are kept here and put back
    // by the destructor. They are called when a screen opens, so the replacement has to be in
    // place before the test presses a button.
    BlankWorkScreens()
        : _setup(setupStageScreen())
        , _production(productionJobScreen())
    {
        setupStageScreen() = [](const SetupApi&, SetupPayload, SetupRunScreenArgs) -> QWidget* { return new QWidget; };
        productionJobScreen() = [](const ProductionApi&, ProductionPayload, ProductionJobScreenArgs) -> QWidget* {
            return new QWidget;
        };
    }
    ~BlankWorkScreens()
    {
        setupStageScreen() = _setup;
        productionJobScreen() = _production;
    }
    // A copy would put the old factories back from its own destructor, possibly while the blank
    // screens are still needed.
    BlankWorkScreens(const BlankWorkScreens&) = delete;
    BlankWorkScreens& operator=(const BlankWorkScreens&) = delete;

private:
    SetupRunScreenFactory _setup;
    ProductionJobScreenFactory _production;
};

// The field-work screen on its named route over a plain home.
struct FieldWorkScene : PageScene {
    FieldWorkPage* page = nullptr;

    // The page receives its session when it is made, so role and permissions have to be settled
    // here and cannot be changed by a test later. The default is a worker with the field_work
    // right and no right to report or clear faults.
    explicit FieldWorkScene(QStringList permissions = {QStringLiteral("field_work")},
                            QString role = QStringLiteral("worker"))
        : PageScene(QSize(900, 1400))
    {
        Session session;
        session.cookie = QStringLiteral("PHPSESSID=fw");
        session.role = std::move(role);
        session.permissions = std::move(permissions);
        page = new FieldWorkPage(session);
        // Tests rely on the route name: popUntil() looks for it on the way back, and the run
        // opener gets it as its back target.
        navigator.pushDetached(page, kFieldWorkRoute);
        // Gives the page a turn of the event loop, so that what it queued while being built has
        // run before the first scan.
        QCoreApplication::processEvents();
    }

    QList<FakeServer::Request> fieldWork(const char* action) const
    {
        return requestsFor(server, kFieldWorkPath, action);
    }

    // Scans the machine and waits for its status.
    void scanMachine(const char* code = "LATHE_01")
    {
        // The prefix marks the text as a machine's code. scanJob() sends its text without it, and
        // the page takes that as a work order's number.
        FieldWorkPageProbe::scan(page, QStringLiteral("TOVRAMACHINE1:") + QLatin1String(code));
        // A page that sent nothing is not busy either, so this wait alone does not prove a
        // request; tests that care look into the server's record too.
        QTRY_VERIFY(!FieldWorkPageProbe::busy(page));
    }

    void scanJob(const char* controlNo = "J1")
    {
        FieldWorkPageProbe::scan(page, QLatin1String(controlNo));
        QTRY_VERIFY(!FieldWorkPageProbe::busy(page));
    }

    void shoot(const QString& name)
    {
        QCoreApplication::processEvents();
        saveScreenshot(navigator, name + QStringLiteral(".png"));
    }
};

} // namespace

class FieldWorkPageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function, also after a failed one, so a fixed clock does not stay in
    // place for the next test.
    void cleanup() { Clock::install(nullptr); }

    // The status answer is held, which keeps the page busy from the first scan until
    // releaseHeld(). The scan of MILL_01 falls into that gap and may leave neither a second
    // request nor a changed machine.
    void aMachineScanSendsItsCodeAndIgnoresScansWhileItLoads()
    {
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath, {{"machine_status", {held(statusReply(kIdle))}}});
        FieldWorkPageProbe::scan(scene.page, QStringLiteral("TOVRAMACHINE1:lathe_01"));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // The code goes out as it was scanned, in lower case. The answer says LATHE_01, and the
        // page has to take both as the same machine, or the checks below would meet a mismatch
        // error.
        QCOMPARE(jsonText(bodyOf(scene.fieldWork("machine_status").first()), "machine_code"),
                 QStringLiteral("lathe_01"));
        QVERIFY(FieldWorkPageProbe::busy(scene.page));
        QVERIFY(FieldWorkPageProbe::loadingShown(scene.page));
        QVERIFY(!shownFieldButton(scene.page, "rescanMachine")->isEnabled());
        FieldWorkPageProbe::scan(scene.page, QStringLiteral("TOVRAMACHINE1:MILL_01"));
        scene.server.releaseHeld();
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(scene.fieldWork("machine_status").size(), 1);
        QCOMPARE(FieldWorkPageProbe::machine(scene.page), QStringLiteral("lathe_01"));
        QVERIFY(FieldWorkPageProbe::occupancy(scene.page)->isIdle());
        QVERIFY(FieldWorkPageProbe::promptShown(scene.page));
        // An idle machine moves the page on: the next scan it expects is the work order, no longer
        // a machine.
        QCOMPARE(FieldWorkPageProbe::expectedKind(scene.page), QrScanContentKind::jobControlNo);
        QVERIFY(shownFieldButton(scene.page, "rescanMachine")->isEnabled());
        QVERIFY(shownLabelTexts(scene.page).contains(QStringLiteral("一號車床")));
    }

    void rescanningTheMachineDropsTheLateAnswer()
    {
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {held(statusReply(R"({"status":"fault_active"})"))}}});
        FieldWorkPageProbe::scan(scene.page, QStringLiteral("TOVRAMACHINE1:LATHE_01"));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // The button is disabled meanwhile; its action drops the answer all the same.
        QVERIFY(!shownFieldButton(scene.page, "rescanMachine")->isEnabled());
        FieldWorkPageProbe::rescanMachine(scene.page);
        QVERIFY(!FieldWorkPageProbe::busy(scene.page));
        scene.server.releaseHeld();
        scene.settleRequests();
        // Releasing and settling come before the checks, because otherwise they could pass just
        // because the answer had not arrived. Had it been taken, the page would now hold LATHE_01
        // and its fault.
        QTest::qWait(50); // nothing comes of the late answer
        QVERIFY(!FieldWorkPageProbe::machine(scene.page));
        QVERIFY(!FieldWorkPageProbe::occupancy(scene.page));
        QVERIFY(FieldWorkPageProbe::error(scene.page).isEmpty());
        QCOMPARE(FieldWorkPageProbe::expectedKind(scene.page), QrScanContentKind::machine);
    }

    // The rows separate two kinds of trouble. If the status was read but its content is odd, the
    // machine stays chosen and the page asks for a work order; if no status could be read, or it
    // was refused, the machine is dropped.
    void statusAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("machineKept");
        QTest::addColumn<QString>("errorKey");
        QTest::addColumn<bool>("promptShown");
        // The answer is for the scanned LATHE_01, but the run inside it belongs to MILL_01, so the
        // occupancy cannot be believed although the request succeeded.
        QTest::newRow("another machine's run")
            << QByteArray(R"({"ok":true,"machine":{"machine_code":"LATHE_01"},)"
                          R"("occupancy":{"status":"production_in_progress","machine_code":"MILL_01"}})")
            << 200 << true << "machine_status_mismatch" << true;
        QTest::newRow("refusal") << QByteArray(R"({"ok":false,"message_key":"field_work_no_permission"})") << 403
                                 << false << "field_work_no_permission" << true;
        QTest::newRow("an HTML page") << QByteArray("<html>busy</html>") << 200 << false << "machine_status_load_failed"
                                      << true;
        // The anomaly has no key of its own here, so the general text is shown. In the next row
        // the answer brings occupancy_stale, and that key takes its place.
        QTest::newRow("data anomaly without key")
            << QByteArray(R"({"ok":true,"occupancy":{"status":"production_in_progress","data_anomaly":true,)"
                          R"("machine_code":"LATHE_01","can_continue":true,"run_id":4}})")
            << 200 << true << "machine_data_anomaly" << true;
        QTest::newRow("data anomaly with key")
            << QByteArray(R"({"ok":true,"occupancy":{"status":"setup_in_progress","data_anomaly":true,)"
                          R"("anomaly_key":"occupancy_stale"}})")
            << 200 << true << "occupancy_stale" << true;
        // Work in progress is no error, so no message appears. The prompt is gone all the same,
        // because an occupied machine takes no new work order.
        QTest::newRow("a busy machine") << QByteArray(R"({"ok":true,"occupancy":{"status":"setup_in_progress"}})")
                                        << 200 << true << "" << false;
    }
    void statusAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, machineKept);
        QFETCH(QString, errorKey);
        QFETCH(bool, promptShown);
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath, {{"machine_status", {FakeServer::Response::json(body, status)}}});
        scene.scanMachine();
        QCOMPARE(FieldWorkPageProbe::machine(scene.page).has_value(), machineKept);
        QCOMPARE(FieldWorkPageProbe::error(scene.page), errorKey.isEmpty() ? QString() : appText(errorKey));
        QCOMPARE(FieldWorkPageProbe::promptShown(scene.page), promptShown);
        // Shown once: under the scan control while it asks for the next scan, else on the page.
        const int shownErrors = int(shownNamed(scene.page, QStringLiteral("fieldWorkError")).size()
                                    + shownNamed(scene.page, QStringLiteral("scanErrorText")).size());
        QCOMPARE(shownErrors, errorKey.isEmpty() ? 0 : 1);
        if (machineKept && promptShown) {
            QCOMPARE(FieldWorkPageProbe::expectedKind(scene.page), QrScanContentKind::jobControlNo);
        }
    }

    void aMachineUnderFaultTakesNoWorkOrder()
    {
        // Without the right, the answer's flag still offers the fault report.
        FieldWorkScene scene;
        answerInTurn(
            scene.server, kFieldWorkPath,
            {{"machine_status",
              {statusReply(R"({"status":"fault_active","start_at":"2026-03-03 08:15:42","run_id":5})", true)}}});
        scene.scanMachine();
        scene.shoot(QStringLiteral("field_work_fault_active"));
        QVERIFY(shownLabelTexts(scene.page).contains(appText("machine_fault_active")));
        QVERIFY(!shownFieldButton(scene.page, "continueOccupiedWork"));
        QVERIFY(!shownFieldButton(scene.page, "resumeFromFault"));
        QVERIFY(shownFieldButton(scene.page, "reportMachineFault"));
        // Under a fault the page expects another machine. A work order scanned now sets an error
        // and is stopped before a request is made.
        QCOMPARE(FieldWorkPageProbe::expectedKind(scene.page), QrScanContentKind::machine);
        FieldWorkPageProbe::scan(scene.page, QStringLiteral("J1"));
        QCOMPARE(FieldWorkPageProbe::error(scene.page), appText("machine_occupied_scan_blocked"));
        // A request sent by mistake would need a moment to reach the server's record, and the
        // empty check below would miss it without this wait.
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.fieldWork("resolve").isEmpty());
    }

    // The server's flag, the session's right and the admin role are each enough alone. The rows
    // try them one at a time, and the first row shows that the button stays away with none of
    // them.
    void theFaultButtonFollowsTheFlagOrTheRight_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("shown");
        QTest::newRow("neither") << QStringList{"field_work"} << "worker" << false << false;
        QTest::newRow("the flag") << QStringList{"field_work"} << "worker" << true << true;
        QTest::newRow("the right") << QStringList{"machine_fault_report"} << "worker" << false << true;
        QTest::newRow("admin") << QStringList{} << "admin" << false << true;
    }
    void theFaultButtonFollowsTheFlagOrTheRight()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(bool, flag);
        QFETCH(bool, shown);
        FieldWorkScene scene(permissions, role);
        answerInTurn(scene.server, kFieldWorkPath, {{"machine_status", {statusReply(kIdle, flag)}}});
        scene.scanMachine();
        QCOMPARE(shownFieldButton(scene.page, "reportMachineFault") != nullptr, shown);
    }

    void occupancyCards_data()
    {
        QTest::addColumn<QByteArray>("occupancy");
        QTest::addColumn<QString>("resumeText"); // empty: no resume button
        QTest::addColumn<bool>("resumeEnabled");
        // Holds two parts around a colon, which occupancyCards() turns into the text the card
        // should show.
        QTest::addColumn<QString>("line"); // a line the card shows
        // can_resume is false while the repair goes on: the button is shown but disabled.
        // can_continue is true here and still does not enable it.
        QTest::newRow("production fault, repair under way")
            << QByteArray(R"({"status":"production_fault_paused","run_id":42,"can_resume":false,"can_continue":true,)"
                          R"("control_no":"J1","actual_seconds":5400})")
            << "prod_fault_handling" << false << "prod_maintenance_status:prod_fault_handling";
        // Run 0 is no run that could be resumed, so there is no button although can_resume is
        // true. The card still says that it waits to be resumed.
        QTest::newRow("production fault without a run")
            << QByteArray(R"({"status":"production_fault_paused","run_id":0,"can_resume":true})") << "" << false
            << "prod_maintenance_status:prod_awaiting_resume";
        QTest::newRow("setup fault, repaired")
            << QByteArray(R"({"status":"setup_fault_paused","run_id":7,"can_resume":true,"stage_no":2})")
            << "setup_resume" << true << "machine_fault_stage:2";
        // The status carries a stage number, but 0 names no stage, so the line is left out instead
        // of showing a 0.
        QTest::newRow("stage 0 shows no stage line")
            << QByteArray(R"({"status":"sample_in_progress","stage_no":0,"control_no":"J3","can_continue":true})") << ""
            << false << "setup_enter_control_no:J3";
        QTest::newRow("abnormal pause") << QByteArray(
            R"({"status":"production_abnormal_paused","can_continue":true,"actual_seconds":600,)"
            R"("current_abnormal":{"reason_code":"tool_break","started_by_name":"林美玲",)"
            R"("wall_pause_seconds":3720}})")
                                        << "" << false << "prod_abnormal_reason:prod_abnormal_reason_tool_break";
    }
    void occupancyCards()
    {
        QFETCH(QByteArray, occupancy);
        QFETCH(QString, resumeText);
        QFETCH(bool, resumeEnabled);
        QFETCH(QString, line);
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath, {{"machine_status", {statusReply(occupancy.constData())}}});
        scene.scanMachine();
        QVERIFY(!FieldWorkPageProbe::promptShown(scene.page));
        // The row's name becomes the file name: "production fault, repair under way" ends as
        // production_fault_repair_under_way. Two rows whose names differ just in a comma would
        // overwrite each other's picture.
        scene.shoot(QStringLiteral("field_work_card_")
                    + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(','));
        QPushButton* resume = shownFieldButton(scene.page, "resumeFromFault");
        QCOMPARE(resume != nullptr, !resumeText.isEmpty());
        if (resume) {
            QCOMPARE(resume->text(), appText(resumeText));
            QCOMPARE(resume->isEnabled(), resumeEnabled);
        }
        // machine_fault_stage:2 becomes that text with 2 in place of {n}. In the other rows both
        // parts go through appText() and are joined by a full-width colon, so a plain value such
        // as J3 relies on an unknown key coming back unchanged.
        const QStringList parts = line.split(':');
        const QString expected = parts[0] == QLatin1String("machine_fault_stage")
            ? appText("machine_fault_stage").replace(QStringLiteral("{n}"), parts[1])
            : appText(parts[0]) + QStringLiteral("：") + appText(parts[1]);
        QVERIFY2(shownLabelTexts(scene.page).contains(expected), qPrintable(expected));
        const QStringList texts = shownLabelTexts(scene.page);
        // Stage lines start with 關卡 in the language the tests run in. The search covers the whole
        // page, so a stray stage line fails the rows that do not expect one.
        const bool stageLine = std::any_of(texts.begin(), texts.end(),
                                           [](const QString& text) { return text.startsWith(QStringLiteral("關卡")); });
        QCOMPARE(stageLine, line.startsWith(QStringLiteral("machine_fault_stage")));
    }

    void resolveViews_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorKey");
        QTest::addColumn<int>("productionButton"); // -1 none, 0 disabled, 1 enabled
        QTest::addColumn<QString>("productionReason");
        QTest::addColumn<bool>("rescanJob");
        // The server's job_not_found is not shown as it came: the page maps it to its own
        // setup_control_no_not_found.
        QTest::newRow("work order unknown") << QByteArray(R"({"ok":false,"message_key":"job_not_found"})") << 404
                                            << "setup_control_no_not_found" << -1 << "" << false;
        // Production is not allowed and the server gives no reason, so the page fills in
        // setup_not_completed under the disabled button.
        QTest::newRow("nothing allowed, no reasons")
            << QByteArray::fromStdString(resolveJson().dump()) << 200 << "" << 0 << "setup_not_completed" << false;
        // show_production set to false takes the button and its reason away altogether, which is
        // -1 here; a production that is merely not allowed keeps a disabled button and is 0.
        QTest::newRow("no production part")
            << QByteArray::fromStdString(resolveJson(R"({"show_production":false})").dump()) << 200 << "" << -1 << ""
            << false;
        // The work order does not fit the machine, so scanning another one can help. Among these
        // rows it is the one that offers the rescan button.
        QTest::newRow("process mismatch")
            << QByteArray::fromStdString(resolveJson(R"({"blocked_reasons":{"setup":"machine_process_mismatch",)"
                                                     R"("production":"machine_process_mismatch"}})")
                                             .dump())
            << 200 << "" << 0 << "machine_process_mismatch" << true;
        QTest::newRow("production allowed")
            << QByteArray::fromStdString(resolveJson(R"({"allowed_actions":{"production":true}})").dump()) << 200 << ""
            << 1 << "" << false;
        // A body that is not JSON carries no message key, so the general connection failure is
        // shown.
        QTest::newRow("an HTML page") << QByteArray("<html/>") << 500 << "nas_connection_failed" << -1 << "" << false;
    }
    void resolveViews()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, errorKey);
        QFETCH(int, productionButton);
        QFETCH(QString, productionReason);
        QFETCH(bool, rescanJob);
        FieldWorkScene scene;
        answerInTurn(
            scene.server, kFieldWorkPath,
            {{"machine_status", {statusReply(kIdle)}}, {"resolve", {FakeServer::Response::json(reply, status)}}});
        scene.scanMachine();
        // The blanks around the number are cut off before it is sent: " J1 " arrives at the server
        // as J1.
        scene.scanJob(" J1 ");
        QCOMPARE(jsonText(bodyOf(scene.fieldWork("resolve").first()), "control_no"), QStringLiteral("J1"));
        QCOMPARE(FieldWorkPageProbe::error(scene.page), errorKey.isEmpty() ? QString() : appText(errorKey));
        // An error and a resolve answer exclude each other: a row that names an error key must
        // leave no answer behind, and a row without one must have it.
        QCOMPARE(FieldWorkPageProbe::resolve(scene.page).has_value(), errorKey.isEmpty());
        QPushButton* production = shownFieldButton(scene.page, "openProduction");
        QCOMPARE(production ? int(production->isEnabled()) : -1, productionButton);
        QCOMPARE(shownTexts(scene.page, QStringLiteral("productionBlockedReason")).value(0),
                 productionReason.isEmpty() ? QString() : appText(productionReason));
        QCOMPARE(shownFieldButton(scene.page, "rescanJob") != nullptr, rescanJob);
        if (errorKey.isEmpty()) {
            scene.shoot(QStringLiteral("field_work_resolve_")
                        + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(','));
        }
        // Rescanning the work order drops the resolve answer but keeps the machine, so the user
        // does not have to scan LATHE_01 again.
        if (rescanJob) {
            shownFieldButton(scene.page, "rescanJob")->click();
            QVERIFY(!FieldWorkPageProbe::resolve(scene.page));
            QVERIFY(FieldWorkPageProbe::promptShown(scene.page));
            QCOMPARE(FieldWorkPageProbe::machine(scene.page), QStringLiteral("LATHE_01"));
        }
    }

    void resumeSendsItsRequestIdAndReloadsTheStatus_data()
    {
        QTest::addColumn<QByteArray>("occupancy");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("runKind"); // empty: no run kind sent
        // Counts the calls of the reminder listener. A resumed production run tells it once, a
        // resumed sample run does not tell it.
        QTest::addColumn<int>("notified");
        QTest::newRow("production") << QByteArray(R"({"status":"production_fault_paused","run_id":42,)"
                                                  R"("can_resume":true,"control_no":"J1","machine_code":"LATHE_01"})")
                                    << kProductionPath << "" << 1;
        // The occupancy gives setup as its run_kind, yet the request has to say sample: what is
        // sent follows the paused status, not that field.
        QTest::newRow("sample") << QByteArray(R"({"status":"sample_fault_paused","run_id":42,"run_kind":"setup",)"
                                              R"("can_resume":true,"control_no":"J1","machine_code":"LATHE_01"})")
                                << kSetupPath << "sample" << 0;
    }
    void resumeSendsItsRequestIdAndReloadsTheStatus()
    {
        QFETCH(QByteArray, occupancy);
        QFETCH(QString, path);
        QFETCH(QString, runKind);
        QFETCH(int, notified);
        // The request id ends in the clock's milliseconds, so the clock has to stand still before
        // the button is pressed: run 42 at 1700000000000 gives resume_42_1700000000000.
        Clock::install(std::make_unique<FixedClock>(Clock::TimePoint(std::chrono::milliseconds(1700000000000LL))));
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(occupancy.constData()), statusReply(kIdle)}}});
        answerInTurn(scene.server, path,
                     {{"resume_from_fault", {jsonReply(path == kSetupPath ? productionSetup() : productionJob())}}});
        QList<std::optional<long long>> changes;
        // The run id is read inside the call, so the list keeps what the listener could see at
        // that moment and not a later value.
        const int listener = ProductionReminderRefresh::addListener(
            [&changes] { changes.append(ProductionReminderRefresh::lastRunId()); });
        scene.scanMachine();
        shownFieldButton(scene.page, "resumeFromFault")->click();
        confirm(scene.page, "confirmDialog");
        // The first status request came from the scan, the second from the reload after the
        // resume. Waiting for the second keeps the checks below from reading the old card.
        QTRY_COMPARE(scene.fieldWork("machine_status").size(), 2);
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        // The listener refers to the local list. It is taken off ahead of the plain checks below,
        // since a failing one returns from the test at once.
        ProductionReminderRefresh::removeListener(listener);
        const QList<FakeServer::Request> resumes = requestsFor(scene.server, path, "resume_from_fault");
        QCOMPARE(resumes.size(), 1);
        const Json body = bodyOf(resumes.first());
        QCOMPARE(jsonText(body, "request_id"), QStringLiteral("resume_42_1700000000000"));
        QCOMPARE(jsonText(body, "run_id"), QStringLiteral("42"));
        QCOMPARE(jsonText(body, "machine_code"), QStringLiteral("LATHE_01"));
        QCOMPARE(jsonText(body, "control_no"), QStringLiteral("J1"));
        QCOMPARE(body.contains("run_kind"), !runKind.isEmpty());
        if (!runKind.isEmpty()) {
            QCOMPARE(jsonText(body, "run_kind"), runKind);
        }
        QCOMPARE(changes.size(), notified);
        if (notified) {
            QCOMPARE(changes.first(), std::optional<long long>(42));
        }
        // The queue's second status is idle, so an idle occupancy here shows that the reload was
        // used and not just requested.
        QVERIFY(FieldWorkPageProbe::occupancy(scene.page)->isIdle());
        QTRY_COMPARE(scene.snack(), appText(path == kSetupPath ? "setup_resume_success" : "prod_resume_success"));
    }

    void aResumeWhoseReloadFailsKeepsTheOldCard()
    {
        FieldWorkScene scene;
        // The reload fails because this body is not JSON. It arrives at once, and no time-out
        // takes place.
        FakeServer::Response timedOut = FakeServer::Response::json("<html/>");
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status",
                       {statusReply(R"({"status":"production_fault_paused","run_id":42,"can_resume":true,)"
                                    R"("control_no":"J1","machine_code":"LATHE_01"})"),
                        timedOut}}});
        answerInTurn(scene.server, kProductionPath, {{"resume_from_fault", {jsonReply(productionJob())}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "resumeFromFault")->click();
        confirm(scene.page, "confirmDialog");
        QTRY_COMPARE(scene.fieldWork("machine_status").size(), 2);
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        // The resume itself was answered, but without a fresh status the page reports a failure.
        // It keeps the paused card with its button enabled, so the user can try again.
        QTRY_COMPARE(scene.snack(), appText("prod_resume_failed"));
        QVERIFY(FieldWorkPageProbe::occupancy(scene.page)->isProductionFaultPaused());
        QVERIFY(shownFieldButton(scene.page, "resumeFromFault")->isEnabled());
    }

    void declinedResumeSendsNothing()
    {
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status",
                       {statusReply(R"({"status":"setup_fault_paused","run_id":9,"can_resume":true,)"
                                    R"("machine_code":"LATHE_01"})")}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "resumeFromFault")->click();
        // Cancelling has to release the page as well: scans are ignored while it is busy.
        confirm(scene.page, "confirmDialog", "cancelButton");
        QTest::qWait(50); // nothing is sent
        QVERIFY(requestsFor(scene.server, kSetupPath, "resume_from_fault").isEmpty());
        QVERIFY(!FieldWorkPageProbe::busy(scene.page));
    }

    // The report carries the work found in the occupancy: J2, job 31, 車床 and stage 2 come out as
    // they went in. An idle machine has none of these, so its texts are empty and its numbers 0.
    void aFaultReportNamesTheMachinesWork_data()
    {
        QTest::addColumn<QByteArray>("occupancy");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("idle") << QByteArray(kIdle)
                              << QByteArray(R"({"action":"start","machine_code":"LATHE_01","work_type":"idle",)"
                                            R"("control_no":"","job_id":0,"process_name":"","stage_no":0,)"
                                            R"("lang":"zh-TW"})");
        QTest::newRow("setup run")
            << QByteArray(R"({"status":"setup_in_progress","work_type":"setup","control_no":"J2","job_id":31,)"
                          R"("process_name":"車床","stage_no":2})")
            << QByteArray(R"({"action":"start","machine_code":"LATHE_01","work_type":"setup","control_no":"J2",)"
                          R"("job_id":31,"process_name":"車床","stage_no":2,"lang":"zh-TW"})");
    }
    void aFaultReportNamesTheMachinesWork()
    {
        QFETCH(QByteArray, occupancy);
        QFETCH(QByteArray, body);
        FieldWorkScene scene({QStringLiteral("field_work"), QStringLiteral("machine_fault_report")});
        answerInTurn(
            scene.server, kFieldWorkPath,
            {{"machine_status", {statusReply(occupancy.constData()), statusReply(R"({"status":"fault_active"})")}}});
        answerInTurn(scene.server, kFaultPath, {{"start", {noFault()}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "reportMachineFault")->click();
        // The second status request is the reload that follows an accepted report; the fault
        // checked below comes from its answer.
        QTRY_COMPARE(scene.fieldWork("machine_status").size(), 2);
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        const QList<FakeServer::Request> starts = requestsFor(scene.server, kFaultPath, "start");
        QCOMPARE(starts.size(), 1);
        // Compares the raw bytes, not parsed JSON, so the order of the fields and the spacing are
        // part of what this test fixes.
        QCOMPARE(starts.first().body, body);
        QVERIFY(FieldWorkPageProbe::occupancy(scene.page)->isFault());
        // After a successful report the changed card is the whole message, so no snack may appear.
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    // The report has been answered before the second press of a double click: that press
    // reports nothing more.
    void aDoubleClickReportsTheFaultOnce()
    {
        FieldWorkScene scene({QStringLiteral("field_work"), QStringLiteral("machine_fault_report")});
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(kIdle), statusReply(R"({"status":"fault_active"})")}}});
        answerInTurn(scene.server, kFaultPath, {{"start", {noFault()}}});
        scene.scanMachine();
        // The condition holds once the second status has been read and the page is free again. The
        // busy state therefore cannot be what stops the second press.
        repeatedClickOn(shownFieldButton(scene.page, "reportMachineFault"), 2, [&scene] {
            return scene.fieldWork("machine_status").size() == 2 && !FieldWorkPageProbe::busy(scene.page);
        });
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(requestsFor(scene.server, kFaultPath, "start").size(), 1);
    }

    void aFaultReportThatFailsReadsTheMachineAgainUnlessRefused_data()
    {
        QTest::addColumn<bool>("lost"); // the answer is lost after the report went out; else refused
        QTest::newRow("reset after the report") << true;
        QTest::newRow("refused") << false;
    }
    // A lost answer leaves open whether the report took effect, so the page reads the status
    // again, which makes two requests. A refusal is certain: nothing changed on the machine, and
    // one request is enough.
    void aFaultReportThatFailsReadsTheMachineAgainUnlessRefused()
    {
        QFETCH(bool, lost);
        FieldWorkScene scene({QStringLiteral("field_work"), QStringLiteral("machine_fault_report")});
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(kIdle), statusReply(R"({"status":"fault_active"})")}}});
        FakeServer::Response answer =
            FakeServer::Response::json(R"({"ok":false,"message_key":"machine_fault_already_active"})");
        // Both rows use the same answer; this flag decides whether its refusal reaches the page or
        // the connection breaks instead.
        answer.drop = lost;
        answerInTurn(scene.server, kFaultPath, {{"start", {answer}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "reportMachineFault")->click();
        // Waits for a snack of whatever text, since the two rows expect different ones; the text
        // is compared below.
        QTRY_VERIFY(!scene.snack().isEmpty());
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(requestsFor(scene.server, kFaultPath, "start").size(), 1);
        if (lost) {
            // The machine's fault the report may have made shows, with the connection failure.
            QCOMPARE(scene.snack(), appText("nas_connection_failed"));
            QCOMPARE(scene.fieldWork("machine_status").size(), 2);
            QVERIFY(FieldWorkPageProbe::occupancy(scene.page)->isFault());
            scene.shoot(QStringLiteral("field_work_fault_report_answer_lost"));
        } else {
            QCOMPARE(scene.snack(), appText("machine_fault_already_active"));
            QCOMPARE(scene.fieldWork("machine_status").size(), 1);
            QVERIFY(!FieldWorkPageProbe::occupancy(scene.page)->isFault());
        }
        // Once the fault is known the button may be gone, and on the idle machine it is still
        // there. Where it is shown, a failed report must not have left it disabled.
        QVERIFY(shownFieldButton(scene.page, "reportMachineFault") == nullptr
                || shownFieldButton(scene.page, "reportMachineFault")->isEnabled());
    }

    // The answer to the clearing is dropped, so the page cannot tell whether it worked and asks
    // for the work order again. The queue's second resolve has no fault and allows setup, and that
    // is what the page must show.
    void aClearingWhoseAnswerIsLostResolvesAgain()
    {
        FieldWorkScene scene({QStringLiteral("field_work"), QStringLiteral("machine_fault_clear")});
        const Json faulty = resolveJson(R"({"machine_fault":{"active":true,"fault_started_at":"2026-03-03 08:15:42"},)"
                                        R"("blocked_reasons":{"setup":"machine_fault_active"}})");
        answerInTurn(
            scene.server, kFieldWorkPath,
            {{"machine_status", {statusReply(kIdle)}},
             {"resolve", {jsonReply(faulty), jsonReply(resolveJson(R"({"allowed_actions":{"setup":true}})"))}}});
        // The content does not matter, because the dropped answer is not delivered.
        FakeServer::Response reset;
        reset.drop = true;
        answerInTurn(scene.server, kFaultPath, {{"clear", {reset}}});
        scene.scanMachine();
        scene.scanJob();
        shownFieldButton(scene.page, "clearMachineFault")->click();
        confirm(scene.page, "confirmDialog");
        // The lost connection is reported even though the read after it succeeds; the fresh state
        // does not silence the message.
        QTRY_COMPARE(scene.snack(), appText("nas_connection_failed"));
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(requestsFor(scene.server, kFaultPath, "clear").size(), 1);
        QCOMPARE(scene.fieldWork("resolve").size(), 2);
        // The clearing took effect: the screen shows it, not the fault it had before.
        QVERIFY(!FieldWorkPageProbe::resolve(scene.page)->machineFault.active);
        QVERIFY(shownFieldButton(scene.page, "openSetup")->isEnabled());
    }

    void clearingTheFaultResolvesAgain_data()
    {
        QTest::addColumn<bool>("secondResolveWorks");
        QTest::newRow("new answer") << true;
        QTest::newRow("second resolve fails") << false;
    }
    // After an accepted clearing the page resolves the work order again. If that read fails with
    // 500, the first answer stays in place, so the fault, the disabled setup button and the clear
    // button are all still shown.
    void clearingTheFaultResolvesAgain()
    {
        QFETCH(bool, secondResolveWorks);
        FieldWorkScene scene({QStringLiteral("field_work"), QStringLiteral("machine_fault_clear")});
        const Json faulty = resolveJson(R"({"machine_fault":{"active":true,"fault_started_at":"2026-03-03 08:15:42"},)"
                                        R"("blocked_reasons":{"setup":"machine_fault_active"}})");
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(kIdle)}},
                      {"resolve",
                       {jsonReply(faulty),
                        secondResolveWorks ? jsonReply(resolveJson(R"({"allowed_actions":{"setup":true}})"))
                                           : FakeServer::Response::json("{}", 500)}}});
        answerInTurn(scene.server, kFaultPath, {{"clear", {noFault()}}});
        scene.scanMachine();
        scene.scanJob();
        scene.shoot(QStringLiteral("field_work_resolve_fault"));
        QVERIFY(!shownFieldButton(scene.page, "openSetup")->isEnabled());
        shownFieldButton(scene.page, "clearMachineFault")->click();
        confirm(scene.page, "confirmDialog");
        QTRY_COMPARE(scene.fieldWork("resolve").size(), 2);
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(jsonText(bodyOf(requestsFor(scene.server, kFaultPath, "clear").first()), "machine_code"),
                 QStringLiteral("LATHE_01"));
        QCOMPARE(FieldWorkPageProbe::resolve(scene.page)->machineFault.active, !secondResolveWorks);
        QCOMPARE(shownFieldButton(scene.page, "openSetup")->isEnabled(), secondResolveWorks);
        QCOMPARE(shownFieldButton(scene.page, "clearMachineFault") != nullptr, !secondResolveWorks);
        // Covers both rows: the failed second resolve is not reported by a snack either.
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    // One press leads through three steps: a resolve for the card's work order C9, a lookup of the
    // same order at the production endpoint, and the job screen, which goes straight on to the
    // run.
    void continuingAnAbnormalPauseOpensTheJobScreenAtOnce()
    {
        // Declared before the scene, so it is in place before a run can be opened and outlives the
        // page.
        RecordingRunOpener runs;
        FieldWorkScene scene;
        // The run's machine is written lathe_01 and the scanned one LATHE_01. They have to pass as
        // the same machine, or the press would end in an error and not in the job screen.
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status",
                       {statusReply(R"({"status":"production_abnormal_paused","can_continue":true,"run_id":77,)"
                                    R"("control_no":"C9","machine_code":"LATHE_01","run_machine_code":"lathe_01"})")}},
                      {"resolve",
                       {jsonReply(resolveJson(R"({"job":{"control_no":"C9"},)"
                                              R"("allowed_actions":{"continue_production":true}})"))}}});
        Json job = productionJob();
        // Index 1 is the second stage. The active run on it stands on the scanned machine, which
        // gives the job screen a run to open by itself.
        job["stages"][1]["active_run"] = runningOn("LATHE_01");
        answerInTurn(scene.server, kProductionPath, {{"lookup", {jsonReply(job)}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "continueOccupiedWork")->click();
        QTRY_VERIFY(qobject_cast<ProductionJobPage*>(scene.navigator.topPage()));
        QCOMPARE(jsonText(bodyOf(scene.fieldWork("resolve").first()), "control_no"), QStringLiteral("C9"));
        QCOMPARE(requestsFor(scene.server, kProductionPath, "lookup").first().queryValue("control_no"),
                 QStringLiteral("C9"));
        QTRY_COMPARE(runs.opened, QList<long long>{2});
        QCOMPARE(runs.backTargets, QStringList{kFieldWorkRoute});
        // The page stays busy for as long as the screen it opened lies above it, and the pop below
        // sets it free. Its resolve answer still allows the work to be continued afterwards.
        QVERIFY(FieldWorkPageProbe::busy(scene.page));
        scene.navigator.pop();
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QVERIFY(FieldWorkPageProbe::resolve(scene.page)->canContinueProduction);
        QVERIFY(shownFieldButton(scene.page, "openProduction")->isEnabled());
    }

    // The run continued from the machine's card is completed on the screens above, which pop back
    // here: the machine and the work order are read again, so that nothing stale is offered.
    void workCompletedAboveIsReadAgainOnReturn_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QString>("activeKey");
        QTest::newRow("setup") << "setup_in_progress"
                               << "continue_setup"
                               << "field_work_setup_active";
        QTest::newRow("production") << "production_in_progress"
                                    << "continue_production"
                                    << "field_work_production_active";
    }
    void workCompletedAboveIsReadAgainOnReturn()
    {
        QFETCH(QString, status);
        QFETCH(QString, allowed);
        QFETCH(QString, activeKey);
        // Declared before the scene, so the real factories come back after the scene and its
        // screens are gone.
        BlankWorkScreens screens;
        FieldWorkScene scene;
        const QByteArray occupied = QStringLiteral(R"({"status":"%1","can_continue":true,"run_id":77,)"
                                                   R"("control_no":"J1","machine_code":"LATHE_01"})")
                                        .arg(status)
                                        .toUtf8();
        // The first resolve allows continuing this row's kind of work and nothing else; the second
        // allows new production. Anything left over from the first answer is therefore easy to see
        // after the return.
        Json continuing = resolveJson();
        continuing["allowed_actions"][allowed.toStdString()] = true;
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(occupied.constData()), statusReply(kIdle)}},
                      {"resolve",
                       {jsonReply(continuing), jsonReply(resolveJson(R"({"allowed_actions":{"production":true}})"))}}});
        answerInTurn(scene.server, kSetupPath, {{"lookup", {jsonReply(productionSetup())}}});
        answerInTurn(scene.server, kProductionPath, {{"lookup", {jsonReply(productionJob())}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "continueOccupiedWork")->click();
        // A change of the top page is enough here, because the blank screens are plain widgets
        // without a type of their own to check.
        QTRY_VERIFY(scene.navigator.topPage() != scene.page);
        QVERIFY(shownLabelTexts(scene.page).contains(appText(activeKey)));

        // Goes by the route's name, so it does not matter how many screens lie above the page. The
        // return then causes one more status request and one more resolve, two of each in total.
        scene.navigator.popUntil([](const Navigator::RouteInfo& route) { return route.name == kFieldWorkRoute; });
        QTRY_COMPARE(scene.fieldWork("resolve").size(), 2);
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(scene.fieldWork("machine_status").size(), 2);
        QVERIFY(!FieldWorkPageProbe::resolve(scene.page)->canContinueSetup);
        QVERIFY(!FieldWorkPageProbe::resolve(scene.page)->canContinueProduction);
        const QStringList shown = shownLabelTexts(scene.page);
        QVERIFY(!shown.contains(appText("field_work_setup_active")));
        QVERIFY(!shown.contains(appText("field_work_production_active")));
        // The button remains because the second answer allows production, but its text must have
        // gone back from continuing a run to starting one.
        QCOMPARE(shownFieldButton(scene.page, "openProduction")->text(), appText("field_work_production"));
        QVERIFY(!shownFieldButton(scene.page, "continueOccupiedWork"));
    }

    // A read that fails on the way back offers nothing of the work shown before.
    void aFailedReadOnReturnOffersNothingStale()
    {
        BlankWorkScreens screens;
        FieldWorkScene scene;
        // The first answer of each action lets the work be continued; the second, a 502 with an
        // empty body, meets the reads made on the way back.
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status",
                       {statusReply(R"({"status":"production_in_progress","can_continue":true,"run_id":77,)"
                                    R"("control_no":"J1","machine_code":"LATHE_01"})"),
                        FakeServer::Response::json("", 502)}},
                      {"resolve",
                       {jsonReply(resolveJson(R"({"allowed_actions":{"continue_production":true}})")),
                        FakeServer::Response::json("", 502)}}});
        answerInTurn(scene.server, kProductionPath, {{"lookup", {jsonReply(productionJob())}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "continueOccupiedWork")->click();
        QTRY_VERIFY(scene.navigator.topPage() != scene.page);
        scene.navigator.pop();
        QTRY_COMPARE(scene.fieldWork("resolve").size(), 2);
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        // Differs from a failed read after clearing a fault, where the old answer stays. Work done
        // on the screens above may have changed anything shown here, so both the occupancy and the
        // resolve answer are dropped.
        QVERIFY(!FieldWorkPageProbe::resolve(scene.page));
        QVERIFY(!FieldWorkPageProbe::occupancy(scene.page));
        QVERIFY(!shownFieldButton(scene.page, "openProduction"));
        QVERIFY(!shownFieldButton(scene.page, "continueOccupiedWork"));
        QCOMPARE(FieldWorkPageProbe::error(scene.page), appText("nas_connection_failed"));
    }

    // The card's can_continue offers the button, but the resolve answer has the last word. It does
    // not allow continuing, so no lookup goes out and the page shows the server's reason.
    void continuingWhatTheAnswerDoesNotAllowStaysOnTheReasons()
    {
        FieldWorkScene scene;
        answerInTurn(
            scene.server, kFieldWorkPath,
            {{"machine_status",
              {statusReply(R"({"status":"production_abnormal_paused","can_continue":true,"run_id":77,)"
                           R"("control_no":"C9","machine_code":"LATHE_01"})")}},
             {"resolve", {jsonReply(resolveJson(R"({"blocked_reasons":{"production":"machine_occupied"}})"))}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "continueOccupiedWork")->click();
        QTRY_VERIFY(FieldWorkPageProbe::resolve(scene.page));
        QTest::qWait(50); // nothing is sent
        QVERIFY(requestsFor(scene.server, kProductionPath, "lookup").isEmpty());
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QCOMPARE(shownTexts(scene.page, QStringLiteral("productionBlockedReason")).value(0),
                 appText("machine_occupied"));
    }

    void continuingAReloadedOccupancyOfAnotherMachineIsRefused()
    {
        // A status reload after a report replaces the occupancy unchecked; continuing checks it.
        FieldWorkScene scene({QStringLiteral("field_work"), QStringLiteral("machine_fault_report")});
        // The idle status passes the check made after a scan. The second one arrives through the
        // reload that follows the report and names MILL_01.
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status",
                       {statusReply(kIdle),
                        statusReply(R"({"status":"setup_in_progress","can_continue":true,)"
                                    R"("control_no":"C9","machine_code":"MILL_01"})")}}});
        answerInTurn(scene.server, kFaultPath, {{"start", {noFault()}}});
        scene.scanMachine();
        shownFieldButton(scene.page, "reportMachineFault")->click();
        // An idle card has no such button, so its appearance shows that the second status has
        // reached the page.
        QTRY_VERIFY(shownFieldButton(scene.page, "continueOccupiedWork"));
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        shownFieldButton(scene.page, "continueOccupiedWork")->click();
        // The mismatch is found before a request is made, which is why the error can be compared
        // at once without waiting. The occupancy is dropped with it, so the button cannot be
        // pressed again.
        QCOMPARE(FieldWorkPageProbe::error(scene.page), appText("machine_status_mismatch"));
        QVERIFY(!FieldWorkPageProbe::occupancy(scene.page));
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.fieldWork("resolve").isEmpty());
    }

    void aWorkOrderWithoutModeChoosesItFirst()
    {
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(kIdle)}},
                      {"resolve", {jsonReply(resolveJson(R"({"allowed_actions":{"setup":true}})"))}}});
        Json noMode = productionSetup();
        // Without a mode there is no stage or sample screen to go to, so the lookup leads to
        // SetupJobPage and not straight to the work.
        noMode["workflow"]["mode"] = nullptr;
        answerInTurn(scene.server, kSetupPath, {{"lookup", {jsonReply(noMode)}}});
        scene.scanMachine();
        scene.scanJob();
        shownFieldButton(scene.page, "openSetup")->click();
        QTRY_VERIFY(qobject_cast<SetupJobPage*>(scene.navigator.topPage()));
        QVERIFY(FieldWorkPageProbe::busy(scene.page));
        scene.navigator.pop();
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(scene.navigator.topPage(), scene.page);
        // Leaving without choosing a mode changes nothing: setup is still allowed and can be
        // opened again.
        QVERIFY(shownFieldButton(scene.page, "openSetup")->isEnabled());
    }

    void aChosenSampleModeOpensTheSampleScreenOnTheScannedMachine()
    {
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(kIdle)}},
                      {"resolve", {jsonReply(resolveJson(R"({"allowed_actions":{"setup":true}})"))}}});
        answerInTurn(scene.server, kSetupPath,
                     {{"lookup", {jsonReply(sampleSetup())}}, {"ng_options", {setupNgOptions()}}});
        scene.server.on("POST", kFaultPath, noFault());
        scene.scanMachine();
        scene.scanJob();
        shownFieldButton(scene.page, "openSetup")->click();
        // The type tells the sample screen from the SetupJobPage that a work order without a mode
        // opens.
        QTRY_VERIFY(qobject_cast<SetupSamplePage*>(scene.navigator.topPage()));
        scene.navigator.pop();
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        // One resolve answer is queued and it repeats, so setup stays allowed whether the page
        // keeps its answer or reads it again on the return.
        QVERIFY(FieldWorkPageProbe::resolve(scene.page)->canSetup);
    }

    void aRefusedLookupShowsItsKey()
    {
        FieldWorkScene scene;
        answerInTurn(scene.server, kFieldWorkPath,
                     {{"machine_status", {statusReply(kIdle)}},
                      {"resolve", {jsonReply(resolveJson(R"({"allowed_actions":{"production":true}})"))}}});
        // This endpoint reports its result as success, while the field-work answers use ok; the
        // refusal is written in the form the lookup expects.
        answerInTurn(
            scene.server, kProductionPath,
            {{"lookup", {FakeServer::Response::json(R"({"success":false,"message_key":"prod_no_permission"})")}}});
        scene.scanMachine();
        scene.scanJob();
        shownFieldButton(scene.page, "openProduction")->click();
        // The server's key is shown as a snack and not as the page's error. No screen was opened,
        // so the page stays on top and free for another press.
        QTRY_COMPARE(scene.snack(), appText("prod_no_permission"));
        QVERIFY(!FieldWorkPageProbe::busy(scene.page));
        QCOMPARE(scene.navigator.topPage(), scene.page);
    }
};

TOVRA_TEST(FieldWorkPageTest)
#include "field_work_page_test.moc"

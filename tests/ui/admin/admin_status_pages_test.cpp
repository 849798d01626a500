/*
 * Checks three administration pages, for system information, clearing machine occupancy and
 * reminder diagnosis, against a fake server whose replies are written out in the tests. A test
 * registers its replies if it needs them, pushes the page through push(), which waits for a child
 * that marks it as ready, then reads the shown texts by object name and presses buttons. Expected
 * texts are fetched with appText() just as they are compared, so no wording is fixed here. The app
 * texts, the clock and the reminder gate are shared by the whole process, so tests clear or
 * install them before the page that depends on them is opened.
 */
#include "core/base/clock.h"
#include "core/l10n/app_text.h"
#include "core/net/api_debug.h"
#include "core/production/production_overdue_monitor.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/page_scene.h"
#include "support_ui/window_input.h"
#include "ui/admin/admin_info_page.h"
#include "ui/admin/admin_occupancy_clear_page.h"
#include "ui/admin/admin_reminder_diag_page.h"
#include "ui/jobs/work_order_list_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

const QString kAdminPath = QStringLiteral("/api/admin_api.php");
const QString kOccupancyPath = QStringLiteral("/api/machine_occupancy_manage_api.php");

Session session(const char* role = "admin", const char* language = "zh-TW")
{
    Session s;
    s.role = QLatin1String(role);
    s.language = QLatin1String(language);
    s.cookie = QStringLiteral("PHPSESSID=abc");
    return s;
}

// A time-out is deliberately not a failure here: the page is returned all the same, and the
// caller's next comparison reports what is missing. The template keeps the page's own type for the
// caller.
template <typename Page>
Page* push(PageScene& scene, Page* page, const char* readyChild)
{
    scene.navigator.pushDetached(page);
    (void)QTest::qWaitFor([page, readyChild] { return !shownNamed(page, QLatin1String(readyChild)).isEmpty(); }, 5000);
    return page;
}

// Rows "caption：value" of a page, by caption text.
QString rowValue(QWidget* page, const char* objectName, const QString& caption)
{
    // The full-width colon is a single character, so the value starts one past the caption: for
    // the caption "AB" the text "AB：vi" is cut at 3 and gives "vi". The first matching row wins.
    for (const QString& text : shownTexts(page, QLatin1String(objectName))) {
        if (text.startsWith(caption + QStringLiteral("："))) {
            return text.mid(caption.size() + 1);
        }
    }
    // Differs from the empty text on purpose of the checks: a row that is there without a value
    // gives "", while a row that is not there gives this.
    return QStringLiteral("<missing>");
}

// Builds one JSON object by joining text, with nothing escaped. What is passed as extra goes in
// just before the closing brace and so has to begin with its own comma. The work type stays
// "setup" whatever table is given.
QByteArray occupancyItem(int runId, const char* table, bool clearable, const QByteArray& extra = {})
{
    return R"({"work_type":"setup","run_table":")" + QByteArray(table) + R"(","run_id":)" + QByteArray::number(runId)
        + R"(,"machine_code":"MILL_09","machine_name":"大型銑床","control_no":"C-1","clearable":)"
        + (clearable ? "true" : "false") + extra + "}";
}

// The items are placed between the brackets as they are, so several of them have to be joined with
// commas by the caller.
QByteArray listReply(const QByteArray& items)
{
    return R"({"success":true,"items":[)" + items + "]}";
}

QString actionOf(const FakeServer::Request& request)
{
    // A body without an action gives an empty text, which matches none of the actions compared
    // with it.
    return QString::fromStdString(Json::parse(request.body.toStdString()).value("action", std::string()));
}

// Listing and clearing are both posted to the same path, so the number of requests there says
// nothing about clears; the action in the body tells them apart.
QList<FakeServer::Request> clears(const FakeServer& server)
{
    QList<FakeServer::Request> out;
    for (const FakeServer::Request& request : server.requestsTo(kOccupancyPath)) {
        if (actionOf(request) == QLatin1String("clear_run")) {
            out.append(request);
        }
    }
    return out;
}

} // namespace

class AdminInfoPageTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init() before each test function, so no texts left by an earlier test reach the
    // next one.
    void init() { AppText::clear(); }

    void aRefusedReadShowsTheKeyOfflineAndTheScreensOwnValues()
    {
        PageScene scene;
        // The refusal carries a user with the role worker while the session says office. The role
        // row is expected to read office, which shows that nothing of a refused reply's user is
        // taken over.
        scene.server.on(
            "GET", kAdminPath,
            FakeServer::Response::json(R"({"success":false,"message_key":"x","user":{"role":"worker"}})", 401));
        auto* page = push(scene, new AdminInfoPage(session("office", "vi")), "calendarLine");
        QCOMPARE(shownTexts(page, QStringLiteral("messageLine")), QStringList{appText("health_unauthorized")});
        for (const char* key : {"admin_gateway", "admin_nas_api", "admin_db"}) {
            QCOMPARE(rowValue(page, "infoLine", appText(key)), appText("admin_status_offline"));
        }
        // Compared with an empty text and not with "<missing>": the account and name rows stay on
        // the page, with nothing after the colon.
        QCOMPARE(rowValue(page, "infoLine", appText("employee_account")), QString());
        QCOMPARE(rowValue(page, "infoLine", appText("employee_name_label")), QString());
        QCOMPARE(rowValue(page, "infoLine", appText("user_language")), QStringLiteral("vi"));
        QCOMPARE(rowValue(page, "infoLine", appText("admin_role")), QStringLiteral("office"));
        QCOMPARE(rowValue(page, "infoLine", appText("admin_platform")), appText("admin_platform_windows"));
        QCOMPARE(shownTexts(page, QStringLiteral("calendarLine")), QStringList{appText("admin_not_synced")});
    }

    void aReplyWithoutDatabaseNamesItAndShowsTheCalendar()
    {
        using namespace std::chrono;
        // The instant is 1765700000 seconds and 123 milliseconds, and it does not advance. The odd
        // milliseconds make it possible to see below that the last-success row shows them, as it
        // must end in ".123".
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(microseconds(1765700000123000LL))));
        PageScene scene;
        // Leaves out any database field, gives an empty nas_api, and lists four calendar entries:
        // one synced with a time, one marked missing, one with an empty time, and the bare number
        // 3, which is no object.
        scene.server.on(
            "GET", kAdminPath,
            FakeServer::Response::json(
                R"({"success":true,"nas_api":"","user":{"employee_code":"A001","employee_name":"陳志明",)"
                R"("role":"admin","language":"zh-TW"},"calendar":[{"year":2026,"synced_at":"2026-01-02 08:00:00"},)"
                R"({"year":2027,"missing":true},{"year":2028,"synced_at":""},3]})"));
        auto* page = push(scene, new AdminInfoPage(session()), "calendarLine");
        // Handed back before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the fixed clock in place for the tests that follow. The page has already
        // recorded its time by now.
        Clock::install(nullptr);
        QCOMPARE(shownTexts(page, QStringLiteral("messageLine")), QStringList{appText("health_db_failed")});
        QCOMPARE(rowValue(page, "infoLine", appText("admin_gateway")), appText("admin_status_ok"));
        QCOMPARE(rowValue(page, "infoLine", appText("admin_nas_api")), appText("admin_status_offline"));
        QCOMPARE(rowValue(page, "infoLine", appText("admin_db")), appText("admin_status_error"));
        QCOMPARE(rowValue(page, "infoLine", appText("employee_account")), QStringLiteral("A001"));
        QCOMPARE(rowValue(page, "infoLine", appText("admin_last_api")), lastApiSuccessAt()->toText());
        QVERIFY(rowValue(page, "infoLine", appText("admin_last_api")).endsWith(QStringLiteral(".123")));
        // Four entries give three lines: the number 3 is passed over. An empty synced_at still
        // counts as synced, but the part with the last time is left off, as the line for 2028
        // shows.
        QCOMPARE(
            shownTexts(page, QStringLiteral("calendarLine")),
            (QStringList{QStringLiteral("2026：") + appText("admin_synced") + QStringLiteral("　")
                             + appText("admin_last_sync") + QStringLiteral(" 2026-01-02 08:00:00"),
                         appText("admin_calendar_missing").replace(QStringLiteral("{year}"), QStringLiteral("2027")),
                         QStringLiteral("2028：") + appText("admin_synced")}));
    }
};

class AdminOccupancyClearPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void noRunsShowZeroAndTheEmptyText()
    {
        PageScene scene;
        scene.server.on("POST", kOccupancyPath, FakeServer::Response::json(R"({"success":true,"items":[]})"));
        auto* page = push(scene, new AdminOccupancyClearPage(session()), "emptyText");
        QTRY_COMPARE(
            shownTexts(page, QStringLiteral("countLine")),
            QStringList{appText("occupancy_manage_count").replace(QStringLiteral("{n}"), QStringLiteral("0"))});
        QCOMPARE(shownTexts(page, QStringLiteral("emptyText")), QStringList{appText("occupancy_manage_empty")});
        // Nothing can be ticked on an empty list, so the click has to be answered by the message
        // alone. It is compared without waiting, so the page must set it during the click.
        page->findChild<QPushButton*>(QStringLiteral("clearSelectedButton"))->click();
        QCOMPARE(shownTexts(page, QStringLiteral("messageLine")),
                 QStringList{appText("occupancy_clear_select_required")});
        QTest::qWait(50); // no question opens
        QVERIFY(!shownConfirmDialog());
    }

    void theSecondOfTwoRefusedGivesTheDoneTextWithItsKey()
    {
        PageScene scene;
        int clearCount = 0;
        scene.server.on("POST", kOccupancyPath, [&clearCount](const FakeServer::Request& request) {
            const Json body = Json::parse(request.body.toStdString());
            if (body["action"] == "list_active") {
                // Run 7 appears in two tables, so the id alone does not identify a run. Run 8
                // cannot be cleared and has mixed flags, a text and a number, which the subtitle
                // is expected to join as "stale,1".
                return FakeServer::Response::json(listReply(
                    occupancyItem(7, "setup_runs", true) + "," + occupancyItem(7, "sample_runs", true) + ","
                    + occupancyItem(8, "setup_runs", false, R"(,"is_fault":true,"anomaly_flags":["stale",1])")));
            }
            // Counts clears alone, since list reads have already returned above: the first is
            // accepted and the second is refused with 409.
            if (++clearCount == 2) {
                return FakeServer::Response::json(R"({"success":false,"message_key":"occupancy_run_not_active"})", 409);
            }
            return FakeServer::Response::json(R"({"success":true})");
        });
        auto* page = push(scene, new AdminOccupancyClearPage(session()), "occupancyCard");
        QList<QCheckBox*> ticks = shownNamed<QCheckBox>(page, QStringLiteral("occupancyTick"));
        QCOMPARE(ticks.size(), 3);
        QVERIFY(!ticks[2]->isEnabled());
        QVERIFY(shownTexts(page, QStringLiteral("occupancySubtitle"))[2].endsWith(QStringLiteral("\nflags=stale,1")));
        ticks[0]->setChecked(true);
        ticks[1]->setChecked(true);
        page->findChild<QPushButton*>(QStringLiteral("clearSelectedButton"))->click();
        QVERIFY(answerConfirmDialog(true));
        // The message line may hold other text while the pass runs; the final one is recognised by
        // its line break. value(0) gives an empty text when no line is shown yet, so the polling
        // can start early.
        QTRY_VERIFY(shownTexts(page, QStringLiteral("messageLine")).value(0).contains(QLatin1Char('\n')));
        // Two runs were sent and one was refused, so {n} is 1, and the reason for the refusal
        // stands on the second line.
        QCOMPARE(shownTexts(page, QStringLiteral("messageLine")),
                 QStringList{appText("occupancy_clear_done").replace(QStringLiteral("{n}"), QStringLiteral("1"))
                             + QStringLiteral("\n") + appText("occupancy_run_not_active")});
        QCOMPARE(clears(scene.server).size(), 2);
        // Still listed as clearable, both stay ticked.
        QTRY_COMPARE(shownNamed<QCheckBox>(page, QStringLiteral("occupancyTick")).size(), 3);
        QVERIFY(shownNamed<QCheckBox>(page, QStringLiteral("occupancyTick"))[1]->isChecked());
    }

    // Two runs ticked one soon after the other are both cleared.
    void twoQuickTicksAreBothCleared()
    {
        PageScene scene;
        // The clicks below are aimed at points on the screen, so the window has to be active
        // before the first one is sent.
        scene.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.navigator));
        scene.server.on("POST", kOccupancyPath, [](const FakeServer::Request& request) {
            if (actionOf(request) == QLatin1String("list_active")) {
                return FakeServer::Response::json(
                    listReply(occupancyItem(5, "setup_runs", true) + "," + occupancyItem(2, "sample_runs", true)));
            }
            return FakeServer::Response::json(R"({"success":true})");
        });
        auto* page = push(scene, new AdminOccupancyClearPage(session()), "occupancyCard");
        const QList<QCheckBox*> ticks = shownNamed<QCheckBox>(page, QStringLiteral("occupancyTick"));
        QCOMPARE(ticks.size(), 2);

        TimedMouse mouse;
        // The second argument is the moment of the press in milliseconds. Presses 150 ms apart
        // fall within the usual double-click interval, yet they hit two different boxes and both
        // have to count.
        mouse.click(tickAim(ticks[0]), 0);
        mouse.click(tickAim(ticks[1]), 150);
        QVERIFY(ticks[0]->isChecked());
        QVERIFY(ticks[1]->isChecked());

        page->findChild<QPushButton*>(QStringLiteral("clearSelectedButton"))->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(clears(scene.server).size(), 2);
    }

    void cancellingTheQuestionSendsNothing()
    {
        PageScene scene;
        scene.server.on("POST", kOccupancyPath,
                        FakeServer::Response::json(listReply(occupancyItem(7, "setup_runs", true))));
        auto* page = push(scene, new AdminOccupancyClearPage(session()), "occupancyCard");
        // With a run ticked the question does open, so what is tested is the answer no and not the
        // message for an empty choice.
        shownNamed<QCheckBox>(page, QStringLiteral("occupancyTick"))[0]->setChecked(true);
        page->findChild<QPushButton*>(QStringLiteral("clearSelectedButton"))->click();
        QVERIFY(answerConfirmDialog(false));
        QTest::qWait(100); // nothing is sent
        QVERIFY(clears(scene.server).isEmpty());
    }

    void closingTheScreenMidPassStillSendsTheRest()
    {
        PageScene scene;
        // Held by shared pointer so that the handler, which copies its captures and cannot change
        // them, can still count through it.
        auto sent = std::make_shared<int>(0);
        scene.server.on("POST", kOccupancyPath, [sent](const FakeServer::Request& request) {
            const Json body = Json::parse(request.body.toStdString());
            if (body["action"] == "list_active") {
                return FakeServer::Response::json(listReply(occupancyItem(1, "a", true) + ","
                                                            + occupancyItem(2, "a", true) + ","
                                                            + occupancyItem(3, "a", true)));
            }
            // The first clear is kept back until the screen has gone.
            FakeServer::Response slow = FakeServer::Response::json(R"({"success":true})");
            // Increments, compares, then assigns: the first clear gives 1 == 1 and is held, while
            // the second and third give false and are answered at once.
            slow.held = ++*sent == 1;
            return slow;
        });
        auto* page = push(scene, new AdminOccupancyClearPage(session()), "occupancyCard");
        for (QCheckBox* tick : shownNamed<QCheckBox>(page, QStringLiteral("occupancyTick"))) {
            tick->setChecked(true);
        }
        page->findChild<QPushButton*>(QStringLiteral("clearSelectedButton"))->click();
        QVERIFY(answerConfirmDialog(true));
        // Waiting for the held reply proves that the pass has begun. One clear on the server at
        // this point also shows that the runs are sent one after another, the next waiting for the
        // answer before it.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QCOMPARE(clears(scene.server).size(), 1);
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("refreshButton"))->isEnabled());
        // The order matters: the screen goes while the first answer is still held, and the release
        // then has to set off the other two clears without it. The page pointer must not be used
        // from here on.
        scene.navigator.pop();
        scene.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(clears(scene.server).size(), 3, 5000);
    }
};

class AdminReminderDiagPageTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AppText::clear();
        // The gate is static state, so a reason set by one test would otherwise still show in the
        // next.
        ProductionOverdueMonitor::clearGate();
    }

    void withTheGateClosedTheMonitorSectionShowsItsReason()
    {
        ProductionOverdueGate gate;
        gate.notStartedReason = QStringLiteral("no_reminder_permission");
        // Set before the page is opened, so that its first rows already carry the reason.
        ProductionOverdueMonitor::updateGate(gate);
        PageScene scene;
        auto* page = push(scene, new AdminReminderDiagPage(session("worker")), "diagRow");
        const QStringList rows = shownTexts(page, QStringLiteral("diagRow"));
        QVERIFY(rows.contains(appText("admin_reminder_diag_started") + QStringLiteral("：no")));
        QVERIFY(rows.contains(appText("admin_reminder_diag_monitor_off") + QStringLiteral("\n")
                              + appText("admin_reminder_diag_not_started_reason")
                              + QStringLiteral("：no_reminder_permission")));
        // Joining the rows lets one search cover them all; no row may fall back to "unknown" when
        // the gate has given a reason.
        QVERIFY(!rows.join(QLatin1Char('|')).contains(QStringLiteral("unknown")));

        page->findChild<QPushButton*>(QStringLiteral("checkNowButton"))->click();
        QTRY_COMPARE(
            shownTexts(page, QStringLiteral("messageLine")),
            QStringList{appText("admin_reminder_diag_monitor_off") + QStringLiteral("（no_reminder_permission）")});
    }

    void leavingDuringTheCheckWaitChangesNothing()
    {
        PageScene scene;
        auto* page = push(scene, new AdminReminderDiagPage(session()), "diagRow");
        page->findChild<QPushButton*>(QStringLiteral("checkNowButton"))->click();
        // Popped straight after the click, while the check is still waiting. Three times
        // kCheckWait is then allowed to pass, long enough for a late result to do harm if it
        // could. A depth of 1 means that just the navigator's first page is left.
        scene.navigator.pop();
        QTest::qWait(int(AdminReminderDiagPage::kCheckWait.count()) * 3); // nothing comes of the check
        QCOMPARE(scene.navigator.depth(), 1);
    }

    void theTestRetriesOnceAfterAFalse_data()
    {
        // One answer for each time the reminder is expected to be shown, so the length of the list
        // is also the expected number of showings.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("message");
        QTest::newRow("false then true") << QList<bool>{false, true} << "admin_reminder_diag_test_ok";
        QTest::newRow("false twice") << QList<bool>{false, false} << "fail";
        QTest::newRow("true") << QList<bool>{true} << "admin_reminder_diag_test_ok";
    }
    void theTestRetriesOnceAfterAFalse()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QString, message);
        PageScene scene;
        int shown = 0;
        // Past the end of the list the answer is true. After two refusals a third try would
        // therefore turn the expected failure into a success and raise the count to 3, and both
        // checks below would notice it.
        auto fake = [&shown, answers](QWidget*) -> QCoro::Task<bool> { co_return answers.value(shown++, true); };
        auto* page = push(scene, new AdminReminderDiagPage(session(), fake), "diagRow");
        page->findChild<QPushButton*>(QStringLiteral("testReminderButton"))->click();
        // "fail" is a mark used by the data rows and no text key; it selects the failure text
        // together with its reason in full-width brackets.
        const QString expected = message == QLatin1String("fail")
            ? appText("admin_reminder_diag_test_fail") + QStringLiteral("（showDialog_returned_false）")
            : appText(message);
        QTRY_COMPARE(shownTexts(page, QStringLiteral("messageLine")), QStringList{expected});
        QCOMPARE(shown, answers.size());
        const QString result = message == QLatin1String("fail") ? QStringLiteral("fail") : QStringLiteral("ok");
        QVERIFY(shownTexts(page, QStringLiteral("diagRow"))
                    .contains(appText("admin_reminder_diag_test_result") + QStringLiteral("：") + result));
    }

    // The test's press is shown on the clock of the Taiwan row below it, in every zone.
    void thePressAndTheTaiwanRowShowOneClock()
    {
        using namespace std::chrono;
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(seconds(1765771200)))); // 04:00 UTC
        const auto answerYes = [](QWidget*) -> QCoro::Task<bool> { co_return true; };
        // The lambda returns the texts and the comparison is made afterwards, because QCOMPARE and
        // QVERIFY contain a plain return and cannot stand in a function that returns a value.
        const QStringList read = readInEachPcZone([&answerYes] {
            PageScene scene;
            auto* page = push(scene, new AdminReminderDiagPage(session(), answerYes), "diagRow");
            page->findChild<QPushButton*>(QStringLiteral("testReminderButton"))->click();
            // Until the test has been pressed this row holds "-", so the wait below ends when a
            // time has replaced it.
            const QString pressed = appText("admin_reminder_diag_test_pressed_at");
            (void)QTest::qWaitFor([&] { return rowValue(page, "diagRow", pressed) != QStringLiteral("-"); }, 5000);
            return rowValue(page, "diagRow", pressed) + QStringLiteral(" / ")
                + rowValue(page, "diagRow", appText("admin_reminder_diag_taipei_now"));
        });
        Clock::install(nullptr);
        QCOMPARE(read, inEachPcZone(QStringLiteral("2025-12-15 12:00:00 / 2025-12-15 12:00:00")));
    }

    void theTaiwanRowIsUtcPlusEightAndMovesWithTheRepaint()
    {
        using namespace std::chrono;
        // New York is five hours behind UTC in December, so the PC's own clock would read 23:00 on
        // the 14th. Taiwan is eight hours ahead, which makes 04:00 UTC the 12:00 expected on the
        // 15th.
        ScopedTimeZone zone("America/New_York");
        const auto at = system_clock::time_point(seconds(1765771200)); // 2025-12-15 04:00:00 UTC
        Clock::install(std::make_unique<FixedClock>(at));
        PageScene scene;
        auto* page = push(scene, new AdminReminderDiagPage(session()), "diagRow");
        const QString caption = appText("admin_reminder_diag_taipei_now");
        QCOMPARE(rowValue(page, "diagRow", caption), QStringLiteral("2025-12-15 12:00:00"));
        // The label is remembered now so that the last check can tell an updated row from one
        // built anew.
        QLabel* row = nullptr;
        for (QLabel* label : shownNamed<QLabel>(page, QStringLiteral("diagRow"))) {
            if (label->text().startsWith(caption)) {
                row = label;
            }
        }
        // A fixed clock does not run, so the five seconds are given by installing another one. The
        // page learns of it at its next repaint, hence a time limit of one repaint period and a
        // second more.
        Clock::install(std::make_unique<FixedClock>(at + seconds(5)));
        QTRY_COMPARE_WITH_TIMEOUT(rowValue(page, "diagRow", caption), QStringLiteral("2025-12-15 12:00:05"),
                                  int(AdminReminderDiagPage::kRepaintPeriod.count()) + 1000);
        QVERIFY(row && row->text().endsWith(QStringLiteral("12:00:05"))); // the same label, updated in place
        Clock::install(nullptr);
    }
};

TOVRA_TEST(AdminInfoPageTest)
TOVRA_TEST(AdminOccupancyClearPageTest)
TOVRA_TEST(AdminReminderDiagPageTest)
#include "admin_status_pages_test.moc"

/*
 * Drives the overdue monitor through whole checks: the scripted server reports runs, the monitor
 * picks a stage for each and hands the reminders to a fake screen, and a closed reminder rests for
 * ten minutes. The tests watch the result in two places, the screen's list of shown reminders and
 * the monitor's diagnostics. Time comes from a clock the tests move by hand, while the period and
 * the queue's steps are real but cut short. Clock, screen, timing and snooze store are shared by
 * the process, so init sets them up and cleanup restores them.
 */
#include "core/base/clock.h"
#include "core/net/requests_in_flight.h"
#include "core/production/overdue_snooze_store.h"
#include "core/production/production_overdue_monitor.h"
#include "core/production/production_reminder_refresh.h"
#include "fake_reminder_screen.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/scoped_time_zone.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <memory>

namespace {

const QString kCookie = QStringLiteral("PHPSESSID=abc");
const QString kUser = QStringLiteral("E001");

// A clock the test moves.
class MovableClock : public Clock {
public:
    // Changed directly through the fixture's pointer; time stands still until a test does so.
    TimePoint at;
    TimePoint now() const override { return at; }
};

// The text should end in Z: without an offset, Qt reads an ISO time as local time, and the result
// would depend on the zone in force.
Clock::TimePoint utc(const char* iso)
{
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return Clock::TimePoint(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// Builds one entry as the server sends it. An empty stage and an empty expected end both mean that
// nothing is known, so a run made with those defaults has no reason for a reminder. The control
// number follows the id: 42 gives "C-42", which the view button test relies on.
Json run(long long id, const char* stage, std::vector<const char*> reached = {}, const char* expectedEnd = "")
{
    // Starts as an array because a default Json is null; a run without reached stages must send []
    // instead.
    Json reachedList = Json::array();
    for (const char* text : reached) {
        reachedList.push_back(text);
    }
    return Json{{"run_id", id},
                {"machine_no", "LATHE_03"},
                {"control_no", "C-" + std::to_string(id)},
                {"drawing_no", "D-1"},
                {"stage_no", 1},
                {"expected_end_at", expectedEnd},
                {"reminder_stage", stage},
                {"minutes_after_expected", 12},
                {"reached_stages", reachedList}};
}

// overdue_count is left out altogether when no value is given, which the monitor treats
// differently from a count it was sent.
FakeServer::Response reply(const std::vector<Json>& runs, std::optional<long long> overdueCount = std::nullopt)
{
    Json body{{"success", true}, {"runs", runs}};
    if (overdueCount) {
        body["overdue_count"] = *overdueCount;
    }
    return FakeServer::Response::json(QByteArray::fromStdString(body.dump()));
}

// Keeps the order of the reminder, so a comparison also checks in which order the runs are listed.
QList<long long> runIds(const FakeReminderScreen::Shown& shown)
{
    QList<long long> ids;
    for (const ProductionOverdueRun& run : shown.runs) {
        ids << run.runId;
    }
    return ids;
}

} // namespace

class ProductionOverdueRemindersTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ServerScene> _scene;
    std::unique_ptr<ScopedTimeZone> _zone;
    // Not owned: Clock has the object once it is installed, and the pointer is good until cleanup
    // installs another.
    MovableClock* _clock = nullptr;
    // Points at the installed fake, so it must not be used after cleanup has removed the screen.
    FakeReminderScreen* _screen = nullptr;
    QObject* _owner = nullptr;
    // Gets one entry for each use of a reminder's view button; an entry without a value means that
    // production was opened for no particular run.
    QList<std::optional<ProductionOverdueRun>> _opened;

    // The callback captures the fixture, and _owner is the parent, so cleanup destroys the monitor
    // before anything the callback uses.
    ProductionOverdueMonitor* _monitor(const QString& userKey = kUser)
    {
        return new ProductionOverdueMonitor(
            QStringLiteral("vi"), [this](std::optional<ProductionOverdueRun> run) { _opened << run; }, kCookie, userKey,
            _owner);
    }

    // Starts a monitor and lets its first check end.
    ProductionOverdueMonitor* _started(const QString& userKey = kUser)
    {
        ProductionOverdueMonitor* monitor = _monitor(userKey);
        monitor->start();
        _settle(monitor);
        return monitor;
    }

    // Waits while events are processed. On a time-out QTRY_VERIFY records the failure and returns
    // from this helper alone, so the caller still goes on.
    static void _settle(ProductionOverdueMonitor* monitor) { QTRY_VERIFY(!monitor->diagnostics().tickInFlight); }

    void _answer(const FakeServer::Response& response) { _scene->server.on("GET", kProductionApiPath, response); }

    // The timing is static and applies to monitors in general, so a test that wants other values
    // sets them before it makes its monitor.
    static void _timing(std::chrono::milliseconds period, std::chrono::milliseconds showStep,
                        std::chrono::milliseconds retryStep)
    {
        ProductionOverdueMonitor::setTimingForTests({period, showStep, retryStep});
    }

private slots:
    void init()
    {
        // A fixed zone keeps the results the same on any PC; the test of the snooze texts changes
        // it for itself.
        _zone = std::make_unique<ScopedTimeZone>("UTC");
        _scene = std::make_unique<ServerScene>();
        // Answers requests for texts with a valid but empty set, so they cannot fail for want of a
        // reply.
        _scene->server.on("POST", QStringLiteral("/api/language_api.php"),
                          FakeServer::Response::json(R"({"status":"ok","translations":{}})"));
        auto clock = std::make_unique<MovableClock>();
        // 08:00 UTC is 16:00 in Taiwan, the hour the snooze texts show.
        clock->at = utc("2026-03-01T08:00:00Z");
        _clock = clock.get();
        Clock::install(std::move(clock));
        _screen = &FakeReminderScreen::install();
        // The long period keeps the periodic check out of the tests, which call _tick themselves
        // when they want one. The steps of one millisecond let the queue move on almost at once.
        _timing(std::chrono::hours(1), std::chrono::milliseconds(1), std::chrono::milliseconds(1));
        // Snoozes outlive a monitor, so one left by an earlier test could keep run 42 resting and
        // hide the reminder expected here.
        OverdueSnoozeStore::clearUser({});
        _owner = new QObject();
        _opened.clear();
    }

    void cleanup()
    {
        // The monitors go first, so that nothing still uses the server, the screen or the clock
        // when these are removed. Requests under way settle while the scene still exists, and the
        // time zone is put back last.
        delete _owner;
        ServerScene::settleRequests();
        _scene.reset();
        OverdueSnoozeStore::clearUser({});
        OverdueReminderScreen::install(nullptr);
        Clock::install(nullptr);
        ProductionOverdueMonitor::setTimingForTests(ProductionOverdueMonitor::kTiming);
        _zone.reset();
    }

    void startChecksAtOnceThenEveryPeriod()
    {
        _answer(reply({}));
        // Replaces the hour set in init, so that the second request arrives within the wait below.
        _timing(std::chrono::milliseconds(100), std::chrono::milliseconds(1), std::chrono::milliseconds(1));
        ProductionOverdueMonitor* monitor = _monitor();
        monitor->start();
        // Read straight after start, before events are processed: the first check begins inside
        // the call and not at the first period.
        QCOMPARE(monitor->diagnostics().lastCheckReason, QStringLiteral("start"));
        QTRY_VERIFY(_scene->server.requestsTo(kProductionApiPath).size() >= 2);
        QTRY_COMPARE(monitor->diagnostics().skipReason, QStringLiteral("no_overdue_from_api event=periodic"));

        const FakeServer::Request first = _scene->server.requestsTo(kProductionApiPath).first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.queryValue(QStringLiteral("action")), QStringLiteral("overdue_active"));
        QCOMPARE(first.queryValue(QStringLiteral("lang")), QStringLiteral("vi"));
        QCOMPARE(first.header("Cookie"), kCookie.toUtf8());
        const ProductionOverdueDiagSnapshot diag = monitor->diagnostics();
        QCOMPARE(diag.apiOk, std::optional<bool>(true));
        // Still 60 although the period was cut to 100 milliseconds, so this value does not follow
        // the test timing.
        QCOMPARE(diag.periodSeconds, 60LL);
        QCOMPARE(diag.snoozeDetails, QStringLiteral("-"));
        QVERIFY(_screen->shown.isEmpty());
    }

    // A check that gets no answer must still end. The time limit is cut so that this takes less
    // than the five seconds allowed, and tickInFlight must be false afterwards, because a check
    // that stayed open would leave the monitor busy.
    void aSilentServerEndsTheCheckWithAnApiError()
    {
        ScopedTimeLimitCut divisor("GET", kProductionApiPath);
        ScopedTimeLimitCut::silence(_scene->server, "GET", kProductionApiPath);
        ProductionOverdueMonitor* monitor = _monitor();
        monitor->start();
        QTRY_COMPARE_WITH_TIMEOUT(monitor->diagnostics().skipReason, QStringLiteral("api_error"), 5000);
        const ProductionOverdueDiagSnapshot diag = monitor->diagnostics();
        QCOMPARE(diag.apiOk, std::optional<bool>(false));
        QCOMPARE(diag.apiError, QStringLiteral("prod_save_failed"));
        QVERIFY(!diag.tickInFlight);
        QVERIFY(_screen->shown.isEmpty());
    }

    // The stage is the most severe of the reported one and those already reached, in the order
    // due, delay10, overdue20. When neither names a known stage, the expected end decides. It is
    // read as Taiwan time, eight hours ahead of UTC, so "2026-03-01 08:00" is midnight UTC: one
    // second earlier gives nothing, and the exact moment gives "due".
    void remindsWithTheMostSevereStage_data()
    {
        QTest::addColumn<QByteArray>("runJson");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QString>("stage"); // empty: no reminder
        QTest::newRow("reached delay10 beats due") << QByteArray::fromStdString(run(42, "due", {"delay10"}).dump())
                                                   << QByteArray("2026-03-01T08:00:00Z") << "delay10";
        QTest::newRow("overdue20 among the reached")
            << QByteArray::fromStdString(run(42, "delay10", {"due", "overdue20"}).dump())
            << QByteArray("2026-03-01T08:00:00Z") << "overdue20";
        QTest::newRow("expected end not reached")
            << QByteArray::fromStdString(run(42, "", {}, "2026-03-01 08:00").dump())
            << QByteArray("2026-02-28T23:59:59Z") << "";
        QTest::newRow("expected end reached in Taiwan")
            << QByteArray::fromStdString(run(42, "", {}, "2026-03-01 08:00").dump())
            << QByteArray("2026-03-01T00:00:00Z") << "due";
        QTest::newRow("unknown stage, no end")
            << QByteArray::fromStdString(run(42, "late").dump()) << QByteArray("2026-03-01T08:00:00Z") << "";
        // Even the most severe stage is ignored when the id is 0.
        QTest::newRow("run id 0 never reminds")
            << QByteArray::fromStdString(run(0, "overdue20").dump()) << QByteArray("2026-03-01T08:00:00Z") << "";
    }

    void remindsWithTheMostSevereStage()
    {
        QFETCH(QByteArray, runJson);
        QFETCH(QByteArray, now);
        QFETCH(QString, stage);
        // Clock and answer have to be in place before the monitor starts, since its first check
        // uses both at once.
        _clock->at = utc(now.constData());
        _answer(reply({*parseJson(runJson)}));
        ProductionOverdueMonitor* monitor = _started();
        if (stage.isEmpty()) {
            QVERIFY(_screen->shown.isEmpty());
            // Runs that were sent but have no stage are reported in the same words as an empty
            // reply.
            QCOMPARE(monitor->diagnostics().skipReason, QStringLiteral("no_overdue_from_api event=start"));
        } else {
            QCOMPARE(_screen->shown.size(), 1);
            QCOMPARE(_screen->shown.first().stages, QStringList{stage});
            QCOMPARE(monitor->diagnostics().skipReason, QString());
        }
    }

    // Entries are merged by run id and the first one wins, even against a more severe stage: run
    // 42 comes as due and then as overdue20, and is shown once as due. The order of the reply is
    // kept, so the list reads 42, 7.
    void twoEntriesOfOneRunGiveOneEvent()
    {
        _answer(reply({run(42, "due"), run(42, "overdue20"), run(7, "delay10")}));
        _started();
        QCOMPARE(_screen->shown.size(), 1);
        QCOMPARE(runIds(_screen->shown.first()), (QList<long long>{42, 7}));
        QCOMPARE(_screen->shown.first().stages, (QStringList{QStringLiteral("due"), QStringLiteral("delay10")}));
    }

    // A count above 0 from the server is taken as it is. With 0 or nothing, the runs that have a
    // stage are counted, and if there are none, all runs of the reply. The last row sends no count
    // and no staged run, which leaves run 90 and gives 1.
    void overdueCountIsTheServersElseTheStagedRuns_data()
    {
        QTest::addColumn<int>("stagedRuns");
        QTest::addColumn<qlonglong>("serverCount"); // -1: not sent
        QTest::addColumn<qlonglong>("count");
        QTest::newRow("server says 0 of three") << 3 << 0LL << 3LL;
        QTest::newRow("server count above 0 wins") << 3 << 5LL << 5LL;
        QTest::newRow("nothing staged, server 4") << 0 << 4LL << 4LL;
        QTest::newRow("nothing sent: the reply's runs") << 0 << -1LL << 1LL;
    }

    void overdueCountIsTheServersElseTheStagedRuns()
    {
        QFETCH(int, stagedRuns);
        QFETCH(qlonglong, serverCount);
        QFETCH(qlonglong, count);
        // Run 90 has no stage and is in every reply, so the count of staged runs and the count of
        // all runs differ: with three staged runs the reply holds four, and 3 is expected.
        std::vector<Json> runs{run(90, "")};
        for (int i = 1; i <= stagedRuns; ++i) {
            runs.push_back(run(i, "due"));
        }
        // The table's -1 becomes a missing overdue_count; 0 is sent as a real value.
        _answer(reply(runs, serverCount < 0 ? std::nullopt : std::optional<long long>(serverCount)));
        ProductionOverdueMonitor* monitor = _started();
        QCOMPARE(monitor->diagnostics().overdueCount, count);
    }

    // The fake screen closes the reminder at once, which starts a rest of ten minutes. The test
    // follows it through a periodic check that skips the run, a change signal that ends the rest
    // early, and the exact end of the second rest.
    void aClosedReminderRestsUntilTheChangeSignalNamesItsRun()
    {
        _answer(reply({run(42, "due")}));
        ProductionOverdueMonitor* monitor = _started();
        QCOMPARE(_screen->shown.size(), 1);
        // On Taiwan's clock, whatever zone the PC is set to.
        QCOMPARE(readInEachPcZone([monitor] { return monitor->diagnostics().snoozeDetails; }),
                 inEachPcZone("run#42 next=2026-03-01T16:10:00.000 remain=600s shown=2026-03-01T16:00:00.000"));
        QCOMPARE(monitor->diagnostics().lastShownRunId, std::optional<long long>(42));

        // 600 seconds less 100.5 leaves 499.5, which is reported as 499: the half second is cut
        // off, not rounded up.
        _clock->at += std::chrono::milliseconds(100'500);
        awaitTask(monitor->_tick(QStringLiteral("periodic")));
        QCOMPARE(monitor->diagnostics().skipReason, QStringLiteral("cooling_down event=periodic run#42 remain=499s"));
        // A resting run is still overdue, so it stays in the count while its reminder is held
        // back.
        QCOMPARE(monitor->diagnostics().overdueCount, 1LL);
        QCOMPARE(_screen->shown.size(), 1);

        // The signal starts a check of its own and lifts the rest of the run it names, though most
        // of the ten minutes are left. The new reminder starts a new rest from the present clock
        // time.
        ProductionReminderRefresh::notify(42);
        QTRY_COMPARE(_screen->shown.size(), 2);
        QCOMPARE(monitor->diagnostics().lastCheckReason, QStringLiteral("reminder_refresh"));
        QCOMPARE(runIds(_screen->shown.last()), QList<long long>{42});

        // Still resting at the end of its ten minutes, reminded again after them.
        _clock->at += std::chrono::seconds(600);
        awaitTask(monitor->_tick(QStringLiteral("periodic")));
        QCOMPARE(_screen->shown.size(), 2);
        // The end of the rest still belongs to it: at exactly 600 seconds the run is skipped, and
        // one millisecond later it is due again.
        _clock->at += std::chrono::milliseconds(1);
        awaitTask(monitor->_tick(QStringLiteral("periodic")));
        QCOMPARE(_screen->shown.size(), 3);
    }

    void aHiddenApplicationChecksNothing()
    {
        _answer(reply({run(42, "due")}));
        ProductionOverdueMonitor* monitor = _started();
        _screen->setLifecycle(QStringLiteral("hidden"));
        // Counted after the first check, so the comparison at the end shows that the hidden check
        // sent nothing.
        const qsizetype requests = _scene->server.requestsTo(kProductionApiPath).size();
        awaitTask(monitor->_tick(QStringLiteral("periodic")));
        const ProductionOverdueDiagSnapshot diag = monitor->diagnostics();
        QCOMPARE(diag.skipReason, QStringLiteral("background_blocked"));
        QVERIFY(diag.paused);
        QCOMPARE(diag.lifecycle, QStringLiteral("hidden"));
        QCOMPARE(diag.lastEvent, QStringLiteral("lifecycle_hidden"));
        QCOMPARE(_scene->server.requestsTo(kProductionApiPath).size(), requests);
    }

    // With no navigator there is nowhere to show a reminder. It must stay in the queue and not be
    // lost, and the retry after 30 milliseconds shows it once the navigator is open, without
    // asking the server again, as the next period is an hour away.
    void withoutANavigatorRemindersWaitAndTheRetryShowsThem()
    {
        _screen->navigatorOpen = false;
        _timing(std::chrono::hours(1), std::chrono::milliseconds(1), std::chrono::milliseconds(30));
        _answer(reply({run(42, "overdue20")}));
        ProductionOverdueMonitor* monitor = _monitor();
        monitor->start();
        QTRY_COMPARE(monitor->diagnostics().skipReason, QStringLiteral("dialog_context_unavailable_pending"));
        QCOMPARE(monitor->diagnostics().pendingCount, 1LL);
        QVERIFY(_screen->shown.isEmpty());

        _screen->navigatorOpen = true;
        QTRY_COMPARE(_screen->shown.size(), 1);
        QTRY_COMPARE(monitor->diagnostics().pendingCount, 0LL);
        // The reason for waiting has to go as well, or the diagnostics would still report a delay
        // that is over.
        QCOMPARE(monitor->diagnostics().skipReason, QString());
        QCOMPARE(runIds(_screen->shown.first()), QList<long long>{42});
    }

    void returningToTheForegroundFlushesBeforeItChecks()
    {
        _screen->navigatorOpen = false;
        // The retry waits long enough to leave the queue to the return to the foreground.
        _timing(std::chrono::hours(1), std::chrono::milliseconds(1), std::chrono::seconds(30));
        _answer(reply({run(42, "due")}));
        ProductionOverdueMonitor* monitor = _monitor();
        monitor->start();
        QTRY_COMPARE(monitor->diagnostics().pendingCount, 1LL);
        _screen->setLifecycle(QStringLiteral("hidden"));
        const qsizetype requests = _scene->server.requestsTo(kProductionApiPath).size();

        _screen->navigatorOpen = true;
        // Held open so that the check which follows the flush meets the dialog. If it closed at
        // once, the two steps could not be told apart.
        _screen->holdDialogs = true;
        _screen->setLifecycle(QStringLiteral("resumed"));
        // Read without processing events in between, so the queued reminder is shown and the check
        // is turned away within the change of lifecycle itself. The reason dialog_open proves the
        // order: a check made before the flush would have found no dialog.
        ProductionOverdueDiagSnapshot diag = monitor->diagnostics();
        QCOMPARE(diag.lastCheckReason, QStringLiteral("lifecycle_resumed"));
        QCOMPARE(diag.skipReason, QStringLiteral("dialog_open"));
        QVERIFY(diag.dialogOpen);
        QCOMPARE(_screen->shown.size(), 1);
        QCOMPARE(_scene->server.requestsTo(kProductionApiPath).size(), requests);

        // The reminder leaves the queue after its dialog has been closed.
        _screen->closeDialog();
        QTRY_COMPARE(monitor->diagnostics().pendingCount, 0LL);
        QVERIFY(!monitor->diagnostics().dialogOpen);
    }

    void twoFlushesShowTheQueueOnce()
    {
        _screen->navigatorOpen = false;
        // Steps of 20 milliseconds leave both flushes waiting when the navigator opens; the retry
        // after 30 seconds is too late to take part.
        _timing(std::chrono::hours(1), std::chrono::milliseconds(20), std::chrono::seconds(30));
        _answer(reply({run(42, "due")}));
        ProductionOverdueMonitor* monitor = _monitor();
        monitor->start();
        QTRY_COMPARE(monitor->diagnostics().pendingCount, 1LL);

        // Two returns to the foreground start two flushes that both wait for a place.
        _screen->holdDialogs = true;
        _screen->setLifecycle(QStringLiteral("resumed"));
        _screen->setLifecycle(QStringLiteral("resumed"));
        _screen->navigatorOpen = true;
        QTRY_COMPARE(_screen->openDialogs, 1);
        // Room for about ten steps, enough for the second flush to look again while the first
        // dialog is open.
        QTest::qWait(200); // no second dialog opens
        QCOMPARE(_screen->shown.size(), 1);
        _screen->closeDialog();
        QTRY_COMPARE(monitor->diagnostics().pendingCount, 0LL);
        // The second flush may have waited for the dialog to close; by then the queue must be
        // empty for it.
        QTest::qWait(200); // nor after the first closes
        QCOMPARE(_screen->shown.size(), 1);
    }

    // The run is passed on only if the reminder lists exactly one. With two there is no single run
    // to open, so production is opened without one.
    void theViewButtonOpensProductionForOneRunOnly_data()
    {
        QTest::addColumn<QList<long long>>("ids");
        QTest::addColumn<bool>("withRun");
        QTest::newRow("one run") << QList<long long>{42} << true;
        QTest::newRow("two runs") << QList<long long>{42, 43} << false;
    }

    void theViewButtonOpensProductionForOneRunOnly()
    {
        QFETCH(QList<long long>, ids);
        QFETCH(bool, withRun);
        std::vector<Json> runs;
        for (long long id : ids) {
            runs.push_back(run(id, "due"));
        }
        _answer(reply(runs));
        _started();
        QCOMPARE(_screen->shown.size(), 1);
        // The button's callback is kept with the recorded reminder and can be used after the
        // dialog has closed.
        _screen->shown.first().onOpenProduction();
        QCOMPARE(_opened.size(), 1);
        QCOMPARE(_opened.first().has_value(), withRun);
        if (withRun) {
            QCOMPARE(_opened.first()->controlNo, QStringLiteral("C-42"));
        }
    }

    // The reply is held back until the user has signed out, so the check resumes in a monitor that
    // is no longer started. It must then neither show a reminder nor store a snooze, which would
    // outlive the sign-out.
    void signingOutDuringACheckRemindsNobody()
    {
        FakeServer::Response late = reply({run(42, "due")});
        late.held = true;
        _answer(late);
        QPointer<ProductionOverdueMonitor> monitor = _monitor();
        monitor->start();
        // Makes sure the request has reached the server before the sign-out; otherwise the test
        // would not cover a check under way.
        QTRY_COMPARE(_scene->server.heldCount(), 1);
        awaitTask(monitor->stopAndClearUserSnooze());
        _scene->server.releaseHeld();
        // The late reply has to be dealt with first, or the checks below would pass simply because
        // nothing had happened yet.
        QTRY_COMPARE(requestsInFlight(), 0);
        QTRY_COMPARE(monitor->diagnostics().skipReason, QStringLiteral("monitor_not_started"));
        QVERIFY(_screen->shown.isEmpty());
        QVERIFY(OverdueSnoozeStore::entriesForUser(kUser).isEmpty());

        // The same when the signed-out monitor is gone before the reply.
        ProductionOverdueMonitor* second = _monitor();
        second->start();
        QTRY_COMPARE(_scene->server.heldCount(), 1);
        awaitTask(second->stopAndClearUserSnooze());
        // A deleted QObject leaves its parent's list of children, so cleanup does not delete it
        // again. The reply that follows must not touch the monitor.
        delete second;
        _scene->server.releaseHeld();
        QTRY_COMPARE(requestsInFlight(), 0);
        QVERIFY(_screen->shown.isEmpty());
        QVERIFY(OverdueSnoozeStore::entriesForUser(kUser).isEmpty());
    }

    void snoozesOutliveARestartButNotASignOut()
    {
        _answer(reply({run(42, "due")}));
        ProductionOverdueMonitor* first = _started();
        QCOMPARE(_screen->shown.size(), 1);

        // The gate closed and opened again: the run still rests.
        first->stopKeepingSnooze();
        ProductionOverdueMonitor* second = _started();
        QCOMPARE(second->diagnostics().skipReason, QStringLiteral("cooling_down event=start run#42 remain=600s"));
        QCOMPARE(_screen->shown.size(), 1);

        // Signed out and in again as the same user: reminded at the first check.
        awaitTask(second->stopAndClearUserSnooze());
        QCOMPARE(second->diagnostics().snoozeDetails, QStringLiteral("-"));
        _started();
        QCOMPARE(_screen->shown.size(), 2);
    }
};

// Registers the class; the .moc include below supplies its slots.
TOVRA_TEST(ProductionOverdueRemindersTest)

#include "production_overdue_reminders_test.moc"

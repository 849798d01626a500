/*
 * Drives the war-room client over HTTP against a server started inside the test process and
 * compares the boards and machine details it returns with the seeded data. Each test body starts a
 * server of its own, so a fault, a forced close or an edited run in one test cannot show in
 * another. The server has to be up before the sign-in, whose cookie then goes into the client.
 * Tests that need known data or a known time reach into the server beside the client: they read or
 * edit its state under its mutex and hold its clock at a chosen second. Refusals are checked by
 * message key, not by displayed text.
 */
#include "core/auth/sign_in_requests.h"
#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/net/http_client.h"
#include "core/net/query_encoding.h"
#include "core/net/server_config.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"
#include "core/war_room/war_room_status.h"
#include "dev_server.h"
#include "local_time.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/seed_times.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <map>
#include <optional>
#include <set>

namespace {

// Turns the outcome of a client call into a string that QCOMPARE can judge: the key of the
// refusal, or an empty string when the call succeeded. The reply itself is dropped, so dashboard
// and detail calls both fit. An exception of another type is not caught here and reaches the test.
template <typename T>
QString warRoomFailureKey(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const WarRoomApiException& error) {
        return error.messageKey;
    }
    // Reached only when nothing was thrown, which is why refusalsNameTheirKey compares an allowed
    // call with an empty QString.
    return {};
}

} // namespace

// The war-room client against the stand-in's seeded machines.
class WarRoomRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void everyMachineNamedInEveryLanguage_data()
    {
        // The second column is the word looked for in a name whose Chinese counterpart contains 舊.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("oldMark");
        QTest::newRow("zh-TW") << QStringLiteral("zh-TW") << QStringLiteral("舊");
        QTest::newRow("id") << QStringLiteral("id") << QStringLiteral("lama");
        QTest::newRow("vi") << QStringLiteral("vi") << QStringLiteral("cũ");
    }
    // Each machine has a name of its own in the language, and one the Chinese marks old is marked
    // old there too (a name left in Chinese keeps its 舊).
    void everyMachineNamedInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, oldMark);
        devserver::DevServer server;
        // The port in the address is the one start() returns, so no fixed port has to be free on
        // the machine running the test.
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const QString cookie = standInCookie("A001", "admin123");
        // Chinese names by machine code, read in full first because the loop below looks up each
        // machine's counterpart. In the zh-TW row both passes ask for the same language.
        std::map<QString, QString> chinese;
        for (const WarRoomMachine& machine :
             awaitTask(WarRoomApi(cookie, QStringLiteral("zh-TW")).dashboard()).machines) {
            chinese[machine.code] = machine.name;
        }
        std::set<QString> names;
        for (const WarRoomMachine& machine : awaitTask(WarRoomApi(cookie, language).dashboard()).machines) {
            // A name equal to the code counts as missing, so falling back to the code as a title
            // fails here.
            QVERIFY2(!machine.name.isEmpty() && machine.name != machine.code, qPrintable(machine.code));
            // insert().second is false when the name is already in the set, so two machines
            // sharing a name fail at the second one.
            QVERIFY2(names.insert(machine.name).second, qPrintable(machine.name));
            // A code absent from the Chinese board gets an empty string from operator[], which
            // holds no mark, so nothing is demanded of that machine.
            if (chinese[machine.code].contains(QStringLiteral("舊"))) {
                // Case is ignored so that a name beginning with "Lama" satisfies the mark "lama".
                QVERIFY2(machine.name.contains(oldMark, Qt::CaseInsensitive)
                             || machine.name.contains(QStringLiteral("舊")),
                         qPrintable(machine.name));
            }
        }
    }

    // The board follows the catalogue, the runs and the faults: every group and department shows.
    void seedsHoldEveryStateAndDepartment()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const WarRoomApi api = signedInApi<WarRoomApi>("A001", "admin123");
        const WarRoomDashboard dashboard = awaitTask(api.dashboard());
        std::size_t catalogued = 0;
        {
            // The count is read under the state's mutex, and the inner block releases it before
            // the next request goes out, so a request never waits on a lock held by this test.
            std::lock_guard lock(server.state().mutex);
            catalogued = server.state().adminMachines.size();
        }
        // Equal sizes mean that the board neither leaves out a catalogued machine nor lists one
        // too many.
        QCOMPARE(dashboard.machines.size(), catalogued);
        std::set<QString> kinds;
        std::set<WarRoomStatus> statuses;
        std::map<QString, WarRoomMachine> byCode;
        for (const WarRoomMachine& machine : dashboard.machines) {
            kinds.insert(machine.kind);
            statuses.insert(warRoomStatusOf(machine.statusGroup));
            byCode[machine.code] = machine;
        }
        // Exactly seven distinct statuses: the groups checked machine by machine below are fault,
        // production, abnormal, awaiting_resume, setup, idle and disabled. Dropping the last
        // seeded machine of one group would make this six.
        QCOMPARE(statuses.size(), std::size_t(7));
        // The empty string stands in the set when at least one machine has no kind, so both sorts
        // of machine must be present.
        QVERIFY(kinds.count(QStringLiteral("drill")) && kinds.count(QString()));
        // Every machine the server knows comes with its name: a card is titled by no code.
        for (const WarRoomMachine& machine : dashboard.machines) {
            QVERIFY2(machine.code.isEmpty() || !machine.name.isEmpty(), qPrintable(machine.code));
        }
        QVERIFY(dashboard.summary.production > 0 && dashboard.summary.awaitingResume > 0 && dashboard.summary.idle > 0);
        // Only the shape is checked, digits and separators from start to end, because this
        // server's clock is not held and the value changes from run to run.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(dashboard.serverTime)
                    .hasMatch());

        // Each machine as the other modules hold it.
        const WarRoomMachine& faulted = byCode.at(QStringLiteral("LATHE_01"));
        QCOMPARE(faulted.statusGroup, QStringLiteral("fault"));
        QVERIFY(faulted.maintenanceStatus.has_value());
        QCOMPARE(byCode.at(QStringLiteral("LATHE_03")).statusGroup, QStringLiteral("production"));
        QCOMPARE(byCode.at(QStringLiteral("LATHE_03")).controlNo, QStringLiteral("JC20261105-031"));
        QCOMPARE(byCode.at(QStringLiteral("LATHE_07")).statusGroup, QStringLiteral("abnormal"));
        QCOMPARE(byCode.at(QStringLiteral("LATHE_07")).abnormalReasonLabelKey,
                 QStringLiteral("prod_abnormal_reason_tool_break"));
        QCOMPARE(byCode.at(QStringLiteral("LATHE_02")).statusGroup, QStringLiteral("awaiting_resume"));
        QCOMPARE(byCode.at(QStringLiteral("MILL_02")).statusGroup, QStringLiteral("setup"));
        QCOMPARE(byCode.at(QStringLiteral("MILL_03")).statusGroup, QStringLiteral("fault"));
        // A machine in fault still carries the number of the order it was working on.
        QCOMPARE(byCode.at(QStringLiteral("MILL_03")).controlNo, QStringLiteral("JC20261105-034"));
        QCOMPARE(byCode.at(QStringLiteral("MILL_05")).statusGroup, QStringLiteral("idle"));
        QCOMPARE(byCode.at(QStringLiteral("SAW_01")).statusGroup, QStringLiteral("disabled"));

        const WarRoomMachineDetail lathe = awaitTask(api.detail(QStringLiteral("LATHE_07")));
        QCOMPARE(warRoomAsInt(lathe.stageNo), 1LL);
        // The size is checked first because QCOMPARE leaves the function on failure, so the
        // indexing below never runs past the list. The open entry must come before the ended one.
        QCOMPARE(lathe.recentAbnormals.size(), std::size_t(2));
        QVERIFY(lathe.recentAbnormals[0].isOpen && !lathe.recentAbnormals[1].isOpen);
        QVERIFY(awaitTask(api.detail(QStringLiteral("MILL_08"))).recentFaults.empty());
        // The two faults that paused its setup run.
        QCOMPARE(awaitTask(api.detail(QStringLiteral("LATHE_02"))).recentFaults.size(), std::size_t(2));
    }

    // A fault reported on a free machine turns its card; clearing it frees the machine again.
    void aFaultReportedElsewhereShowsOnTheBoard()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const QString cookie = standInCookie("A001", "admin123");
        const WarRoomApi api(cookie, QStringLiteral("zh-TW"));
        const MachineFaultApi faults(cookie, QStringLiteral("zh-TW"));
        // Establishes the starting state: without it, the idle status at the end could not be told
        // from one that never changed.
        QCOMPARE(awaitTask(api.detail(QStringLiteral("MILL_05"))).statusGroup, QStringLiteral("idle"));
        awaitTask(faults.start(QString(), 0, QStringLiteral("MILL_05"), QString(), 0, QStringLiteral("idle")));
        const WarRoomMachineDetail faulted = awaitTask(api.detail(QStringLiteral("MILL_05")));
        QCOMPARE(faulted.statusGroup, QStringLiteral("fault"));
        // One entry, the fault just started, so this also relies on the seeds giving MILL_05 no
        // recent fault of its own.
        QCOMPARE(faulted.recentFaults.size(), std::size_t(1));
        awaitTask(faults.clear(QStringLiteral("MILL_05")));
        QCOMPARE(awaitTask(api.detail(QStringLiteral("MILL_05"))).statusGroup, QStringLiteral("idle"));
    }

    // Today's abnormal figures are the pauses that stood today, up to now: one begun before
    // midnight counts with its share since midnight, while open or ended today; one of
    // yesterday does not. Held at clock times across Taipei's day, with these pauses on one run:
    // A open since two hours ago; B from three hours ago to one hour ago; E from an hour before
    // midnight to halfway between midnight and now; C from 19:00 to 20:00 yesterday.
    void todaysAbnormalFiguresCountTheirShareSinceMidnight_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<long long>("count");
        QTest::addColumn<long long>("seconds");
        // Five past midnight leaves 300 seconds of today. A began at 22:05 and is cut to 300; E
        // ended at 00:02:30 and gives 150; B ran from 21:05 to 23:05 and gives nothing. The sum is
        // 450. The LL suffix keeps the value in the column's type, long long.
        QTest::newRow("00:05") << 0 << 5 << 2LL << 300LL + 150;          // A and E since midnight
        QTest::newRow("00:30") << 0 << 30 << 2LL << 1800LL + 900;        // B ended before midnight
        // Overlapping pauses are added, not merged. A covers 02:00 to 04:00, B 01:00 to 03:00 and
        // E 00:00 to 02:00 of today, so the total is 21600 seconds although only 14400 have passed
        // since midnight.
        QTest::newRow("04:00") << 4 << 0 << 3LL << 7200LL + 7200 + 7200; // B today whole
        QTest::newRow("12:00") << 12 << 0 << 3LL << 7200LL + 7200 + 21600;
        QTest::newRow("23:55") << 23 << 55 << 3LL << 7200LL + 7200 + 43050;
    }
    void todaysAbnormalFiguresCountTheirShareSinceMidnight()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(long long, count);
        QFETCH(long long, seconds);
        const long long at = taipeiTodayAt(hour, minute);
        // Steps back from the held second to the start of the same day, for instance 300 seconds
        // at 00:05. E and C are placed relative to this.
        const long long midnight = at - (hour * 3600LL + minute * 60LL);
        StandIn standIn(at);
        // With the clock held, the open pause has the same length when the board is asked as when
        // it was written; a single second passing would break the exact comparison of seconds.
        standIn.server.holdClock(at);
        {
            std::lock_guard lock(standIn.server.state().mutex);
            // Points into the server's own state at the first active run found, so the pauses
            // written through it are those the board reads. It is used only while the lock is
            // held.
            Json* held = nullptr;
            for (auto& [controlNo, work] : standIn.server.state().machineWork.items()) {
                for (Json& stage : work["production"]["stages"]) {
                    for (Json& run : stage["completed_runs"]) {
                        // Seeded pauses are removed from completed runs, and from active ones
                        // below, so that nothing but the four written here can enter the figures.
                        run.erase("abnormal_pauses");
                    }
                    // A stage without a run in progress may hold a null here, and only an object
                    // can have a key erased or take the pauses.
                    if (stage["active_run"].is_object()) {
                        stage["active_run"].erase("abnormal_pauses");
                        held = held ? held : &stage["active_run"];
                    }
                }
            }
            QVERIFY(held);
            // Builds one pause record from two times in seconds; a negative end means still open,
            // with a null resumed_at and zero lengths. The stored lengths are whole ones: at
            // 04:00, E holds 10800 seconds while only 7200 belong to today, so adding up stored
            // lengths would not give the expected figure.
            const auto pause = [](long long id, long long from, long long to) {
                const bool open = to < 0;
                return Json{{"abnormal_id", id},
                            {"reason_code", "tool_break"},
                            {"paused_at", devserver::localTimeAt(from)},
                            {"resumed_at", open ? Json() : Json(devserver::localTimeAt(to))},
                            {"is_open", open},
                            {"status", open ? "paused" : "resumed"},
                            {"wall_pause_seconds", open ? 0 : to - from},
                            {"effective_pause_seconds", open ? 0 : to - from}};
            };
            (*held)["abnormal_pauses"] = Json::array({pause(9901, at - 7200, -1), pause(9902, at - 10800, at - 3600),
                                                      pause(9903, midnight - 3600, midnight + (at - midnight) / 2),
                                                      pause(9904, midnight - 5 * 3600, midnight - 4 * 3600)});
        }
        const QString cookie = standInCookie("A001", "admin123");
        const WarRoomDashboard board = awaitTask(WarRoomApi(cookie, QStringLiteral("zh-TW")).dashboard());
        QCOMPARE(board.todayAbnormalCount, count);
        QCOMPARE(board.todayAbnormalSeconds, seconds);
    }

    // A machine back under its order's work after the undo of a close by force: its clock stands
    // where it stood at the close, and its detail lists the hour between, so that its time and
    // that hour make the time since its work began. A run of each kind, and the flagged record
    // MILL_12 holds for -005, which keeps no pauses of its own.
    void aMachineBackFromAClosedOrderListsTheTimeItStoodClosed_data()
    {
        // An empty machine column accepts whichever machine the board shows under the order.
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("machine");
        QTest::newRow("a flagged record") << QStringLiteral("JC20261103-005") << QStringLiteral("MILL_12");
        QTest::newRow("a setup stage") << QStringLiteral("JC20261105-014") << QString();
        QTest::newRow("a sample") << QStringLiteral("JC20261107-043") << QString();
        QTest::newRow("a production run") << QStringLiteral("JC20261105-033") << QString();
    }
    void aMachineBackFromAClosedOrderListsTheTimeItStoodClosed()
    {
        QFETCH(QString, controlNo);
        QFETCH(QString, machine);
        const long long at = taipeiTodayAt(14, 0);
        StandIn standIn(at);
        standIn.server.holdClock(at);
        const QString cookie = standInCookie("A001", "admin123");
        const WarRoomApi api(cookie, QStringLiteral("zh-TW"));
        // Asks the board afresh at each call and returns the first machine shown under the order,
        // or nothing when none is. The same question thus serves before the close, during it and
        // after the undo.
        const auto held = [&]() -> std::optional<WarRoomMachine> {
            for (const WarRoomMachine& shown : awaitTask(api.dashboard()).machines) {
                if (shown.controlNo == controlNo && (machine.isEmpty() || shown.code == machine)) {
                    return shown;
                }
            }
            return std::nullopt;
        };
        // Sends either body, the close or its undo, since both go to the same endpoint; the result
        // says whether the request was applied.
        const auto close = [&](const Json& body) {
            return awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, body, cookie, BatchRequestHabits::detail()))
                .applied();
        };
        const std::optional<WarRoomMachine> before = held();
        QVERIFY(before);
        const WarRoomStatus group = warRoomStatusOf(before->statusGroup);
        // The last check expects the clock to advance, so the row must start from a machine at
        // work in production or setup.
        QVERIFY2(group == WarRoomStatus::production || group == WarRoomStatus::setup, qPrintable(before->statusGroup));
        // A start above zero makes a clock that was reset by the undo distinguishable from one
        // that was restored.
        QVERIFY(before->elapsedSeconds > 0);

        QVERIFY(close(forceCloseJobBody(controlNo)));
        standIn.server.holdClock(at + 3600);
        QVERIFY(!held());
        QVERIFY(close(undoForceCloseJobBody(controlNo)));
        // Compares the whole record, elapsed time included, although the server's clock is now an
        // hour further on: a machine that showed 5000 seconds at 14:00 must show 5000 again at
        // 15:00.
        QCOMPARE(held(), before);
        const WarRoomMachineDetail detail = awaitTask(api.detail(before->code));
        // One close and one undo give one stretch, bounded by the two held times, 14:00 and 15:00.
        QCOMPARE(detail.closedStretches.size(), std::size_t(1));
        QCOMPARE(detail.closedStretches[0].from, QString::fromStdString(devserver::localTimeAt(at)));
        QCOMPARE(detail.closedStretches[0].to, QString::fromStdString(devserver::localTimeAt(at + 3600)));
        QCOMPARE(detail.closedStretches[0].seconds, 3600LL);
        // And it counts on from there.
        standIn.server.holdClock(at + 3660);
        const std::optional<WarRoomMachine> later = held();
        QVERIFY(later);
        // The clock stands 3660 seconds after the close, of which 3600 were spent closed, so only
        // 60 may be added.
        QCOMPARE(later->elapsedSeconds, before->elapsedSeconds + 60);
    }

    // Goes through the refusals in turn: a cookie that belongs to no session, a signed-in worker
    // without the permission, then an office user who may see the board but asks for a machine
    // that does not exist.
    void refusalsNameTheirKey()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        QCOMPARE(warRoomFailureKey(WarRoomApi(QStringLiteral("PHPSESSID=none"), QStringLiteral("zh-TW")).dashboard()),
                 QStringLiteral("login_required"));
        QCOMPARE(warRoomFailureKey(signedInApi<WarRoomApi>("W001", "worker123").dashboard()),
                 QStringLiteral("war_room_no_permission"));
        const WarRoomApi office = signedInApi<WarRoomApi>("O001", "office123");
        QCOMPARE(warRoomFailureKey(office.dashboard()), QString());
        QCOMPARE(warRoomFailureKey(office.detail(QStringLiteral("NOPE"))),
                 QStringLiteral("war_room_machine_not_found"));
        // An empty code is refused like an unknown one and is not answered with some other machine
        // or the board.
        QCOMPARE(warRoomFailureKey(office.detail(QString())), QStringLiteral("war_room_machine_not_found"));

        // An action the client never sends, by hand.
        const PasswordLoginReply reply =
            awaitTask(postPasswordLogin(QStringLiteral("A001"), QStringLiteral("admin123"), false));
        // Keeps the part before the first semicolon, since a Cookie header takes the pair without
        // its attributes: "PHPSESSID=abc; path=/" becomes "PHPSESSID=abc".
        const QByteArray cookie = reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0).toUtf8();
        // Built without WarRoomApi, so the session cookie and the time limit have to be given here
        // by hand.
        const HttpReply unknown =
            awaitTask(Http::get(withQuery(ServerConfig::endpoint(QStringLiteral("/api/war_room_api.php")),
                                          {{QStringLiteral("action"), QStringLiteral("reset")}}),
                                {{QByteArrayLiteral("Cookie"), cookie}}, TimeLimit::whole(std::chrono::seconds(5))));
        QCOMPARE(jsonText(parseJson(unknown.body).value_or(Json()), "message_key"),
                 QStringLiteral("war_room_unknown_action"));
    }
};

// The moc include has to follow the class, because the generated code needs its full definition,
// and Q_OBJECT in a .cpp file needs that code compiled in.
TOVRA_TEST(WarRoomRoutesTest)
#include "war_room_routes_test.moc"

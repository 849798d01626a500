#include "core/jobs/job_detail_data.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/net/json_read.h"
#include "core/net/server_config.h"
#include "core/stats/stats_api.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"
#include "dev_server.h"
#include "local_time.h"
#include "stats_percent.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace {

// Turns a refusal into its message key so that a test can compare it. A request that succeeds
// gives an empty string, which is how the tests check that access is granted. An exception of
// another type is not caught here and leaves the function.
QString failureKey(const StatsApi& api, const QString& action, const QueryItems& query)
{
    try {
        awaitTask(api.get(action, query));
    } catch (const StatsApiException& error) {
        return error.messageKey;
    }
    return {};
}

QueryItems period(const char* name)
{
    return {{QStringLiteral("period"), QString::fromLatin1(name)}};
}

// Both end days are given, so the range does not move with the day the tests run. The extra items
// are appended after the three period items.
QueryItems march(QueryItems more = {})
{
    QueryItems query{{QStringLiteral("period"), QStringLiteral("custom")},
                     {QStringLiteral("date_from"), QStringLiteral("2026-03-01")},
                     {QStringLiteral("date_to"), QStringLiteral("2026-03-31")}};
    query.append(more);
    return query;
}

// Taiwan keeps UTC+8 all year, so a fixed shift gives its calendar day whatever zone the machine
// is in: 17:30 UTC on 4 March becomes 01:30 on 5 March. The shifted value is still marked as UTC,
// so only its date may be used.
QDate taiwanToday()
{
    return QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
}

// Zero-padded year, month and day, the form in which the endpoint takes and returns its days, so
// results can be compared as text.
QString day(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The stand-in's statistics endpoint: rights, periods and seeds that reach every state the
// statistics screens and exports show.
class StatsRoutesTest : public QObject {
    Q_OBJECT

    devserver::DevServer _server;
    // Created once the port is known, hence the pointer. It is declared after the server, so even
    // without the explicit reset it would be destroyed first.
    std::unique_ptr<ScopedServerUrl> _url;

private slots:
    // Qt Test calls this once before the first test. Port 0 lets the system pick a free port, and
    // start() returns the one to put in the URL.
    void initTestCase()
    {
        _url = std::make_unique<ScopedServerUrl>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server.start(0))));
    }
    // Runs after the last test, while the server member still exists.
    void cleanupTestCase() { _url.reset(); }

    // Covers each outcome of the access check: no sign-in, a signed-in account without the right,
    // and two accounts that have it. The first two differ in their key, so a client can tell a
    // missing login from a missing permission.
    void rights()
    {
        QCOMPARE(failureKey(StatsApi(QString(), QStringLiteral("zh-TW")), "summary", period("today")),
                 QStringLiteral("login_required"));
        QCOMPARE(failureKey(signedInApi<StatsApi>("T001", "tech123"), "summary", period("today")),
                 QStringLiteral("stats_no_permission"));
        QVERIFY(failureKey(signedInApi<StatsApi>("O001", "office123"), "summary", period("today")).isEmpty());
        QVERIFY(failureKey(signedInApi<StatsApi>("A001", "admin123"), "people", period("today")).isEmpty());
    }

    // Each period ends today, not at the end of its week or month. Qt numbers Monday 1 and Sunday
    // 7, so the week row goes back two days on a Wednesday (1 - 3) and six on a Sunday (1 - 7).
    void periodsInTaiwanDays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate today = taiwanToday();
        QTest::newRow("today") << "today" << today << today;
        QTest::newRow("week from Monday") << "week" << today.addDays(1 - today.dayOfWeek()) << today;
        QTest::newRow("month") << "month" << QDate(today.year(), today.month(), 1) << today;
    }
    void periodsInTaiwanDays()
    {
        QFETCH(QString, name);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const StatsReply reply = awaitTask(signedInApi<StatsApi>("A001", "admin123")
                                               .get(QStringLiteral("summary"), period(name.toLatin1().constData())));
        // The reply names the days it resolved the period to. Comparing them as text checks their
        // format too.
        QCOMPARE(jsonText(*reply, "date_from"), day(from));
        QCOMPARE(jsonText(*reply, "date_to"), day(to));
    }

    // Each row breaks one rule of a custom range, and all of them must end in the same message
    // key.
    void badCustomDaysAreRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("end before start") << "2026-03-05"
                                          << "2026-03-03";
        // Well formed but not in the calendar, so checking the pattern of the text alone would let
        // it through.
        QTest::newRow("no such day") << "2026-02-30"
                                     << "2026-03-03";
        QTest::newRow("missing end") << "2026-03-03"
                                     << "";
        QTest::newRow("not a date") << "03/03/2026"
                                    << "2026-03-05";
        // The two days lie 731 days apart, as 2024 is a leap year. The row shows that such a span
        // is refused, not where the limit lies.
        QTest::newRow("over a year") << "2024-01-01"
                                     << "2026-01-01";
    }
    void badCustomDaysAreRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QueryItems query{{QStringLiteral("period"), QStringLiteral("custom")},
                               {QStringLiteral("date_from"), from},
                               {QStringLiteral("date_to"), to}};
        QCOMPARE(failureKey(signedInApi<StatsApi>("A001", "admin123"), QStringLiteral("machines"), query),
                 QStringLiteral("stats_invalid_range"));
    }

    // For today the key itself is absent, not just an empty list, while the totals by department
    // are still sent.
    void summaryHasRowsExceptForToday()
    {
        const StatsApi api = signedInApi<StatsApi>("O001", "office123");
        const StatsReply today = awaitTask(api.get(QStringLiteral("summary"), period("today")));
        QVERIFY(!today->contains("rows"));
        for (const char* dept : {"lathe", "mill", "other"}) {
            QVERIFY(jsonMember(*today, "completed_work").contains(dept));
        }
        const StatsReply custom = awaitTask(api.get(
            QStringLiteral("summary"), {{"period", "custom"}, {"date_from", "2026-03-03"}, {"date_to", "2026-03-05"}}));
        const std::vector<Json> rows = jsonObjectList(*custom, "rows");
        // Both end days count: 3 to 5 March is three days, and nine rows make three a day. The
        // first and last rows below show that the days ascend.
        QCOMPARE(rows.size(), std::size_t(9));
        QCOMPARE(jsonText(rows.front(), "date"), QStringLiteral("2026-03-03"));
        QCOMPARE(jsonText(rows.back(), "date"), QStringLiteral("2026-03-05"));
    }

    // A page holds 30 completed setups, newest first; the search keeps a drawing's.
    void drawingsPageAndSearch()
    {
        {
            // The lock covers only this block. Holding it while awaiting a reply could block a
            // handler that needs the same state.
            std::lock_guard lock(_server.state().mutex);
            // Indexing inserts a key that is not there instead of failing, so a mistyped control
            // number would show up only in the checks further down.
            Json& stages = _server.state().machineWork["JC20261104-009"]["setup"]["stages"];
            for (int index = 0; index < 45; ++index) {
                // Every run gets its own minute, and a higher index is always later: 0 to 19 end
                // on 5 March at 10:00 to 10:19, 20 to 44 on 6 March at 10:20 to 10:44. The newest
                // is therefore index 44, the first row expected on page 1.
                const std::string at = "2026-03-" + std::string(index < 20 ? "05" : "06")
                    + " 10:" + (index % 60 < 10 ? "0" : "") + std::to_string(index % 60) + ":00";
                const Json run{{"id", 9000 + index},
                               {"machine_no", "MILL_05"},
                               {"operator_name", "Budi Santoso"},
                               {"start_at", "2026-03-05 08:00:00"},
                               {"end_at", at},
                               {"status", "completed"}};
                // No active run and a completed latest run make the stage count as a finished
                // setup. Indexes 5, 17, 29 and 41 get zero piece seconds, the case in which the
                // history leaves the field out.
                stages.push_back(Json{{"stage_no", index + 1},
                                      {"status", "completed"},
                                      {"piece_seconds", index % 12 == 5 ? 0 : 40 + index},
                                      {"active_run", nullptr},
                                      {"latest_run", run}});
            }
        }
        const StatsApi api = signedInApi<StatsApi>("A001", "admin123");
        const StatsReply first =
            awaitTask(api.get(QStringLiteral("drawing_history"), march({{"q", ""}, {"page", "1"}})));
        // The total counts all matches, not the rows of the page. It must equal the 45 added
        // above, so any other completed setup in March would break it.
        QCOMPARE(jsonInt(*first, "total"), 45);
        const std::vector<Json> items = jsonObjectList(*first, "items");
        QCOMPARE(items.size(), std::size_t(30));
        QCOMPARE(jsonText(items.front(), "completed_at"), QStringLiteral("2026-03-06 10:44:00"));
        for (std::size_t index = 1; index < items.size(); ++index) {
            // The stamps have a fixed width with the largest unit first, so comparing them as text
            // compares them in time.
            QVERIFY(jsonText(items[index - 1], "completed_at") >= jsonText(items[index], "completed_at"));
        }
        const StatsReply second =
            awaitTask(api.get(QStringLiteral("drawing_history"), march({{"q", ""}, {"page", "2"}})));
        QCOMPARE(jsonInt(*second, "page"), 2);
        const std::vector<Json> rest = jsonObjectList(*second, "items");
        // Page 1 takes indexes 44 to 15, which leaves 14 to 0 here. Of these only index 5 has zero
        // piece seconds, so it alone must set noPiece.
        QCOMPARE(rest.size(), std::size_t(15));
        bool noPiece = false;
        for (const Json& item : rest) {
            noPiece = noPiece || !item.contains("piece_seconds");
            QCOMPARE(jsonText(item, "control_no"), QStringLiteral("JC20261104-009"));
        }
        QVERIFY(noPiece);
        // The search is tried both ways: one drawing number keeps every row added above, the other
        // keeps none in the same range.
        const StatsReply found =
            awaitTask(api.get(QStringLiteral("drawing_history"), march({{"q", "dwg-6631"}, {"page", "1"}})));
        QCOMPARE(jsonInt(*found, "total"), 45);
        const StatsReply none =
            awaitTask(api.get(QStringLiteral("drawing_history"), march({{"q", "dwg-5510"}, {"page", "1"}})));
        QCOMPARE(jsonInt(*none, "total"), 0);
    }

    // A row's drill-down opens its own order: every control number the history of the last 30
    // days names is a seeded order of the row's drawing.
    void drawingsOpenSeededOrders()
    {
        const StatsApi api = signedInApi<StatsApi>("A001", "admin123");
        // Going back 29 days makes 30 with today included: on the 30th of a month the range starts
        // on the 1st. The first ten characters of the stamp are its date.
        const QString from = QString::fromStdString(devserver::localTimeAgo(29 * 24 * 60 * 60).substr(0, 10));
        const QString to = QString::fromStdString(devserver::localTimeAgo(0).substr(0, 10));
        std::map<QString, QString> orders; // control number → drawing number
        // Six pages of 30 reach up to 180 rows. Rows of the same order collapse into one map
        // entry, so each order is opened once below.
        for (const char* page : {"1", "2", "3", "4", "5", "6"}) {
            const StatsReply reply = awaitTask(
                api.get(QStringLiteral("drawing_history"),
                        {{"period", "custom"}, {"date_from", from}, {"date_to", to}, {"q", ""}, {"page", page}}));
            for (const Json& item : jsonObjectList(*reply, "items")) {
                // A row without a control number has no order to open and is passed over.
                if (item.contains("control_no")) {
                    orders[jsonText(item, "control_no")] = jsonText(item, "drawing_no");
                }
            }
        }
        // Without this an empty history would pass, as the loop below would check nothing.
        QVERIFY(orders.size() >= 3);
        for (const auto& [controlNo, drawingNo] : orders) {
            const HttpReply reply = awaitTask(fetchJobDetail(controlNo, QStringLiteral("zh-TW")));
            JobDetailData detail;
            // An empty result means the reply was accepted and detail was filled in. This has to
            // come before detail.job is dereferenced.
            QVERIFY2(!takeJobDetailReply(reply, detail).has_value(), qPrintable(controlNo));
            QCOMPARE(jsonText(*detail.job, "drawing_no"), drawingNo);
        }
    }

    // Today's machines come grouped for the screen and as the same rows for the workbook; they
    // are the catalogue's lathes and mills.
    void machinesAsGroupsAndRowsTodayAndRowsOtherwise()
    {
        const StatsApi api = signedInApi<StatsApi>("A001", "admin123");
        std::size_t lathes = 0;
        std::size_t mills = 0;
        {
            std::lock_guard lock(_server.state().mutex);
            for (const Json& machine : _server.state().adminMachines) {
                // Each comparison adds 0 or 1. Counting the catalogue keeps the expected sizes
                // right when machines are added to the seed.
                lathes += machine.value("kind", "") == "lathe";
                mills += machine.value("kind", "") == "mill";
            }
        }
        const StatsReply today = awaitTask(api.get(QStringLiteral("machines"), period("today")));
        const Json& groups = jsonMember(*today, "groups");
        QCOMPARE(jsonObjectList(groups, "lathe").size(), lathes);
        QCOMPARE(jsonObjectList(groups, "mill").size(), mills);
        QVERIFY(jsonObjectList(groups, "other").empty());
        const std::vector<Json> todayRows = jsonObjectList(*today, "rows");
        QCOMPARE(todayRows.size(), lathes + mills);
        for (const Json& row : todayRows) {
            QCOMPARE(jsonText(row, "date"), day(taiwanToday()));
            QVERIFY(!jsonText(row, "machine_code").isEmpty());
        }
        const StatsReply custom =
            awaitTask(api.get(QStringLiteral("machines"),
                              {{"period", "custom"}, {"date_from", "2026-03-03"}, {"date_to", "2026-03-03"}}));
        std::set<QString> depts;
        bool nullUtilisation = false;
        bool noneAvailable = false;
        for (const Json& row : jsonObjectList(*custom, "rows")) {
            // A row that lacks the key gets a label of its own, so a missing department can be
            // told apart from "other".
            depts.insert(row.contains("dept") ? jsonText(row, "dept") : QStringLiteral("(none)"));
            nullUtilisation = nullUtilisation || jsonMember(row, "utilization_pct").is_null();
            noneAvailable = noneAvailable || jsonInt(row, "available_seconds") == 0;
        }
        // The set drops repeats, so this demands each of the six cases at least once and nothing
        // besides. The null utilisation and the zero available time need not come from the same
        // row here.
        QCOMPARE(depts, (std::set<QString>{"lathe", "mill", "drill", "5axis", "other", "(none)"}));
        QVERIFY(nullUtilisation && noneAvailable);
    }

    void percentagesRoundHalfUpToATenth_data()
    {
        QTest::addColumn<long long>("part");
        QTest::addColumn<long long>("whole");
        QTest::addColumn<double>("percent");
        QTest::newRow("17.07 %") << 1707LL << 10000LL << 17.1;
        QTest::newRow("4,000 of 7,200 s") << 4000LL << 7200LL << 55.6;
        QTest::newRow("a third") << 1LL << 3LL << 33.3;
        QTest::newRow("two thirds") << 2LL << 3LL << 66.7;
        // 1 of 2000 is exactly 0.05 %, the tie that must go up. The next row, 1 of 2001, falls
        // just below it and must go down.
        QTest::newRow("half a tenth rounds up") << 1LL << 2000LL << 0.1;
        QTest::newRow("less than half a tenth") << 1LL << 2001LL << 0.0;
        QTest::newRow("all of it") << 7LL << 7LL << 100.0;
        QTest::newRow("none of it") << 0LL << 5LL << 0.0;
    }
    void percentagesRoundHalfUpToATenth()
    {
        QFETCH(long long, part);
        QFETCH(long long, whole);
        QFETCH(double, percent);
        const Json sent = devserver::statsPercent(part, whole);
        QVERIFY2(sent.is_number(), sent.dump().c_str());
        QCOMPARE(sent.get<double>(), percent);
        // Without a whole there is no percentage, so the result is null and not zero. The row
        // whose part is 0 covers 0 of 0 as well.
        QVERIFY(devserver::statsPercent(part, 0).is_null());
    }

    // Every utilisation sent is its row's used of its available time, rounded half up to a tenth.
    void everyUtilisationIsItsTimesRounded()
    {
        const StatsApi api = signedInApi<StatsApi>("A001", "admin123");
        int rows = 0;
        for (const char* name : {"today", "week", "month"}) {
            for (const Json& row :
                 jsonObjectList(*awaitTask(api.get(QStringLiteral("machines"), period(name))), "rows")) {
                const long long available = jsonInt(row, "available_seconds");
                const Json& sent = jsonMember(row, "utilization_pct");
                // A machine with no available time must send null. It is skipped before the
                // division and not counted in rows.
                if (available == 0) {
                    QVERIFY(sent.is_null());
                    continue;
                }
                // Used time is capped at the available time, so the expected share never passes
                // 100 %.
                const double used = double(std::min(jsonInt(row, "used_seconds"), available));
                // Scaling to tenths of a percent, adding a half and flooring rounds half up: 4000
                // of 7200 s gives 555.6, then 556.1, floored to 556, which is 55.6 %.
                QCOMPARE(sent.get<double>(), std::floor(used * 1000.0 / double(available) + 0.5) / 10.0);
                ++rows;
            }
        }
        // Proves that at least one real percentage was compared, since rows with no available time
        // do not count.
        QVERIFY(rows > 0);
    }

    // 依機台 and the war room list the lathes, then the mills, each by number (a machine of the
    // 5-2 area after the numbered ones, the old MILL-5 after MILL_05).
    void machinesInOneOrder()
    {
        // A plain text sort would not give this order. A space and a hyphen both sort before an
        // underscore, which would put LATHE 01 ahead of LATHE_01 and MILL-5 ahead of MILL_01.
        const QStringList expected{"LATHE_01",   "LATHE 01",  "LATHE_02", "LATHE_03",    "LATHE_05",    "LATHE_06",
                                   "LATHE_07",   "LATHE_08",  "LATHE_09", "LATHE_5_2_1", "LATHE_5_2_2", "MILL_01",
                                   "MILL_02",    "MILL_03",   "MILL_05",  "MILL-5",      "MILL_06",     "MILL_07",
                                   "MILL_08",    "MILL_09",   "MILL_10",  "MILL_11",     "MILL_12",     "MILL_13",
                                   "MILL_5_2_3", "MILL_5_2_5"};
        const StatsApi api = signedInApi<StatsApi>("A001", "admin123");
        QStringList today;
        for (const Json& row :
             jsonObjectList(*awaitTask(api.get(QStringLiteral("machines"), period("today"))), "rows")) {
            today << jsonText(row, "machine_code");
        }
        QCOMPARE(today, expected);
        // A range of a single day gives each machine one row, so the list can be compared with
        // today's directly.
        const StatsReply yesterday = awaitTask(api.get(QStringLiteral("machines"),
                                                       {{"period", "custom"},
                                                        {"date_from", day(taiwanToday().addDays(-1))},
                                                        {"date_to", day(taiwanToday().addDays(-1))}}));
        QStringList oneDay;
        for (const Json& row : jsonObjectList(*yesterday, "rows")) {
            // A custom range can also carry other departments and rows without one, which are not
            // part of the expected list.
            if (jsonText(row, "dept") == QStringLiteral("lathe") || jsonText(row, "dept") == QStringLiteral("mill")) {
                oneDay << jsonText(row, "machine_code");
            }
        }
        QCOMPARE(oneDay, expected);
        std::vector<WarRoomMachine> board = awaitTask(signedInApi<WarRoomApi>("A001", "admin123").dashboard()).machines;
        // The board's order lies in sortOrder, not in the position within the reply. The stable
        // sort leaves machines with equal values in the order they came.
        std::stable_sort(board.begin(), board.end(),
                         [](const WarRoomMachine& a, const WarRoomMachine& b) { return a.sortOrder < b.sortOrder; });
        QStringList boardOrder;
        for (const WarRoomMachine& machine : board) {
            if (machine.kind == QStringLiteral("lathe") || machine.kind == QStringLiteral("mill")) {
                boardOrder << machine.code;
            }
        }
        QCOMPARE(boardOrder, expected);
    }

    // Today's setups are MILL_02's running stage and MILL_06's running sample, each its setter's
    // (LATHE_02's stands still awaiting its resume); today's efficiency lists the machines that
    // produced; a run without its operator is counted as unrecorded.
    void setupEfficiencyNgAndPeopleReachEveryState()
    {
        const StatsApi api = signedInApi<StatsApi>("A001", "admin123");
        const StatsReply setup = awaitTask(api.get(QStringLiteral("technician_setup"), period("today")));
        QVERIFY(jsonObjectList(jsonMember(*setup, "groups"), "lathe").empty());
        const std::vector<Json> mill = jsonObjectList(jsonMember(*setup, "groups"), "mill");
        // The order within the group matters, as the next checks take the first and last entries
        // by name.
        QCOMPARE(mill.size(), std::size_t(2));
        QCOMPARE(jsonText(mill.front(), "operator_name"), QStringLiteral("Budi Santoso"));
        QCOMPARE(jsonText(mill.back(), "operator_name"), QStringLiteral("林美玲"));
        QVERIFY(jsonInt(mill.front(), "setup_seconds") > 0 && jsonInt(mill.back(), "setup_seconds") > 0);
        // The flat rows hold the same two setups as the groups.
        QCOMPARE(jsonObjectList(*setup, "rows").size(), std::size_t(2));

        const StatsReply efficiency = awaitTask(api.get(QStringLiteral("efficiency"), period("today")));
        std::set<QString> producing;
        for (const Json& item : jsonObjectList(*efficiency, "items")) {
            producing.insert(jsonText(item, "machine_code"));
            QVERIFY(jsonInt(item, "production_seconds") > 0);
        }
        // LATHE_01 must be absent altogether, not listed with zero seconds, which fits the check
        // above that each listed machine has produced.
        QVERIFY(producing.count(QStringLiteral("LATHE_05")) && !producing.count(QStringLiteral("LATHE_01")));
        QVERIFY(!jsonObjectList(*awaitTask(api.get(QStringLiteral("efficiency"), period("month"))), "rows").empty());

        // 45 registrations today, one of them voided, on top of the seeded ones.
        const long long seeded = jsonInt(*awaitTask(api.get(QStringLiteral("ng"), period("today"))), "total");
        {
            std::lock_guard lock(_server.state().mutex);
            Json& records = _server.state().machineWork["JC20261105-014"]["setup"]["ng_records"];
            // Indexes 0 to 44 count and index 45 is voided, so the total may rise by 45 only.
            // Every ninth record, from index 4 on, has no registrar. The stamp one second after
            // midnight keeps all of them within today at nearly any hour.
            for (int index = 0; index < 46; ++index) {
                records.push_back(Json{{"id", 5000 + index},
                                       {"stage_no", 1},
                                       {"option_name", "刮傷"},
                                       {"quantity", 1},
                                       {"is_voided", index == 45},
                                       {"created_by_name", index % 9 == 4 ? Json() : Json("Budi Santoso")},
                                       {"created_at", day(taiwanToday()).toStdString() + " 00:00:01"}});
            }
        }
        const StatsReply ng = awaitTask(api.get(QStringLiteral("ng"), {{"period", "today"}, {"page", "2"}}));
        QCOMPARE(jsonInt(*ng, "total"), seeded + 45);
        // Page 1 takes 30 of the seeded + 45 records, which leaves seeded + 15. This holds only
        // while the seed has at most 15 registrations today, as page 2 would otherwise be full at
        // 30.
        QCOMPARE(jsonObjectList(*ng, "items").size(), std::size_t(seeded + 15));
        QVERIFY(!jsonObjectList(*ng, "reasons").empty());
        bool unrecordedRegistrar = false;
        for (const Json& item : jsonObjectList(*ng, "items")) {
            unrecordedRegistrar = unrecordedRegistrar || jsonFlag(item, "unrecorded", FlagRule::TrueOnly);
        }
        QVERIFY(unrecordedRegistrar);
        // With all set, the page number no longer cuts the list: page 2 is asked for, yet every
        // record comes back.
        const StatsReply all = awaitTask(
            api.get(QStringLiteral("ng"), {{"period", "today"}, {"page", "2"}, {"all", "1"}, {"page_size", "500"}}));
        QCOMPARE(jsonObjectList(*all, "items").size(), std::size_t(seeded + 45));

        {
            std::lock_guard lock(_server.state().mutex);
            // The change stays in the shared state, so it is made after the checks above that
            // expect the setters' names.
            _server.state().machineWork["JC20261105-014"]["setup"]["stages"][0]["active_run"]["operator_name"] = "";
        }
        const StatsReply people = awaitTask(api.get(QStringLiteral("people"), period("today")));
        bool unrecordedPerson = false;
        bool nullPercent = false;
        bool undated = false;
        for (const char* list : {"masters", "operators"}) {
            for (const Json& person : jsonObjectList(*people, list)) {
                unrecordedPerson = unrecordedPerson || jsonFlag(person, "unrecorded", FlagRule::TrueOnly);
                // The key is tested first because indexing a const JSON object with a missing key
                // is undefined. A rate that is sent as null differs from one that is left out.
                nullPercent = nullPercent || (person.contains("ng_rate_pct") && person["ng_rate_pct"].is_null());
                undated = undated || !person.contains("date");
            }
        }
        // Each state has to occur somewhere in the two lists, not all on one person.
        QVERIFY(unrecordedPerson && nullPercent && undated);
    }
};

// The class is defined in a source file, so its moc output is included below, after the
// definition. Without it the members that Q_OBJECT declares would have no definition at link time.
TOVRA_TEST(StatsRoutesTest)

#include "stats_routes_test.moc"

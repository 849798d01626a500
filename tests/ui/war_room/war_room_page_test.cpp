/*
 * Drives the war room board page against a scripted fake server and checks what its child widgets
 * show. A test sets the reply for the API path, opens the page through openBoard, waits until
 * Board reports it settled, then triggers further loads by button, F5 or timer tick. Board finds
 * the widgets by type or object name, and the server's record of requests gives the load count.
 * The refresh period is static state shared by the tests, so it has to be set before a page opens
 * and is put back after each test.
 */
#include "support/api_paths.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/tile_grid_layout.h"
#include "ui/war_room/war_room_department_section.h"
#include "ui/war_room/war_room_machine_card.h"
#include "ui/war_room/war_room_machine_detail_page.h"
#include "ui/war_room/war_room_page.h"
#include "ui/war_room/war_room_summary_tile.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <set>

namespace {

// Leaves out machine_name, so the card's title falls back to the code; that is why sectionCodes
// can compare titles such as "L-10" with codes.
Json machineJson(const std::string& code, const char* kind, const char* status, int sortOrder)
{
    Json machine{{"machine_code", code},    {"kind", kind},
                 {"sort_order", sortOrder}, {"status_group", status},
                 {"elapsed_seconds", 600},  {"occupancy", {{"control_no", "C-" + code}, {"operator_name", "Budi"}}}};
    return machine;
}

// The summary counts are fixed and don't follow `machines`: tiles read 2, 1, 1 and 4 even for a
// single machine. Two of the six tile states are left out, and the negative seconds exercise the
// lower bound of the time line.
QByteArray dashboardBody(const Json& machines, const char* serverTime = "2026-12-14 09:30:00")
{
    return QByteArray::fromStdString(Json{
        {"success", true},
        {"summary", {{"production", 2}, {"setup", 1}, {"fault", 1}, {"idle", 4}}},
        {"machines", machines},
        {"server_time", serverTime},
        {"today_abnormal_count", 3},
        {"today_abnormal_seconds", -30}}.dump());
}

// `count` machines over the three departments, `changed` of them (by index) paused.
Json generatedMachines(int count, const std::set<int>& changed = {})
{
    // Four kinds fall into three departments. Kind cycles with the index and the sort order rises
    // every fourth machine, so index 5 gives M1005, a mill with sort order 1. The card refresh
    // test turns codes back into indexes by subtracting 1000, so the two must stay in step.
    static const char* const kinds[] = {"lathe", "mill", "drill", "grinder"};
    Json machines = Json::array();
    for (int index = 0; index < count; ++index) {
        machines.push_back(machineJson("M" + std::to_string(1000 + index), kinds[index % 4],
                                       changed.count(index) ? "abnormal" : "production", index / 4));
    }
    return machines;
}

Session session(const char* language = "zh-TW")
{
    Session out;
    out.cookie = QStringLiteral("PHPSESSID=wall");
    out.language = QString::fromLatin1(language);
    return out;
}

// Looks widgets up anew on each call, so the results follow cards that come and go. `page` is a
// plain pointer that dangles once the navigator has destroyed the page; after that only loads()
// may be used, since it reads the scene alone.
struct Board {
    PageScene& scene;
    WarRoomPage* page;

    QStackedWidget* body() const { return page->findChild<QStackedWidget*>(); }
    QToolButton* refresh() const { return page->findChild<QToolButton*>(QStringLiteral("refreshButton")); }
    // Index 1 is the board and index 0 the spinner. The button is disabled while a load runs, so
    // both conditions together mean that a load has ended, whether it succeeded or failed.
    bool settled() const { return body()->currentIndex() == 1 && refresh()->isEnabled(); }
    // Counts requests by path alone. The machine detail page uses the same path, so its requests
    // would count here too.
    int loads() const { return int(scene.server.requestsTo(kWarRoomApiPath).size()); }
    QString error() const
    {
        auto* line = page->findChild<QLabel*>(QStringLiteral("errorLine"));
        // isVisibleTo asks whether the line would show if the page did, so a hidden line reads as
        // an empty error even if it still holds text.
        return line->isVisibleTo(page) ? line->text() : QString();
    }
    QList<WarRoomMachineCard*> cards() const { return page->findChildren<WarRoomMachineCard*>(); }
    // Returns card titles in display order, and an empty list for a hidden department. The index
    // must name an existing section, because value() yields null past the end and the result is
    // dereferenced.
    QStringList sectionCodes(int index) const
    {
        const auto sections = page->findChildren<WarRoomDepartmentSection*>();
        QStringList codes;
        if (!sections.value(index)->isVisibleTo(page)) {
            return codes;
        }
        for (WarRoomMachineCard* card : sections.value(index)->cards()) {
            codes << card->values().title;
        }
        return codes;
    }
    QList<long long> tileCounts() const
    {
        QList<long long> counts;
        for (WarRoomSummaryTile* tile : page->findChildren<WarRoomSummaryTile*>()) {
            counts << tile->count();
        }
        return counts;
    }
    QStringList totals() const
    {
        QStringList texts;
        for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("totalLine"))) {
            texts << label->text();
        }
        return texts;
    }
};

// The navigator takes the page over and destroys it on pop. With the board open the navigator's
// depth is 2, which the navigation tests count from.
Board openBoard(PageScene& scene)
{
    auto* page = new WarRoomPage(session());
    appPageRouteDetached(&scene.navigator, page, kWarRoomRoute);
    return {scene, page};
}

// Counts the paint events of each card.
class PaintCounter : public QObject {
public:
    std::map<QObject*, int> paints;

    // Install it after the first paints are over, or those would be counted as well.
    void watch(const QList<WarRoomMachineCard*>& cards)
    {
        for (WarRoomMachineCard* card : cards) {
            card->installEventFilter(this);
        }
    }
    // The cast holds because watch() accepts nothing but cards. The map is ordered by pointer, so
    // the codes are sorted to give a stable list; a card that painted several times appears once.
    QStringList paintedCodes() const
    {
        QStringList codes;
        for (const auto& [card, count] : paints) {
            if (count > 0) {
                codes << static_cast<WarRoomMachineCard*>(card)->values().machineCode;
            }
        }
        codes.sort();
        return codes;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counting happens before the card handles the event, and returning false lets the card
        // paint as usual.
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
        }
        return false;
    }
};

} // namespace

class WarRoomPageTest : public QObject {
    Q_OBJECT

private slots:
    // An hour is far longer than a test runs, so no timer tick adds a load of its own. Tests that
    // need ticks shorten the period before they open the page.
    void init() { WarRoomPage::setRefreshPeriodForTests(std::chrono::hours(1)); }
    // The period is static and would otherwise carry over into whatever opens a board next in the
    // same process.
    void cleanup() { WarRoomPage::setRefreshPeriodForTests(WarRoomPage::kRefreshPeriod); }

    void theBoardShowsTilesTotalsAndDepartments()
    {
        PageScene scene(QSize(1280, 1400));
        // The input mixes the odd cases: sort orders that disagree with the array order, a status
        // the page doesn't know, and below a machine with a name and code but no kind, status or
        // sort order.
        Json machines =
            Json::array({machineJson("L-2", "lathe", "production", 10), machineJson("L-10", "lathe", "disabled", 2),
                         machineJson("D-1", "drill", "setup", 1), machineJson("X-1", "grinder", "calibrating", 0)});
        machines.push_back(Json{{"machine_name", "清洗機"}, {"machine_code", "W-1"}});
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(dashboardBody(machines)));
        Board board = openBoard(scene);
        QTRY_VERIFY(board.settled());

        // Tiles take their numbers from the summary, not from the machine list: 2 production, 1
        // setup, 0 for the missing abnormal count, 1 fault, 0 for the missing waiting count, 4
        // idle.
        QCOMPARE(board.tileCounts(), (QList<long long>{2, 1, 0, 1, 0, 4}));
        QStringList labels;
        for (WarRoomSummaryTile* tile : board.page->findChildren<WarRoomSummaryTile*>()) {
            labels << tile->label();
        }
        QCOMPARE(labels, (QStringList{"生產中", "架機／打樣中", "生產異常暫停", "機台故障", "等待恢復作業", "空閒"}));
        // The machine total counts the list, 5, although the summary adds up to 8. The abnormal
        // time of -30 seconds shows as 0 minutes rather than a negative value.
        QCOMPARE(board.totals(), (QStringList{"機台總數：5", "今日異常次數：3", "今日異常時間：0 分鐘"}));
        QCOMPARE(board.page->findChild<QLabel*>(QStringLiteral("lastUpdated"))->text(),
                 QStringLiteral("最後更新：2026-12-14 09:30:00"));
        QCOMPARE(board.error(), QString());
        // L-10 has sort order 2 and L-2 has 10, so the smaller number comes first.
        QCOMPARE(board.sectionCodes(0), (QStringList{"L-10", "L-2"}));
        QCOMPARE(board.sectionCodes(1), QStringList{"D-1"});
        // The machine without a kind lands in the last department and is titled by its name, not
        // its code W-1.
        QCOMPARE(board.sectionCodes(2), (QStringList{"清洗機", "X-1"}));
        const auto byTitle = [&board](const QString& title) {
            for (WarRoomMachineCard* card : board.cards()) {
                if (card->values().title == title) {
                    return card->values();
                }
            }
            return WarRoomCardValues();
        };
        QCOMPARE(byTitle(QStringLiteral("L-10")).status, WarRoomStatus::disabled);
        // An unknown status, here "calibrating", is labelled as idle.
        QCOMPARE(byTitle(QStringLiteral("X-1")).statusLabel, QStringLiteral("空閒"));
        auto* section = board.page->findChild<WarRoomDepartmentSection*>();
        QCOMPARE(section->grid()->columnsFor(section->grid()->geometry().width()), 3);
        saveScreenshot(scene.navigator, QStringLiteral("war_room_board_fake_1280.png"));

        // A department that empties goes; one that fills comes back.
        scene.server.on(
            "GET", kWarRoomApiPath,
            FakeServer::Response::json(dashboardBody(Json::array({machineJson("L-2", "lathe", "idle", 1)}))));
        board.refresh()->click();
        QTRY_COMPARE(board.sectionCodes(1), QStringList());
        QVERIFY(board.settled());
        QCOMPARE(board.sectionCodes(0), QStringList{"L-2"});
        QCOMPARE(board.sectionCodes(2), QStringList());
        // Retried because a removed card may remain a child of the page for a moment after the
        // section has dropped it.
        QTRY_COMPARE(board.cards().size(), 1);
    }

    void aFailureKeepsTheLastBoardUntilTheNextGoodLoad()
    {
        PageScene scene;
        const QByteArray good = dashboardBody(generatedMachines(8));
        // Each load takes the next reply: a good one, a refusal with status 200 and a message key,
        // a good body under status 500, and a good one again.
        scene.server.onSequence(
            "GET", kWarRoomApiPath,
            {FakeServer::Response::json(good),
             FakeServer::Response::json(R"({"success":false,"message_key":"war_room_no_permission"})"),
             FakeServer::Response::json(good, 500), FakeServer::Response::json(good)});
        Board board = openBoard(scene);
        QTRY_VERIFY(board.settled());
        const QList<WarRoomMachineCard*> cards = board.cards();
        QCOMPARE(cards.size(), 8);

        board.refresh()->click();
        QTRY_COMPARE(board.error(), QStringLiteral("沒有戰情室權限"));
        // Compares pointers, so the failed load must leave the very same card objects in place,
        // not build equal ones.
        QCOMPARE(board.cards(), cards);
        QCOMPARE(board.tileCounts(), (QList<long long>{2, 1, 0, 1, 0, 4}));

        // Status 500 fails although the body says success.
        board.refresh()->click();
        QTRY_COMPARE(board.error(), QStringLiteral("戰情室資料載入失敗"));
        QCOMPARE(board.cards(), cards);

        QTest::keyClick(board.page, Qt::Key_F5);
        QTRY_COMPARE(board.error(), QString());
        // One load from opening, two from the button and one from F5, which shows that no failure
        // set off a retry of its own.
        QCOMPARE(board.loads(), 4);
    }

    // A first load that fails still has to leave the spinner, so settled() must come true here
    // without any good reply.
    void aFailedFirstLoadLeavesZerosAndNoDepartment()
    {
        PageScene scene;
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::text("<html>down</html>", 502));
        Board board = openBoard(scene);
        QTRY_VERIFY(board.settled());
        QCOMPARE(board.error(), QStringLiteral("戰情室資料載入失敗"));
        QCOMPARE(board.tileCounts(), (QList<long long>{0, 0, 0, 0, 0, 0}));
        QCOMPARE(board.totals().value(0), QStringLiteral("機台總數：0"));
        for (WarRoomDepartmentSection* section : board.page->findChildren<WarRoomDepartmentSection*>()) {
            QVERIFY(!section->isVisibleTo(board.page));
        }
        QCOMPARE(board.page->findChild<QLabel*>(QStringLiteral("lastUpdated"))->text(), QString());
    }

    void silencePastTheLimitFailsAndKeepsTheBoard()
    {
        PageScene scene;
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(dashboardBody(generatedMachines(4))));
        Board board = openBoard(scene);
        QTRY_VERIFY(board.settled());
        // The cut and the silence start after the first load, so the board already has four cards
        // to keep when the refresh runs out of time.
        ScopedTimeLimitCut divisor("GET", kWarRoomApiPath);
        ScopedTimeLimitCut::silence(scene.server, "GET", kWarRoomApiPath);
        board.refresh()->click();
        // Checked without a wait: the click itself disables the button, before any reply can
        // arrive.
        QVERIFY(!board.refresh()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(board.error(), QStringLiteral("戰情室資料載入失敗"), 5000);
        QCOMPARE(board.cards().size(), 4);
        QVERIFY(board.refresh()->isEnabled());
    }

    void loadsNeverOverlapAndTheTimerRunsWhileHidden()
    {
        PageScene scene;
        WarRoomPage::setRefreshPeriodForTests(std::chrono::milliseconds(40));
        FakeServer::Response held = FakeServer::Response::json(dashboardBody(generatedMachines(3)));
        // A held reply stays open until releaseHeld(), which keeps the first load running for as
        // long as the test needs.
        held.held = true;
        scene.server.on("GET", kWarRoomApiPath, held);
        Board board = openBoard(scene);
        QTRY_COMPARE(board.loads(), 1);
        // Ticks and F5 while the first load runs send nothing, however many come; the spinner
        // shows meanwhile.
        QVERIFY(!board.refresh()->isEnabled());
        QCOMPARE(board.body()->currentIndex(), 0);
        QTest::keyClick(board.page, Qt::Key_F5);
        // 300 ms spans about seven ticks of 40 ms, enough for an overlapping load to appear.
        QTest::qWait(300); // no request follows
        QCOMPARE(board.loads(), 1);
        // Swapped in before the release so that the loads after the first are answered at once
        // instead of being held too.
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(dashboardBody(generatedMachines(3))));
        scene.server.releaseHeld();
        QTRY_VERIFY(board.settled());
        QTRY_VERIFY(board.loads() >= 2);

        // Later loads keep the board: no spinner again.
        QSignalSpy spinner(board.body(), &QStackedWidget::currentChanged);
        AppLifecycle::instance().setState(AppLifecycleState::Hidden);
        const int before = board.loads();
        // Four more loads are required because one could have been under way when the state
        // changed.
        QTRY_VERIFY(board.loads() >= before + 4);
        // The lifecycle object is shared by the whole process, so the state goes back to Resumed
        // for the tests that follow.
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        QVERIFY(spinner.isEmpty());
    }

    // The test fires the ticks: each one that finds no load running sends one load.
    void oneLoadPerTick()
    {
        PageScene scene;
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(dashboardBody(generatedMachines(3))));
        Board board = openBoard(scene);
        QTRY_VERIFY(board.settled());
        auto* timer = board.page->findChild<QTimer*>(QStringLiteral("refreshTimer"));
        QVERIFY(timer);
        // The board runs its timer at the period it was opened with (an hour here, so that only
        // the test's ticks come).
        QVERIFY(timer->isActive());
        QCOMPARE(timer->intervalAsDuration(), std::chrono::hours(1));
        // Drops the opening load from the record, so that the load count equals the tick number in
        // the loop.
        scene.server.clearRequests();
        for (int tick = 1; tick <= 4; ++tick) {
            // Emits the timer's signal directly, which runs the page's handler without waiting an
            // hour.
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
            QTRY_COMPARE(board.loads(), tick);
            // The next tick has to find the page idle, since a tick during a load sends nothing
            // and the count would fall behind.
            QTRY_VERIFY(board.settled());
        }
    }

    void closingStopsEveryRequest()
    {
        PageScene scene;
        WarRoomPage::setRefreshPeriodForTests(std::chrono::milliseconds(30));
        FakeServer::Response slow = FakeServer::Response::json(dashboardBody(generatedMachines(3)));
        slow.held = true;
        scene.server.on("GET", kWarRoomApiPath, slow);
        Board board = openBoard(scene);
        // Makes sure the request has reached the server, so that the page closes with a load
        // really in flight.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // Turns null when the page is destroyed, which lets the test wait for the deletion without
        // touching the dead object.
        QPointer<WarRoomPage> page(board.page);
        scene.navigator.pop();
        QTRY_VERIFY(!page);
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        // 600 ms covers twenty periods of 30 ms, so a timer that survived the page would show up
        // in the count.
        QTest::qWait(600); // the load in flight ends on nothing, and no tick follows
        QCOMPARE(board.loads(), 1);
    }

    void aRefreshUpdatesOnlyTheCardsThatChanged()
    {
        PageScene scene(QSize(1280, 2400));
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(dashboardBody(generatedMachines(300))));
        Board board = openBoard(scene);
        QTRY_VERIFY(board.settled());
        QTRY_COMPARE(board.cards().size(), 300);
        QScrollBar* scroll = board.page->findChild<QScrollArea*>()->verticalScrollBar();
        // Waits for the layout to grow, because a scroll bar clamps a value above its maximum and
        // 1500 would be lost.
        QTRY_VERIFY(scroll->maximum() > 5000);
        scroll->setValue(1500);
        QTest::qWait(50); // the scrolled cards paint before the count starts

        // Ten machines in view pause.
        std::map<QString, WarRoomMachineCard*> byCode;
        std::set<int> changed;
        QStringList changedCodes;
        for (WarRoomMachineCard* card : board.cards()) {
            byCode[card->values().machineCode] = card;
            // Only cards in view are picked, as Qt sends no paint event to a card scrolled out of
            // sight and its change would go uncounted.
            if (changed.size() < 10 && !card->visibleRegion().isEmpty()) {
                // Turns the code back into the generator's index: "M1005" loses its letter, and
                // 1005 - 1000 gives 5.
                changed.insert(card->values().machineCode.mid(1).toInt() - 1000);
                changedCodes << card->values().machineCode;
            }
        }
        changedCodes.sort();
        QCOMPARE(changed.size(), std::size_t(10));
        PaintCounter counter;
        counter.watch(board.cards());
        QSignalSpy spinner(board.body(), &QStackedWidget::currentChanged);
        scene.server.on("GET", kWarRoomApiPath,
                        FakeServer::Response::json(dashboardBody(generatedMachines(300, changed))));
        board.refresh()->click();
        QTRY_VERIFY(board.settled());
        QTRY_COMPARE(counter.paintedCodes(), changedCodes);
        QTest::qWait(100); // and no other card paints
        for (WarRoomMachineCard* card : board.cards()) {
            // The same object must still stand for the same code, which proves that cards are
            // updated in place and not rebuilt.
            QCOMPARE(byCode[card->values().machineCode], card);
        }
        QCOMPARE(board.cards().size(), 300);
        QCOMPARE(counter.paintedCodes(), changedCodes);
        QCOMPARE(byCode[changedCodes.first()]->values().status, WarRoomStatus::abnormal);
        QCOMPARE(scroll->value(), 1500);
        QVERIFY(spinner.isEmpty());

        // The same reply again repaints no card.
        counter.paints.clear();
        board.refresh()->click();
        QTRY_VERIFY(board.settled());
        QTest::qWait(100); // no card paints
        QCOMPARE(counter.paintedCodes(), QStringList());
        QCOMPARE(scroll->value(), 1500);
    }

    void aCardWithACodeOpensItsDetail()
    {
        PageScene scene;
        Json machines = generatedMachines(2);
        // Sort order -5 puts this machine first in its department, ahead of M1000 with 0, so
        // front() finds it and back() finds M1000.
        machines.push_back(Json{{"machine_name", "檢測台"}, {"kind", "lathe"}, {"sort_order", -5}});
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(dashboardBody(machines)));
        Board board = openBoard(scene);
        QTRY_VERIFY(board.settled());
        WarRoomMachineCard* codeless = board.page->findChild<WarRoomDepartmentSection*>()->cards().front();
        QCOMPARE(codeless->values().title, QStringLiteral("檢測台"));
        QTest::mouseClick(codeless, Qt::LeftButton);
        QTest::keyClick(codeless, Qt::Key_Return);
        // Neither click nor Return opened a page: without a machine code there is no detail to ask
        // for.
        QCOMPARE(scene.navigator.depth(), 2);

        WarRoomMachineCard* lathe = board.page->findChild<WarRoomDepartmentSection*>()->cards().back();
        QCOMPARE(lathe->values().machineCode, QStringLiteral("M1000"));
        QTest::mouseClick(lathe, Qt::LeftButton);
        QTRY_COMPARE(scene.navigator.depth(), 3);
        QVERIFY(qobject_cast<WarRoomMachineDetailPage*>(scene.navigator.topPage()));
        // The board's own request is on the same path, so the wait is for the last request to
        // carry the detail action.
        QTRY_VERIFY(!scene.server.requestsTo(kWarRoomApiPath).isEmpty()
                    && scene.server.requestsTo(kWarRoomApiPath).last().queryValue(QStringLiteral("action"))
                        == "detail");
        QCOMPARE(scene.server.requestsTo(kWarRoomApiPath).last().rawQuery,
                 QByteArray("action=detail&machine_code=M1000&lang=zh-TW"));
        scene.navigator.pop();
        QTRY_COMPARE(scene.navigator.depth(), 2);

        // Return has to open the detail just as a click does.
        lathe->setFocus();
        QTest::keyClick(lathe, Qt::Key_Return);
        QTRY_COMPARE(scene.navigator.depth(), 3);
    }

    void theModuleCardOpensTheBoard()
    {
        PageScene scene;
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(dashboardBody(generatedMachines(1))));
        // "vi" differs from the default language of session(), so the query below shows that the
        // language was handed through.
        openHomeFirstScreen(QStringLiteral("module_war_room"), session("vi"), &scene.navigator);
        QCOMPARE(scene.navigator.depth(), 2);
        QVERIFY(qobject_cast<WarRoomPage*>(scene.navigator.topPage()));
        QCOMPARE(scene.navigator.topName(), QStringLiteral("war_room"));
        // The language and the cookie come from the session.
        QTRY_COMPARE(scene.server.requestsTo(kWarRoomApiPath).size(), 1);
        const FakeServer::Request request = scene.server.requestsTo(kWarRoomApiPath).value(0);
        QCOMPARE(request.rawQuery, QByteArray("action=dashboard&lang=vi"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=wall"));
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(!request.hasHeader("Accept"));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included in that same file, after the class it
// describes.
TOVRA_TEST(WarRoomPageTest)
#include "war_room_page_test.moc"

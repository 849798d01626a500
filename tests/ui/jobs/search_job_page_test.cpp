#include "support/api_paths.h"
#include "support/lost_answers.h"
#include "support/scoped_utc_clock.h"
#include "support/seed_times.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/search_job_page.h"
#include "ui/jobs/work_order_list_support.h"
#include "ui/toolkit/theme.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

// The search screen's state and steps, as its controls drive them.
class SearchJobPageProbe {
public:
    explicit SearchJobPageProbe(SearchJobPage* page)
        : _page(page)
    {
    }
    bool loading() const { return _page->_loading; }
    bool deleting() const { return _page->_deleting; }
    bool searching() const { return _page->_searchesRunning > 0; }
    bool cardsPending() const { return _page->_resultCards->filling(); }
    QString message() const { return _page->_message; }
    QLineEdit* input() const { return _page->_input; }
    QPushButton* searchButton() const { return _page->_searchButton; }
    void quietSearch() { _page->_searchJobs(false); }

private:
    SearchJobPage* _page;
};

namespace {

const QString kSearchPath = QStringLiteral("/api/search_api.php");

const QByteArray kThreeJobs = R"({"status":"ok","success":true,"jobs":[
    {"id":42,"drawing_no":"D-1","control_no":"C1","quantity":10,"status":"生產中","created_at":"2026-03-01 08:30"},
    {"id":"x","drawing_no":"D-2","control_no":"C2"},
    {"drawing_no":"D-3","control_no":"C3","current_process":"FORCE_CLOSED","created_at":"2026-03-01"}]})";

struct SearchScene : PageScene {
    QPointer<SearchJobPage> page;

    explicit SearchScene(Session session = Session{.role = QStringLiteral("admin"), .cookie = QStringLiteral("SID=9")})
    {
        server.on("", kLanguageApiPath,
                  FakeServer::Response::json(
                      R"({"status":"ok","translations":{"search_result_count":"找到 {count} 筆（{count}）",
                      "delete_no_permission":"沒有刪除權限","delete_success":"已刪除","delete_failed":"刪除失敗"}})"));
        server.on("GET", kSearchPath, FakeServer::Response::json(kThreeJobs));
        page = new SearchJobPage(session);
        navigator.pushDetached(page);
        // The texts come first, so that every message reads in them.
        [[maybe_unused]] const bool loaded =
            QTest::qWaitFor([] { return appText("search_result_count").startsWith(QStringLiteral("找到")); }, 3000);
    }
    SearchJobPageProbe probe() const { return SearchJobPageProbe(page); }
    void search(const QString& text)
    {
        probe().input()->setText(text);
        probe().searchButton()->click();
    }
    // Waits until the search requests reach `count` and their answers are in.
    bool waitSearches(int count)
    {
        const bool sent = QTest::qWaitFor([&] { return server.requestsTo(kSearchPath).size() >= count; }, 5000);
        const bool done = QTest::qWaitFor([&] { return !probe().loading() && !probe().cardsPending(); }, 5000);
        // New widgets of a shown page appear with the next turn of the event loop.
        QCoreApplication::processEvents();
        return sent && done;
    }
    QString messageLine() const
    {
        auto* line = page->findChild<QLabel*>(QStringLiteral("messageLine"));
        return line->isVisible() ? line->text() : QString();
    }
};

} // namespace

class SearchJobPageTest : public QObject {
    Q_OBJECT
private slots:
    void searchSendsTheTrimmedTextWithoutHeaders()
    {
        SearchScene scene;
        scene.search(QStringLiteral("  X1 "));
        QVERIFY(scene.waitSearches(1));
        const FakeServer::Request request = scene.server.requestsTo(kSearchPath).first();
        QCOMPARE(request.rawQuery, QByteArray("q=X1&lang=zh-TW"));
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(!request.hasHeader("Accept"));
        QCOMPARE(scene.messageLine(), QStringLiteral("找到 3 筆（3）"));
        QCOMPARE(shownWorkOrderCards(scene.page).size(), 3);
    }

    void blankTextSendsNothing()
    {
        SearchScene scene;
        scene.search(QStringLiteral("   "));
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.server.requestsTo(kSearchPath).isEmpty());
        QCOMPARE(scene.messageLine(), QStringLiteral("請輸入圖號或管制批號"));
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("cards"); // after a first search that found three
        QTest::newRow("no jobs") << QByteArray(R"({"status":"ok","success":true})") << QStringLiteral(u"查無符合的製令")
                                 << 0;
        QTest::newRow("refusal with message") << QByteArray(R"({"status":"ok","success":false,"message":"資料庫忙碌"})")
                                              << QStringLiteral("資料庫忙碌") << 3;
        QTest::newRow("refusal without message")
            << QByteArray(R"({"success":false})") << QStringLiteral(u"查詢失敗") << 3;
        QTest::newRow("HTML") << QByteArray("<html>") << QStringLiteral("NAS 伺服器無法連線") << 3;
    }
    void replies()
    {
        QFETCH(QByteArray, body);
        SearchScene scene;
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        QCOMPARE(shownWorkOrderCards(scene.page).size(), 3);
        scene.server.on("GET", kSearchPath, FakeServer::Response::json(body));
        // A quiet search keeps what the screen shows until its answer.
        scene.probe().quietSearch();
        QFETCH(QString, message);
        QFETCH(int, cards);
        // A quiet search sets no flag: its answer shows as the new message.
        QTRY_COMPARE(scene.messageLine(), message);
        QTRY_COMPARE(int(shownWorkOrderCards(scene.page).size()), cards);
    }

    void timeOutKeepsTheList()
    {
        SearchScene scene;
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        ScopedTimeLimitCut::silence(scene.server, "GET", kSearchPath);
        ScopedTimeLimitCut divisor("GET", kSearchPath);
        scene.probe().quietSearch();
        QVERIFY(QTest::qWaitFor([&] { return scene.probe().message() == QStringLiteral("NAS 伺服器無法連線"); }, 3000));
        QTest::qWait(20); // the list is not emptied
        QCOMPARE(shownWorkOrderCards(scene.page).size(), 3);
    }

    void searchWithSpinnerEmptiesTheListAndDisablesTheButton()
    {
        SearchScene scene;
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        FakeServer::Response slow = FakeServer::Response::json(kThreeJobs);
        slow.held = true;
        scene.server.on("GET", kSearchPath, slow);
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.probe().loading());
        QVERIFY(!scene.probe().searchButton()->isEnabled());
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QTRY_COMPARE(shownWorkOrderCards(scene.page).size(), 0);
        scene.probe().searchButton()->click();
        QTest::keyClick(scene.probe().input(), Qt::Key_Return);
        scene.server.releaseHeld();
        QVERIFY(scene.waitSearches(2));
        QCOMPARE(scene.server.requestsTo(kSearchPath).size(), 2);
        QVERIFY(scene.probe().searchButton()->isEnabled());
    }

    void clearEmptiesInputListAndMessage()
    {
        SearchScene scene;
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        scene.probe().input()->findChild<QAction*>(QStringLiteral("clearSearchAction"))->trigger();
        QTRY_COMPARE(shownWorkOrderCards(scene.page).size(), 0);
        QCOMPARE(scene.probe().input()->text(), QString());
        QCOMPARE(scene.messageLine(), QString());
    }

    void deleteButtonsFollowTheRight_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("shown");
        QTest::newRow("admin") << "admin" << QStringList() << true;
        QTest::newRow("delete_job") << "office" << QStringList{"delete_job"} << true;
        QTest::newRow("neither") << "office" << QStringList{"search_job"} << false;
    }
    void deleteButtonsFollowTheRight()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, shown);
        SearchScene scene(Session{.role = role, .permissions = permissions});
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        for (WorkOrderCard* card : shownWorkOrderCards(scene.page)) {
            QCOMPARE(card->deleteButton() != nullptr, shown);
        }
    }

    void entryWithoutAnIdIsRefusedWithoutDialog_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("zero") << QByteArray(R"("id":0,)");
        QTest::newRow("word") << QByteArray(R"("id":"x",)");
    }
    void entryWithoutAnIdIsRefusedWithoutDialog()
    {
        QFETCH(QByteArray, id);
        SearchScene scene;
        scene.server.on(
            "GET", kSearchPath,
            FakeServer::Response::json(R"({"status":"ok","success":true,"jobs":[{)" + id + R"("drawing_no":"D"}]})"));
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        shownWorkOrderCards(scene.page).first()->deleteButton()->click();
        QCOMPARE(scene.snack(), QStringLiteral("刪除失敗"));
        QTest::qWait(50); // no dialog opens and nothing is sent
        QVERIFY(!shownConfirmDialog());
        QVERIFY(scene.server.requestsTo(kDeleteJobApiPath).isEmpty());
        QVERIFY(!scene.probe().deleting());
    }

    void cancelSendsNothing()
    {
        SearchScene scene;
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        shownWorkOrderCards(scene.page).first()->deleteButton()->click();
        QVERIFY(answerConfirmDialog(false));
        QTRY_VERIFY(!scene.probe().deleting());
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.server.requestsTo(kDeleteJobApiPath).isEmpty());
    }

    void confirmedDeletionSendsTheIdOnceThenSearchesAgain()
    {
        SearchScene scene;
        FakeServer::Response slow = FakeServer::Response::json(R"({"success":true})");
        slow.held = true;
        scene.server.on("POST", kDeleteJobApiPath, slow);
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        WorkOrderCard* first = shownWorkOrderCards(scene.page).first();
        first->deleteButton()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // While the deletion runs every delete button is off.
        for (WorkOrderCard* card : shownWorkOrderCards(scene.page)) {
            QVERIFY(!card->deleteButton()->isEnabled());
        }
        QTRY_VERIFY(!shownConfirmDialog());
        scene.server.releaseHeld();
        QVERIFY(scene.waitSearches(2));
        QTRY_VERIFY(!scene.probe().deleting());
        const FakeServer::Request request = scene.server.requestsTo(kDeleteJobApiPath).first();
        QCOMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), 1);
        QCOMPARE(request.body, QByteArray(R"({"job_id":42})"));
        QCOMPARE(request.header("Cookie"), QByteArray("SID=9"));
        QCOMPARE(scene.snack(), QStringLiteral("已刪除"));
        QCOMPARE(scene.server.requestsTo(kSearchPath).last().rawQuery, QByteArray("q=D&lang=zh-TW"));
    }

    void refusalShowsItsLoadedText()
    {
        SearchScene scene;
        scene.server.on("POST", kDeleteJobApiPath,
                        FakeServer::Response::json(R"({"success":false,"message_key":"delete_no_permission"})"));
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        shownWorkOrderCards(scene.page).first()->deleteButton()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.snack(), QStringLiteral("沒有刪除權限"));
        QTest::qWait(50); // no search follows a refusal
        QCOMPARE(scene.server.requestsTo(kSearchPath).size(), 1);
    }

    // A refusal changed nothing; a lost answer may hide a done deletion, so the results are read
    // again, once, and the deletion is never sent again by itself.
    void deletionAnswers_data()
    {
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("searches");
        QTest::newRow("deleted") << FakeServer::Response::json(R"({"success":true})") << QStringLiteral("已刪除") << 2;
        QTest::newRow("refused") << FakeServer::Response::json(
            R"({"success":false,"message_key":"delete_no_permission"})")
                                 << QStringLiteral("沒有刪除權限") << 1;
        for (const auto& [name, answer] : lostAnswers()) {
            QTest::newRow(name) << answer << appText("system_connection_failed") << 2;
        }
    }
    void deletionAnswers()
    {
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, message);
        QFETCH(int, searches);
        SearchScene scene;
        scene.server.on("POST", kDeleteJobApiPath, answer);
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        shownWorkOrderCards(scene.page).first()->deleteButton()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.snack(), message);
        QVERIFY(scene.waitSearches(searches));
        QTest::qWait(100); // neither the deletion nor the search is sent again
        QCOMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), 1);
        QCOMPARE(scene.server.requestsTo(kSearchPath).size(), searches);
        QVERIFY(!scene.probe().deleting());
    }

    // A quiet search that runs when a deletion ends may have been answered before it: the search
    // the deletion asks for follows it, so its older answer cannot land last.
    void aSearchRunningWhenADeletionEndsIsFollowedByAnother()
    {
        SearchScene scene;
        scriptAReadOvertakenByADeletion(scene.server, kSearchPath, kThreeJobs, kJobsAfterDeletingC1);
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        scene.probe().quietSearch();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        shownWorkOrderCards(scene.page).first()->deleteButton()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), 1);
        // The deletion has ended; the older search's answer comes after it.
        QTRY_VERIFY(!scene.probe().deleting());
        scene.server.releaseHeld();
        // Every answer in, the older one included.
        QTRY_VERIFY_WITH_TIMEOUT(scene.server.requestsTo(kSearchPath).size() == 3 && !scene.probe().searching(), 6000);
        QTest::qWait(100); // no fourth search follows
        QCOMPARE(scene.server.requestsTo(kSearchPath).size(), 3);
        QCOMPARE(shownWorkOrderCards(scene.page).size(), 1);
    }

    void returnFromTheDetail_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("with a change") << true;
        QTest::newRow("without a change") << false;
    }
    void returnFromTheDetail()
    {
        QFETCH(bool, changed);
        SearchScene scene;
        scene.server.on("GET", QStringLiteral("/api/job_detail_api.php"),
                        FakeServer::Response::json(R"({"success":true,"job":{}})"));
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        QTest::mouseClick(shownWorkOrderCards(scene.page).first(), Qt::LeftButton, {}, QPoint(40, 20));
        QTRY_VERIFY(qobject_cast<JobDetailPage*>(scene.navigator.topPage()));
        QTRY_VERIFY(!scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).isEmpty());
        QCOMPARE(scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).first().query.first().second,
                 QStringLiteral("C1"));
        FakeServer::Response slow = FakeServer::Response::json(kThreeJobs);
        slow.held = true;
        scene.server.on("GET", kSearchPath, slow);
        scene.navigator.pop(changed);
        if (changed) {
            QTRY_COMPARE(scene.server.heldCount(), 1);
        } else {
            QTest::qWait(100); // no search follows
            QCOMPARE(scene.server.requestsTo(kSearchPath).size(), 1);
        }
        // The quiet search keeps the list and message while it runs.
        QCOMPARE(shownWorkOrderCards(scene.page).size(), 3);
        QVERIFY(!scene.messageLine().isEmpty());
        scene.server.releaseHeld();
        QVERIFY(scene.waitSearches(changed ? 2 : 1));
        QCOMPARE(scene.server.requestsTo(kSearchPath).size(), changed ? 2 : 1);
    }

    void refreshKeyRunsAQuietSearch()
    {
        SearchScene scene;
        scene.search(QStringLiteral("D"));
        QVERIFY(scene.waitSearches(1));
        scene.navigator.activateWindow();
        QTest::keyClick(scene.page, Qt::Key_F5);
        QVERIFY(scene.waitSearches(2));
        QCOMPARE(scene.server.requestsTo(kSearchPath).last().rawQuery, QByteArray("q=D&lang=zh-TW"));
    }

    void seededResultsScreenshot()
    {
        // Ages are counted in Taipei's calendar days: the factory as it stands late in the day,
        // when the seed's orders of today were made today.
        const long long lateInTheDay = taipeiTodayAt(23, 30);
        const ScopedUtcClock clock(QDateTime::fromSecsSinceEpoch(lateInTheDay, Qt::UTC));
        StandInScene scene(QSize(1280, 900), lateInTheDay);
        QVERIFY(scene.port > 0);
        Navigator& navigator = scene.navigator;
        auto* page = new SearchJobPage(Session{.role = QStringLiteral("admin")});
        navigator.pushDetached(page);
        // A search before the texts arrive keeps its message in the built-in words.
        QVERIFY(QTest::qWaitFor([] { return AppText::holdsLoadedText(QStringLiteral("search_result_count")); }, 5000));
        SearchJobPageProbe probe(page);
        probe.input()->setText(QStringLiteral("JC2026"));
        probe.searchButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !probe.loading() && !probe.message().isEmpty(); }, 5000));
        // The six work orders, the six lathe and mill orders (a running mill setup and a sample
        // not started among them), the three off-line orders, the four running production stages
        // and the three orders that hold machines for field work, the two stopped for an
        // abnormal reason, the eleven whose outsourced step runs and the six of the opened
        // outsourcing orders: more than a screenful, built a turn at a time.
        QTRY_COMPARE(shownWorkOrderCards(page).size(), 41);
        QSet<QRgb> tints;
        for (WorkOrderCard* card : shownWorkOrderCards(page)) {
            tints.insert(card->fill().rgb());
        }
        // White, one day (the running production stages), three, ten and twenty days.
        QCOMPARE(tints.size(), 5);
        saveScreenshot(navigator, QStringLiteral("search_job_seeded_1280x900.png"));
    }
};

TOVRA_TEST(SearchJobPageTest)
#include "search_job_page_test.moc"

/*
 * Drives the records overview and the records list against a scripted server and checks the
 * requests they send, the text and cards they show, and what a list reports when it is left. A
 * test builds its scene, opens a page, waits for the load to settle and then reads the widgets.
 * The scene starts with good answers for its three paths, and a test that needs another answer
 * scripts it before the request that should get it. Request counts run from the start of a scene,
 * so a wait after a reload asks for a higher number than the one before. The last test uses a
 * different scene, with seeded data, and saves screenshots.
 */
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/lost_answers.h"
#include "support/test_registry.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/window_input.h"
#include "ui/jobs/record_category_tile.h"
#include "ui/jobs/records_list_page.h"
#include "ui/jobs/records_page.h"
#include "ui/jobs/records_tile_layout.h"
#include "ui/jobs/work_order_list_support.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QTest>

// Holds a plain pointer and owns nothing, so a probe is made on the spot for each reading. The
// page must still exist at that moment, as no member checks the pointer.
class RecordsPageProbe {
public:
    explicit RecordsPageProbe(RecordsPage* page)
        : _page(page)
    {
    }
    bool loading() const { return _page->_loading; }
    QString message() const { return _page->_message; }
    // loading() stays false during such a load, so it cannot tell when the load ends. A test has
    // to wait for the effect instead, such as a new message.
    void quietLoad() { _page->_loadCounts(false); }

private:
    RecordsPage* _page;
};

class RecordsListPageProbe {
public:
    explicit RecordsListPageProbe(RecordsListPage* page)
        : _page(page)
    {
    }
    bool loading() const { return _page->_loading; }
    // Covers quiet loads too, which loading() does not, so this is the one to wait on after
    // quietLoad().
    bool inFlight() const { return _page->_inFlight; }
    // The cards are filled in apart from the request, so a finished request alone does not mean
    // that they can be counted or clicked.
    bool cardsPending() const { return _page->_cards->filling(); }
    bool changed() const { return _page->_changed; }
    QString message() const { return _page->_message; }
    void quietLoad() { _page->_loadJobs(false); }

private:
    RecordsListPage* _page;
};

namespace {

const QString kCountsPath = QStringLiteral("/api/records_api.php");
const QString kListPath = QStringLiteral("/api/records_list_api.php");

const QByteArray kCounts =
    R"({"status":"ok","success":true,"counts":{"material":"12","lathe":4,"mill":2.5,"completed":3}})";
// One job is under way, with 3 of 5 processes done and a current process, and one is finished with
// 5 of 5 and no current process. The two give different last lines on their cards.
const QByteArray kTwoJobs = R"({"status":"ok","success":true,"jobs":[
    {"id":42,"drawing_no":"D-1","control_no":"C1","total_processes":5,"completed_processes":3,"current_process":"車床"},
    {"id":43,"drawing_no":"D-2","control_no":"C2","total_processes":5,"completed_processes":5}]})";

// The page must contain a label of this name, since the search result is used without a check.
QString title(QWidget* page)
{
    return page->findChild<QLabel*>(QStringLiteral("navTitle"))->text();
}

// Tests isHidden() on the label's parent, because hiding a parent does not mark the label itself
// as hidden. Unlike isVisible(), this does not depend on whether the window around it is shown.
QStringList tileTitles(QWidget* page)
{
    QStringList out;
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("tileTitle"))) {
        if (!label->parentWidget()->isHidden()) {
            out << label->text();
        }
    }
    return out;
}

// Returns the first message line that is really on screen, which needs its ancestors to be shown
// too. With none visible the result is an empty string, so comparing with QString() checks that no
// message is shown.
QString shownMessage(QWidget* page)
{
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("messageLine"))) {
        if (label->isVisible()) {
            return label->text();
        }
    }
    return {};
}

struct RecordsScene : PageScene {
    // Turns null if the page is destroyed, and is null until openOverview() has run; the count and
    // tile helpers need it set.
    QPointer<RecordsPage> overview;

    RecordsScene()
    {
        server.on("GET", kCountsPath, FakeServer::Response::json(kCounts));
        server.on("GET", kListPath, FakeServer::Response::json(kTwoJobs));
        server.on("POST", kDeleteJobApiPath, FakeServer::Response::json(R"({"success":true})"));
    }
    void openOverview()
    {
        // The admin role gives the lists opened from the tiles their delete buttons. The cookie is
        // there so that a test can show it is not sent with the counts request.
        overview = new RecordsPage(Session{.role = QStringLiteral("admin"), .cookie = QStringLiteral("SID=1")});
        navigator.pushDetached(overview);
    }
    // Waits until at least this many count requests have been made in the whole scene and the page
    // is no longer loading. Returns false if either wait runs out after five seconds.
    bool waitCounts(int requests)
    {
        // The request comes first: before it is sent, loading() could still be false from an
        // earlier load and end the wait too soon.
        const bool sent = QTest::qWaitFor([&] { return server.requestsTo(kCountsPath).size() >= requests; }, 5000);
        const bool done = QTest::qWaitFor([&] { return !RecordsPageProbe(overview).loading(); }, 5000);
        // New widgets of a shown page appear with the next turn of the event loop.
        QCoreApplication::processEvents();
        return sent && done;
    }
    // Null when the page on top is of another type.
    RecordsListPage* topList() const { return qobject_cast<RecordsListPage*>(navigator.topPage()); }
    // Like waitCounts(), but it looks at the request and the cards rather than the loading flag,
    // so it also serves after quiet loads. A null list makes it return false once the time is up.
    bool waitList(RecordsListPage* list, int requests)
    {
        const bool sent = QTest::qWaitFor([&] { return server.requestsTo(kListPath).size() >= requests; }, 5000);
        const bool done = QTest::qWaitFor(
            [&] {
                return list && !RecordsListPageProbe(list).inFlight() && !RecordsListPageProbe(list).cardsPending();
            },
            5000);
        QCoreApplication::processEvents();
        return sent && done;
    }
    // The index counts only tiles that are not hidden. An index past the end gives null, which
    // lets a caller keep trying until the tiles exist.
    RecordCategoryTile* tile(int index) const
    {
        QList<RecordCategoryTile*> shown;
        for (RecordCategoryTile* tile : overview->findChildren<RecordCategoryTile*>()) {
            if (!tile->isHidden()) {
                shown << tile;
            }
        }
        return shown.value(index);
    }
};

} // namespace

class RecordsPageTest : public QObject {
    Q_OBJECT
private slots:
    void countsComeFromAHeaderlessGetWithoutQuery()
    {
        RecordsScene scene;
        scene.openOverview();
        QVERIFY(scene.waitCounts(1));
        const FakeServer::Request request = scene.server.requestsTo(kCountsPath).first();
        QCOMPARE(request.rawQuery, QByteArray());
        // The session was given a cookie in openOverview(), so its absence here is the page's
        // doing and not an empty session.
        QVERIFY(!request.hasHeader("Cookie"));
        QTRY_COMPARE(tileTitles(scene.overview).size(), 9);
        const QStringList titles = tileTitles(scene.overview);
        // From kCounts: "12" becomes 12, 4 stays 4, 2.5 becomes 0, and the two categories that the
        // answer lacks show 0 instead of being left out.
        QCOMPARE(titles.mid(0, 5),
                 (QStringList{appText("process_material") + QStringLiteral("（12）"),
                              appText("process_lathe") + QStringLiteral("（4）"),
                              appText("process_mill") + QStringLiteral("（0）"),
                              appText("process_offline") + QStringLiteral("（0）"), QStringLiteral("A類別（0）")}));
        QCOMPARE(titles.last(), appText("records_completed") + QStringLiteral("（3）"));
        QCOMPARE(title(scene.overview), appText("records_title"));
    }

    void failureKeepsTheCountsUntilAGoodLoad()
    {
        RecordsScene scene;
        scene.openOverview();
        QVERIFY(scene.waitCounts(1));
        // The status still says ok; success being false is enough to make the load a failure.
        scene.server.on("GET", kCountsPath, FakeServer::Response::json(R"({"status":"ok","success":false})"));
        // Quiet loads set no flag: their answers show as the message.
        RecordsPageProbe(scene.overview).quietLoad();
        QTRY_COMPARE(shownMessage(scene.overview), QStringLiteral("NAS 伺服器無法連線"));
        QTRY_COMPARE(tileTitles(scene.overview).value(0), appText("process_material") + QStringLiteral("（12）"));
        scene.server.on("GET", kCountsPath, FakeServer::Response::json(kCounts));
        scene.navigator.activateWindow();
        QTest::keyClick(scene.overview, Qt::Key_F5);
        QTRY_COMPARE(shownMessage(scene.overview), QString());
        // Opening, the quiet load and F5 make three. A retry of the failed load by the page itself
        // would make it more.
        QCOMPARE(scene.server.requestsTo(kCountsPath).size(), 3);
    }

    void tileColumnsFollowTheWidth()
    {
        QWidget host;
        TileGridLayout* layout = newRecordsTileLayout(&host);
        // Each pair sits on both sides of a limit: three columns start at 1100, two at 600, and
        // anything narrower gets one.
        QCOMPARE(layout->columnsFor(1100), 3);
        QCOMPARE(layout->columnsFor(1099), 2);
        QCOMPARE(layout->columnsFor(600), 2);
        QCOMPARE(layout->columnsFor(599), 1);

        RecordsScene scene;
        // Wide enough for three columns, so the tile with index 3 is the first of the second row
        // (3 / 3 = 1, remainder 0). The position checks below depend on that.
        scene.navigator.resize(1400, 900);
        scene.openOverview();
        QVERIFY(scene.waitCounts(1));
        // The grid places its tiles once it lays out.
        QTRY_VERIFY(scene.tile(3) && scene.tile(3)->geometry().top() > scene.tile(0)->geometry().bottom());
        const QRect first = scene.tile(0)->geometry();
        const QRect second = scene.tile(1)->geometry();
        const QRect fourth = scene.tile(3)->geometry();
        QCOMPARE(first.height(), 128);
        QCOMPARE(second.top(), first.top());
        // QRect::right() is left + width - 1, hence the extra 1. A tile at 0 with width 100 has
        // right() 99; a neighbour at 112 gives 112 - 99 - 1 = 12. bottom() works the same way for
        // the row gap.
        QCOMPARE(second.left() - first.right() - 1, 12);
        QCOMPARE(fourth.left(), first.left());
        QCOMPARE(fourth.top() - first.bottom() - 1, 8);
    }

    void completedTileOpensTheCompletedList()
    {
        RecordsScene scene;
        // Replaced before the tile is clicked, so the list's first read already finds no jobs and
        // shows the text for an empty list.
        scene.server.on("GET", kListPath, FakeServer::Response::json(R"({"status":"ok","success":true,"jobs":[]})"));
        scene.openOverview();
        QVERIFY(scene.waitCounts(1));
        // Index 8 is the last of the nine tiles, the completed one.
        QTest::mouseClick(scene.tile(8), Qt::LeftButton, {}, QPoint(20, 20));
        RecordsListPage* list = scene.topList();
        QVERIFY(list);
        QVERIFY(scene.waitList(list, 1));
        // The process is sent even when it is empty; the parameter is not dropped.
        QCOMPARE(scene.server.requestsTo(kListPath).first().rawQuery, QByteArray("type=completed&process=&lang=zh-TW"));
        QCOMPARE(title(list), appText("records_completed"));
        QCOMPARE(shownMessage(list), appText("records_no_completed"));
    }

    void leavingAListReportsWhetherItChanged_data()
    {
        QTest::addColumn<bool>("deleteOne");
        QTest::newRow("after a deletion") << true;
        QTest::newRow("untouched") << false;
    }
    void leavingAListReportsWhetherItChanged()
    {
        QFETCH(bool, deleteOne);
        RecordsScene scene;
        scene.openOverview();
        QVERIFY(scene.waitCounts(1));
        // Index 1 is the lathe tile, which is why the query below carries process=lathe.
        QTest::mouseClick(scene.tile(1), Qt::LeftButton, {}, QPoint(20, 20));
        RecordsListPage* list = scene.topList();
        QVERIFY(scene.waitList(list, 1));
        QCOMPARE(scene.server.requestsTo(kListPath).first().rawQuery,
                 QByteArray("type=active&process=lathe&lang=zh-TW"));
        if (deleteOne) {
            shownWorkOrderCards(list).first()->deleteButton()->click();
            QVERIFY(answerConfirmDialog(true));
            // The second request is the reload that the deletion causes. Waiting for it keeps the
            // leave below apart from the case where the reload is still running.
            QVERIFY(scene.waitList(list, 2));
            QVERIFY(RecordsListPageProbe(list).changed());
        }
        list->findChild<QPushButton*>(QStringLiteral("footerBackButton"))->click();
        // Two pages remain after the list has gone: the overview and the one beneath it.
        QTRY_COMPARE(scene.navigator.depth(), 2);
        if (deleteOne) {
            // The overview reads its counts again only because the list reported a change: one
            // read on opening, one on return.
            QTRY_COMPARE(scene.server.requestsTo(kCountsPath).size(), 2);
        } else {
            QTest::qWait(100); // the counts are not read again
            QCOMPARE(scene.server.requestsTo(kCountsPath).size(), 1);
        }
        QCOMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), deleteOne ? 1 : 0);
    }
    // A refusal changed nothing; a lost answer may hide a done deletion: the list is read again
    // once, and the overview's counts too when the user goes back.
    void deletionAnswers_data()
    {
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("mayHaveChanged");
        QTest::newRow("deleted") << FakeServer::Response::json(R"({"success":true})") << appText("delete_success")
                                 << true;
        QTest::newRow("refused") << FakeServer::Response::json(R"({"success":false,"message":"已有生產紀錄"})")
                                 << QStringLiteral("已有生產紀錄") << false;
        // Each kind of lost answer gets its own row, and all expect the same: the connection
        // message and a list that counts as changed.
        for (const auto& [name, answer] : lostAnswers()) {
            QTest::newRow(name) << answer << appText("system_connection_failed") << true;
        }
    }
    void deletionAnswers()
    {
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, message);
        QFETCH(bool, mayHaveChanged);
        RecordsScene scene;
        // Takes the place of the scene's default success, before any deletion is sent.
        scene.server.on("POST", kDeleteJobApiPath, answer);
        scene.openOverview();
        QVERIFY(scene.waitCounts(1));
        QTest::mouseClick(scene.tile(1), Qt::LeftButton, {}, QPoint(20, 20));
        RecordsListPage* list = scene.topList();
        QVERIFY(scene.waitList(list, 1));
        shownWorkOrderCards(list).first()->deleteButton()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.snack(), message);
        // Two when the deletion may have happened, the first read plus the reload, and one after a
        // refusal. The same number fits the overview's count requests at the end, where the second
        // one follows the return.
        const int lists = mayHaveChanged ? 2 : 1;
        QVERIFY(scene.waitList(list, lists));
        QTest::qWait(100); // neither the deletion nor the list is sent again
        QCOMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), 1);
        QCOMPARE(scene.server.requestsTo(kListPath).size(), lists);
        QCOMPARE(RecordsListPageProbe(list).changed(), mayHaveChanged);
        list->findChild<QPushButton*>(QStringLiteral("footerBackButton"))->click();
        QTRY_COMPARE(scene.navigator.depth(), 2);
        QTRY_COMPARE(scene.server.requestsTo(kCountsPath).size(), lists);
    }
};

class RecordsListPageTest : public QObject {
    Q_OBJECT
private slots:
    void titleNamesTheCategory_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("title");
        QTest::newRow("lathe") << "active"
                               << "lathe"
                               << appText("process_lathe") + QStringLiteral("｜") + appText("records_active");
        QTest::newRow("category a") << "active"
                                    << "category_a" << QStringLiteral("A類別｜") + appText("records_active");
        // A process without a known name leaves out both the name and the separator, so only the
        // general title remains.
        QTest::newRow("unknown process") << "active"
                                         << "welding" << appText("records_active");
        // Here the type decides the title alone and the process is empty.
        QTest::newRow("completed") << "completed"
                                   << "" << appText("records_completed");
    }
    void titleNamesTheCategory()
    {
        QFETCH(QString, type);
        QFETCH(QString, process);
        RecordsScene scene;
        // A session without a role, so the cards must come without delete buttons, as the last
        // check confirms.
        auto* list = new RecordsListPage(Session{}, type, process);
        scene.navigator.pushDetached(list);
        QVERIFY(scene.waitList(list, 1));
        QTEST(title(list), "title");
        QCOMPARE(shownMessage(list),
                 appText("records_count_prefix") + QStringLiteral("2") + appText("records_count_suffix"));
        const QList<WorkOrderCard*> cards = shownWorkOrderCards(list);
        QCOMPARE(cards.size(), 2);
        // The last text of a card tells its state: the current process while work remains, or the
        // done line when 5 of 5 are complete.
        QCOMPARE(cardTexts(cards[0]).last(), appText("current_process") + QStringLiteral("車床"));
        QCOMPARE(cardTexts(cards[1]).last(), QStringLiteral(u"✓ ") + appText("all_process_done"));
        QCOMPARE(cards[1]->fill(), QColor(Qt::white));
        QVERIFY(!cards[0]->deleteButton());
    }

    void refreshWhileALoadRunsSendsNothing()
    {
        RecordsScene scene;
        FakeServer::Response slow = FakeServer::Response::json(kTwoJobs);
        // A held answer stays back until releaseHeld(), which keeps the first load running for as
        // long as the test needs.
        slow.held = true;
        scene.server.on("GET", kListPath, slow);
        auto* list = new RecordsListPage(Session{}, QStringLiteral("active"), QStringLiteral("mill"));
        scene.navigator.pushDetached(list);
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(RecordsListPageProbe(list).inFlight());
        // Both ways to refresh are tried during the load, the loader called directly and the F5
        // key. Neither may send a request or leave one queued for later.
        RecordsListPageProbe(list).quietLoad();
        scene.navigator.activateWindow();
        QTest::keyClick(list, Qt::Key_F5);
        scene.server.releaseHeld();
        QVERIFY(scene.waitList(list, 1));
        QTest::qWait(50); // no second read follows
        QCOMPARE(scene.server.requestsTo(kListPath).size(), 1);
    }

    // A load that runs when a deletion ends may have been answered before it: the read the
    // deletion asks for follows it instead of being dropped.
    void aLoadRunningWhenADeletionEndsIsFollowedByAnother()
    {
        RecordsScene scene;
        // The script leaves the first read answered, holds the second and gives the third the jobs
        // without the deleted one. The steps below must make their reads in that order.
        scriptAReadOvertakenByADeletion(scene.server, kListPath, kTwoJobs, kJobsAfterDeletingC1);
        auto* list = new RecordsListPage(Session{.role = QStringLiteral("admin")}, QStringLiteral("active"),
                                         QStringLiteral("mill"));
        scene.navigator.pushDetached(list);
        QVERIFY(scene.waitList(list, 1));
        RecordsListPageProbe(list).quietLoad();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        shownWorkOrderCards(list).first()->deleteButton()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), 1);
        // The deletion has ended; the older read's answer comes after it.
        QTRY_VERIFY(RecordsListPageProbe(list).changed());
        scene.server.releaseHeld();
        // Opening, the held quiet load and the read that follows the deletion make three.
        QVERIFY(scene.waitList(list, 3));
        QCOMPARE(scene.server.requestsTo(kListPath).size(), 3);
        // One card shows that the last read won: the older answer, released after the deletion,
        // did not bring the deleted job back.
        QCOMPARE(shownWorkOrderCards(list).size(), 1);
        QVERIFY(RecordsListPageProbe(list).changed());
    }

    void failureKeepsTheList()
    {
        RecordsScene scene;
        auto* list = new RecordsListPage(Session{}, QStringLiteral("active"), QStringLiteral("mill"));
        scene.navigator.pushDetached(list);
        QVERIFY(scene.waitList(list, 1));
        // The message in the answer is what the page shows. The two cards must stay, since a
        // failed read says nothing about the jobs.
        scene.server.on("GET", kListPath, FakeServer::Response::json(R"({"success":false,"message":"稍後再試"})"));
        RecordsListPageProbe(list).quietLoad();
        QVERIFY(scene.waitList(list, 2));
        QCOMPARE(shownMessage(list), QStringLiteral("稍後再試"));
        QCOMPARE(shownWorkOrderCards(list).size(), 2);
    }

    // Leaving while the reload after a deletion runs still tells the overview: the deletion
    // happened. (The flag was once set only after the reload, and such a leave said false.)
    void leavingDuringTheReloadAfterADeletionReportsTheChange()
    {
        RecordsScene scene;
        auto* list = new RecordsListPage(Session{.role = QStringLiteral("admin")}, QStringLiteral("active"),
                                         QStringLiteral("mill"));
        // push() is used instead of pushDetached() because its task delivers the value that the
        // list leaves behind.
        auto result = scene.navigator.push(list);
        QVERIFY(scene.waitList(list, 1));
        FakeServer::Response slow = FakeServer::Response::json(kTwoJobs);
        slow.held = true;
        // Set after the first load has finished, so only the reload after the deletion is held.
        scene.server.on("GET", kListPath, slow);
        shownWorkOrderCards(list).first()->deleteButton()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(RecordsListPageProbe(list).inFlight());
        // This yields false although the list does leave. Whether something changed is told by the
        // task from push(), read on the next line.
        QVERIFY(awaitTask(scene.navigator.maybePop()) == false);
        QCOMPARE(awaitTask(std::move(result)), QVariant(true));
        // Let go only after the list has left, so the reload was unanswered during the whole
        // leave.
        scene.server.releaseHeld();
    }

    // A double click on the confirmation's delete button deletes once; its second click lands on
    // the list under the closed dialog and must not open the order there (it once opened the
    // deleted one). The list is long enough to lie under the dialog.
    void doubleClickOnTheDeleteConfirmationOpensNothing()
    {
        RecordsScene scene;
        Json jobs = Json::array();
        // Twelve jobs with ids 50 to 61 and control numbers C0 to C11, enough for a card to lie
        // behind the confirm button.
        for (int i = 0; i < 12; ++i) {
            jobs.push_back(Json{{"id", 50 + i},
                                {"drawing_no", "D"},
                                {"control_no", "C" + std::to_string(i)},
                                {"total_processes", 5},
                                {"completed_processes", 1}});
        }
        const Json reply{{"status", "ok"}, {"success", true}, {"jobs", jobs}};
        scene.server.on("GET", kListPath, FakeServer::Response::json(QByteArray::fromStdString(reply.dump())));
        auto* list = new RecordsListPage(Session{.role = QStringLiteral("admin")}, QStringLiteral("active"),
                                         QStringLiteral("mill"));
        scene.navigator.pushDetached(list);
        QVERIFY(scene.waitList(list, 1));
        shownWorkOrderCards(list).first()->deleteButton()->click();
        QTRY_VERIFY(shownConfirmDialog());
        // The list drawn again with its delete buttons off shows its new cards on the next turn.
        QTRY_VERIFY(!RecordsListPageProbe(list).cardsPending());
        QCoreApplication::processEvents();
        QPushButton* confirm = shownConfirmDialog()->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        // Taken in screen coordinates while the dialog is open, since the second click needs the
        // same point after the button has gone.
        const QPoint at = confirm->mapToGlobal(confirm->rect().center());
        bool cardUnder = false;
        // childAt() searches only the list's own children, so the dialog above does not get in the
        // way. It gives the innermost widget, and the walk up its parents finds the card around
        // it.
        for (QWidget* w = list->childAt(list->mapFromGlobal(at)); w; w = w->parentWidget()) {
            cardUnder = cardUnder || qobject_cast<WorkOrderCard*>(w);
        }
        // Without a card at this point the second click would hit nothing and the test would pass
        // for the wrong reason.
        QVERIFY(cardUnder);

        TimedMouse mouse;
        mouse.click(at, 0);
        QTRY_COMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), 1);
        // The second click must wait until the dialog is gone; before that it would land on the
        // dialog and not on the list.
        QTRY_VERIFY(!shownConfirmDialog());
        mouse.click(at, 150);
        QVERIFY(scene.waitList(list, 2));

        // An opened order would be a page on top of the list.
        QCOMPARE(scene.navigator.topPage(), list);
        QCOMPARE(scene.server.requestsTo(kDeleteJobApiPath).size(), 1);
    }

    void seededListsScreenshot()
    {
        StandInScene scene(QSize(1280, 900));
        QVERIFY(scene.port > 0);
        Navigator& navigator = scene.navigator;
        auto* overview = new RecordsPage(Session{.role = QStringLiteral("admin")});
        navigator.pushDetached(overview);
        // Waits on the loading flag alone, without a request count, so the flag must already be
        // set when pushDetached() returns.
        QVERIFY(QTest::qWaitFor([&] { return !RecordsPageProbe(overview).loading(); }, 5000));
        QCoreApplication::processEvents();
        saveScreenshot(navigator, QStringLiteral("records_overview_seeded_1280x900.png"));

        auto* list = new RecordsListPage(Session{.role = QStringLiteral("admin")}, QStringLiteral("active"),
                                         QStringLiteral("category_b"));
        navigator.pushDetached(list);
        QVERIFY(QTest::qWaitFor(
            [&] { return !RecordsListPageProbe(list).loading() && !RecordsListPageProbe(list).cardsPending(); }, 5000));
        QCoreApplication::processEvents();
        // Collects the distinct card colours; equal ones merge in the set. The seeded jobs must
        // give at least three, so that the screenshot shows the tints side by side.
        QSet<QRgb> tints;
        for (WorkOrderCard* card : shownWorkOrderCards(list)) {
            tints.insert(card->fill().rgb());
        }
        QVERIFY(tints.size() >= 3);
        saveScreenshot(navigator, QStringLiteral("records_list_seeded_1280x900.png"));
    }
};

// Both classes declare Q_OBJECT in a source file, so their meta-object code is included below,
// after the class definitions it needs. The included name has to match this file's name.
TOVRA_TEST(RecordsPageTest)
TOVRA_TEST(RecordsListPageTest)
#include "records_pages_test.moc"

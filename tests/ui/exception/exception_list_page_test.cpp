/*
 * Tests the record list from the outside: filter fields in, query strings out, JSON records in,
 * cards out. ListScene opens the page and waits for its first load, while cases that need to see
 * the loading itself push the page on their own. Voiding goes through a confirmation dialog and a
 * POST, and its outcome decides whether the list is read a second time. Request counts therefore
 * include the opening load, so a count of 2 means one reload.
 */
#include "support/labelled_line.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/fill_probe.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/screenshot.h"
#include "ui/exception/ng_filter_fields.h"
#include "ui/exception/ng_record_card.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The first record is complete apart from a process. The second is voided, has a null drawing
// number and lacks the stage, machine and time. The third entry is no object and must be dropped,
// so two cards are expected. Several cases rely on record 7 being the only one that offers a void
// button.
const QByteArray kTwoRecords = R"({"success":true,"items":[
    {"id":7,"ng_type":"setup","drawing_no":"D-1","control_no":"C-1","stage_no":1,"machine_no":"LATHE_01",
     "option_name":"刮傷","quantity":3,"can_void":true,"created_by_name":"林美玲","created_at":"2026-03-01 08:00"},
    {"id":8,"ng_type":"production","drawing_no":null,"control_no":"C-2","option_name":"毛邊","quantity":0,
     "is_voided":true,"display_quantity":4,"can_void":true,"operator_name":"王"},
    "not a record"]})";

// `count` production records of one shape.
QByteArray manyRecords(int count)
{
    QByteArray body = R"({"success":true,"items":[)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each record but the first, which keeps the array valid JSON for
        // any count. Ids start at 1 and drawing numbers at 0, so the first record is id 1 with D-0
        // and record 5000 is D-4999.
        body += QByteArray(i ? "," : "") + R"({"id":)" + QByteArray::number(i + 1)
            + R"(,"ng_type":"production","drawing_no":"D-)" + QByteArray::number(i)
            + R"(","control_no":"C-1","stage_no":1,"option_name":"毛邊","quantity":2,"can_void":true})";
    }
    return body + "]}";
}

QList<NgRecordCard*> shownCards(QWidget* page)
{
    return shownNamed<NgRecordCard>(page, QString());
}

QStringList cardLines(NgRecordCard* card)
{
    return shownTexts(card, QStringLiteral("cardLine"));
}

// The page pointer stays null until open() has run, and the helpers below it use the pointer
// unchecked, so open() comes first.
struct ListScene : NgScene {
    ExceptionListPage* page = nullptr;

    // Returns only after the first load has ended. A reply that is held back would make this wait
    // fail, so such cases push the page themselves.
    void open(const QString& type = {})
    {
        page = push(new ExceptionListPage(api, type));
        QVERIFY(waitIdle<ExceptionListPageProbe>(page));
    }
    QLineEdit* field(const char* name) const { return page->findChild<QLineEdit*>(QLatin1String(name)); }
    // Clicks and returns at once; a caller that wants the result of the reload has to wait with
    // idle() afterwards.
    void press(const char* name) const { page->findChild<QPushButton*>(QLatin1String(name))->click(); }
    bool idle() { return waitIdle<ExceptionListPageProbe>(page); }
};

} // namespace

class ExceptionListPageTest : public QObject {
    Q_OBJECT
private slots:
    void filtersAreTrimmedAndBlankOnesStayHome_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("trimmed, blank operator left out")
            << "setup"
            << "  D-1 "
            << "   " << QByteArray("action=list&type=setup&drawing_no=D-1&lang=zh-TW");
        // The name starts with a full-width space, which must be trimmed like an ordinary one.
        // What is left is sent as percent-encoded UTF-8, so 王 becomes %E7%8E%8B.
        QTest::newRow("all view sends no type")
            << ""
            << "" << QStringLiteral(u"　王 ") << QByteArray("action=list&operator=%E7%8E%8B&lang=zh-TW");
        // An unencoded & would start a new parameter and a plain + is often read as a space, so
        // they must go out as %26 and %2B. The space itself becomes %20.
        QTest::newRow("both, encoded") << "production"
                                       << "A+B 1"
                                       << "x&y"
                                       << QByteArray("action=list&type=production&drawing_no=A%2BB%201&operator=x%26y"
                                                     "&lang=zh-TW");
    }
    void filtersAreTrimmedAndBlankOnesStayHome()
    {
        QFETCH(QString, type);
        QFETCH(QString, drawing);
        QFETCH(QString, person);
        QFETCH(QByteArray, query);
        ListScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(R"({"success":true,"items":[]})"));
        scene.open(type);
        scene.field("drawingFilter")->setText(drawing);
        scene.field("operatorFilter")->setText(person);
        QTest::keyClick(scene.field("drawingFilter"), Qt::Key_Return); // Enter sends nothing
        scene.press("applyFilterButton");
        QVERIFY(scene.idle());
        const auto requests = ngRequests(scene.server, "list");
        // One request from opening and one from the apply button. Had Enter sent something, there
        // would be three.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.last().rawQuery, query);
        QCOMPARE(requests.last().header("Cookie"), QByteArray("PHPSESSID=ng"));
    }

    void clearEmptiesBothFieldsAndReloads()
    {
        ListScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(R"({"success":true,"items":[]})"));
        scene.open(QStringLiteral("setup"));
        scene.field("drawingFilter")->setText(QStringLiteral("D-1"));
        scene.field("operatorFilter")->setText(QStringLiteral("王"));
        scene.press("clearFilterButton");
        QVERIFY(scene.idle());
        QVERIFY(scene.field("drawingFilter")->text().isEmpty());
        QVERIFY(scene.field("operatorFilter")->text().isEmpty());
        // The type belongs to the page and not to the fields, so it stays in the query after
        // clearing.
        QCOMPARE(ngRequests(scene.server, "list").last().rawQuery, QByteArray("action=list&type=setup&lang=zh-TW"));
    }

    void buttonsAreOffWhileLoading()
    {
        ListScene scene;
        scene.server.on("GET", kExceptionPath, heldReply(R"({"success":true,"items":[]})"));
        // Pushed directly because open() waits for idle, which cannot come while the reply is
        // held.
        auto* page = scene.push(new ExceptionListPage(scene.api, QString()));
        // A held reply proves that the request has reached the server, so the buttons are examined
        // in the middle of the load.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("applyFilterButton"))->isEnabled());
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("clearFilterButton"))->isEnabled());
        scene.server.releaseHeld();
        QVERIFY(scene.waitIdle<ExceptionListPageProbe>(page));
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("applyFilterButton"))->isEnabled());
    }

    // 5,000 records come a screenful per turn of the event loop: a key pressed as the first
    // ones show is handled at once, and every record is shown in the end, in order.
    void aLongListFillsWhileTheWindowAnswers()
    {
        constexpr int kRecords = 5000;
        ListScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(manyRecords(kRecords)));
        auto* page = scene.push(new ExceptionListPage(scene.api, QString()));
        // The probe starts counting before the wait below runs the event loop, so it can follow
        // the filling from its early turns.
        FillProbe probe([page] { return ExceptionListPageProbe::builtCards(page); });
        // Building this many cards can be slow, so the limit is a generous 120000 ms. It only
        // bounds the wait, which ends as soon as the page is idle.
        QVERIFY(QTest::qWaitFor([page] { return ExceptionListPageProbe::idle(page); }, 120000));
        // An exact match: at least one turn built a full batch, and none built more.
        QCOMPARE(probe.mostPerTurn(), qsizetype(CardFeed::kCardsPerTurn));
        // Above zero means that the key was handled after cards had begun to appear. The upper
        // bound of three batches shows that it did not have to wait for the whole list.
        QVERIFY(probe.builtWhenKeyHandled() > 0);
        QVERIFY2(probe.builtWhenKeyHandled() <= 3 * CardFeed::kCardsPerTurn,
                 qPrintable(QString::number(probe.builtWhenKeyHandled())));
        // Lets pending show and layout events run, since the cards built last may not be visible
        // yet.
        QCoreApplication::processEvents();
        const auto cards = shownCards(page);
        QCOMPARE(cards.size(), kRecords);
        QCOMPARE(shownTexts(cards.first(), QStringLiteral("cardTitle")), QStringList{"D-0"});
        QCOMPARE(shownTexts(cards.last(), QStringLiteral("cardTitle")), QStringList{"D-4999"});

        // Scrolled anywhere, every card in view is drawn, the records in order.
        auto* scroll = page->findChild<QScrollArea*>();
        QScrollBar* bar = scroll->verticalScrollBar();
        for (const double at : {0.5, 1.0}) {
            // The fraction is taken of the scroll range: 0.5 lands in the middle of the list and
            // 1.0 at its very end.
            bar->setValue(int(bar->maximum() * at));
            QCoreApplication::processEvents();
            // The view and the card positions are both in viewport coordinates, with the origin at
            // the top left of the visible area, so they can be intersected directly.
            const QRect view(QPoint(), scroll->viewport()->size());
            QStringList titles;
            QRect drawn;
            for (NgRecordCard* card : cards) {
                const QRect place(card->mapTo(scroll->viewport(), QPoint()), card->size());
                // Cards cut off by an edge count as well, otherwise the check for gaps below would
                // fail on a half-visible card.
                if (card->isVisible() && place.intersects(view)) {
                    titles << shownTexts(card, QStringLiteral("cardTitle"));
                    // Uniting with the initial null rectangle gives the other one, so the first
                    // card needs no special case. In the end this spans from the top of the first
                    // card in view to the bottom of the last.
                    drawn |= place;
                }
            }
            // With fewer than three titles the check of their order would prove little.
            QVERIFY2(titles.size() >= 3, qPrintable(titles.join(' ')));
            // No gap at either end of the view (the page's margins aside).
            QVERIFY2(drawn.top() <= 16 && drawn.bottom() >= view.bottom() - 16,
                     qPrintable(QStringLiteral("%1..%2").arg(drawn.top()).arg(drawn.bottom())));
            // Only the end of the list has a known last record. In the middle the title is
            // compared with itself, and the order check below does the work.
            QCOMPARE(titles.last(), at == 1.0 ? QStringLiteral("D-4999") : titles.last());
            for (qsizetype i = 1; i < titles.size(); ++i) {
                // Dropping the two characters "D-" leaves the number, so D-2500 must be followed
                // by D-2501. A skipped, repeated or swapped card breaks the chain.
                QCOMPARE(titles[i].mid(2).toInt(), titles[i - 1].mid(2).toInt() + 1);
            }
            saveScreenshot(scene.navigator, QStringLiteral("ng_records_5000_at_%1.png").arg(int(at * 100)));
        }
    }

    void cardsShowTheRecords()
    {
        ListScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(kTwoRecords));
        scene.open();
        const auto cards = shownCards(scene.page);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(shownTexts(cards[0], QStringLiteral("cardTitle")), QStringList{"D-1"});
        // The lines are compared as a whole list, so their order counts too. The record has no
        // process, yet its line stays with an empty value.
        QCOMPARE(
            cardLines(cards[0]),
            (QStringList{labelledLine("exc_control", "C-1"), labelledLine("exc_type", appText("exc_setup_ng")),
                         labelledLine("exc_process", ""), labelledLine("exc_stage", "1"),
                         labelledLine("exc_machine", machineDisplayName(QStringLiteral("LATHE_01"))),
                         labelledLine("exc_reason", "刮傷"), labelledLine("exc_qty", "3"),
                         labelledLine("stats_ng_registrar", "林美玲"), labelledLine("exc_time", "2026-03-01 08:00")}));
        QCOMPARE(shownNamed(cards[0], QStringLiteral("voidButton")).size(), 1);
        // Voided: its display quantity, the voided line and no void button.
        QCOMPARE(shownTexts(cards[1], QStringLiteral("cardTitle")), QStringList{"C-2"});
        // Shows the fallbacks: a missing stage becomes "-", while a missing machine or time stays
        // empty. The quantity is 4 from display_quantity and not the stored 0. With no
        // created_by_name, the registrar line takes the operator's name.
        QCOMPARE(cardLines(cards[1]),
                 (QStringList{labelledLine("exc_control", "C-2"),
                              labelledLine("exc_type", appText("exc_production_ng")), labelledLine("exc_process", ""),
                              labelledLine("exc_stage", "-"), labelledLine("exc_machine", ""),
                              labelledLine("exc_reason", "毛邊"), labelledLine("exc_qty", "4"), appText("ng_voided"),
                              labelledLine("stats_ng_registrar", "王"), labelledLine("exc_time", "")}));
        // The record still says can_void, so being voided must outweigh that right.
        QVERIFY(shownNamed(cards[1], QStringLiteral("voidButton")).isEmpty());
    }

    void aVoidButtonThatCouldSendNothingIsNotShown_data()
    {
        // Each row spoils one condition and keeps the others good: the type must be a known one,
        // the id must not be 0, and can_void must be a JSON true, not the string "true".
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("unknown type") << QByteArray(R"({"id":7,"ng_type":"sample","can_void":true})");
        QTest::newRow("id 0") << QByteArray(R"({"id":0,"ng_type":"setup","can_void":true})");
        QTest::newRow("no right") << QByteArray(R"({"id":7,"ng_type":"setup","can_void":"true"})");
    }
    void aVoidButtonThatCouldSendNothingIsNotShown()
    {
        QFETCH(QByteArray, record);
        ListScene scene;
        scene.server.on("GET", kExceptionPath,
                        FakeServer::Response::json(R"({"success":true,"items":[)" + record + "]}"));
        scene.open();
        // The card itself must still be there; otherwise the missing button would prove nothing.
        QCOMPARE(shownCards(scene.page).size(), 1);
        QVERIFY(shownNamed(scene.page, QStringLiteral("voidButton")).isEmpty());
    }

    void voidOutcomes_data()
    {
        QTest::addColumn<int>("reply"); // 0 success, 1 refusal, 2 silence, 3 HTML
        QTest::addColumn<QString>("snackKey");
        QTest::addColumn<int>("loads");
        // The last column counts list reads including the opening one: 2 means reloaded, 1 means
        // left alone.
        QTest::newRow("success reloads") << 0 << "ng_void_success" << 2;
        QTest::newRow("refusal, no reload") << 1 << "ng_void_no_permission" << 1;
        // The void may have been applied: the list is read again.
        QTest::newRow("time-out says so and reloads") << 2 << "nas_connection_failed" << 2;
        // An unreadable answer does not tell whether the void was carried out, so it is handled
        // like silence.
        QTest::newRow("broken reply says so and reloads") << 3 << "nas_connection_failed" << 2;
    }
    void voidOutcomes()
    {
        QFETCH(int, reply);
        QFETCH(QString, snackKey);
        QFETCH(int, loads);
        ListScene scene;
        std::optional<ScopedTimeLimitCut> divisor;
        if (reply == 2) {
            // The cut names POST only, so the list reads over the same path keep their normal
            // limit.
            divisor.emplace("POST", kExceptionPath, ScopedTimeLimitCut::scaledDivisor());
        }
        // The order must match the reply numbers 0 to 3 of the data rows, because the row's number
        // is the index into this list.
        const QList<FakeServer::Response> voidReplies{
            FakeServer::Response::json(R"({"success":true})"),
            FakeServer::Response::json(R"({"success":false,"message_key":"ng_void_no_permission"})"), heldReply("{}"),
            FakeServer::Response::text("<html>")};
        answerNgActions(scene.server,
                        {{"list", FakeServer::Response::json(kTwoRecords)}, {"void_ng", voidReplies.at(reply)}});
        scene.open();
        shownNamed<QPushButton>(scene.page, QStringLiteral("voidButton")).first()->click();
        // True accepts the dialog and false, used in the next case, cancels it. The request goes
        // out only after acceptance.
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.snack(), appText(snackKey));
        QVERIFY(scene.idle());
        QTRY_COMPARE(ngRequests(scene.server, "void_ng").size(), 1);
        const auto voids = ngRequests(scene.server, "void_ng");
        // The whole body is compared, so the order of the keys counts, and the id must be a number
        // without quotes.
        QCOMPARE(voids.first().body, QByteArray(R"({"action":"void_ng","ng_type":"setup","id":7,"lang":"zh-TW"})"));
        // The reload may start after the snack is shown, so the count is waited for.
        QTRY_COMPARE(ngRequests(scene.server, "list").size(), loads);
        // A lost void reads the record's order first: the list's answer follows.
        QTRY_COMPARE(shownCards(scene.page).size(), 2);
    }

    void cancellingTheVoidSendsNothing()
    {
        ListScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(kTwoRecords));
        scene.open();
        shownNamed<QPushButton>(scene.page, QStringLiteral("voidButton")).first()->click();
        QVERIFY(answerConfirmDialog(false));
        // Cancelling must also end the page's voiding state, or the buttons would stay off for
        // good.
        QTRY_VERIFY(!ExceptionListPageProbe::voiding(scene.page));
        QVERIFY(ngRequests(scene.server, "void_ng").isEmpty());
        // The redrawn cards show with the next turn of the event loop.
        QTRY_COMPARE(shownNamed<QPushButton>(scene.page, QStringLiteral("voidButton")).size(), 1);
        QVERIFY(shownNamed<QPushButton>(scene.page, QStringLiteral("voidButton")).first()->isEnabled());
    }

    void aSecondVoidWaitsForTheFirst()
    {
        ListScene scene;
        // The held refusal keeps the first void open, which gives the second click something to
        // collide with.
        answerNgActions(scene.server,
                        {{"list", FakeServer::Response::json(kTwoRecords)},
                         {"void_ng", heldReply(R"({"success":false,"message_key":"x"})")}});
        scene.open();
        shownNamed<QPushButton>(scene.page, QStringLiteral("voidButton")).first()->click();
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // Looked up again, because the cards may have been redrawn since the first click and the
        // earlier button may be gone.
        QPushButton* button = shownNamed<QPushButton>(scene.page, QStringLiteral("voidButton")).first();
        QVERIFY(!button->isEnabled());
        // Qt does not deliver mouse clicks to a disabled button, so no second dialog and no second
        // request may follow.
        QTest::mouseClick(button, Qt::LeftButton);
        scene.server.releaseHeld();
        // The key "x" has no text of its own and is shown as it is.
        QTRY_COMPARE(scene.snack(), QStringLiteral("x"));
        QVERIFY(!shownConfirmDialog());
        QCOMPARE(ngRequests(scene.server, "void_ng").size(), 1);
    }

    void loadFailures_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QString>("errorKey");
        // Two kinds of failure alternate in the rows. A refusal shows the message key the server
        // sent, while a success whose items are no array counts as a failed connection.
        QTest::newRow("first load refused")
            << false << QByteArray(R"({"success":false,"message_key":"exc_x"})") << "exc_x";
        QTest::newRow("first load, items no list")
            << false << QByteArray(R"({"success":true,"items":{}})") << "nas_connection_failed";
        QTest::newRow("later failure keeps the cards")
            << true << QByteArray(R"({"success":false,"message_key":"exc_x"})") << "exc_x";
        QTest::newRow("later broken items keep the cards")
            << true << QByteArray(R"({"success":true,"items":"x"})") << "nas_connection_failed";
    }
    void loadFailures()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(QByteArray, failure);
        QFETCH(QString, errorKey);
        ListScene scene;
        QList<FakeServer::Response> replies;
        if (loadedBefore) {
            replies << FakeServer::Response::json(kTwoRecords);
        }
        // The failure always comes last: it answers the opening load, or the refresh when a good
        // reply stands before it.
        replies << FakeServer::Response::json(failure);
        scene.server.onSequence("GET", kExceptionPath, replies);
        scene.open();
        if (loadedBefore) {
            scene.page->findChild<QToolButton*>(QStringLiteral("refreshButton"))->click();
            QVERIFY(scene.idle());
            QTRY_COMPARE(ngRequests(scene.server, "list").size(), 2);
        }
        QVERIFY(scene.idle());
        QCOMPARE(shownTexts(scene.page, QStringLiteral("errorLine")), QStringList{appText(errorKey)});
        // A failure after a good load leaves both cards in place beside the error line. On a first
        // load there is nothing to keep, so the error and the empty line show together.
        QCOMPARE(shownCards(scene.page).size(), loadedBefore ? 2 : 0);
        QCOMPARE(shownTexts(scene.page, QStringLiteral("emptyLine")),
                 loadedBefore ? QStringList{} : QStringList{appText("exc_empty")});
    }

    void aCardOpensItsDetailAndTheListReloadsAfter()
    {
        ListScene scene;
        answerNgActions(scene.server,
                        {{"list", FakeServer::Response::json(kTwoRecords)},
                         {"detail", FakeServer::Response::json(R"({"success":true,"item":{"id":7}})")}});
        scene.open();
        // Without a position the click lands in the middle of the card, so the card's own surface
        // must react and not just a button on it.
        QTest::mouseClick(shownCards(scene.page).first(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ExceptionDetailPage*>(scene.navigator.topPage()));
        QTRY_COMPARE(ngRequests(scene.server, "detail").size(), 1);
        // An id alone does not name a record here: the type of the clicked card travels with it.
        QCOMPARE(ngRequests(scene.server, "detail").first().rawQuery,
                 QByteArray("action=detail&ng_type=setup&id=7&lang=zh-TW"));
        scene.navigator.pop();
        // The first read came from opening the list, the second is caused by the return from the
        // detail page.
        QTRY_COMPARE(ngRequests(scene.server, "list").size(), 2);
    }
};

TOVRA_TEST(ExceptionListPageTest)
#include "exception_list_page_test.moc"

#include "core/outsource/outsource_label_pdf.h"
#include "core/outsource/outsource_order_pdf.h"
#include "core/platform/pdf_bytes_document.h"
#include "support/api_paths.h"
#include "support/fake_pdf_printer.h"
#include "support/test_registry.h"
#include "support_ui/destructive_confirmation.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/outsource/outsource_document_fonts.h"
#include "ui/outsource/outsource_editor_item_card.h"
#include "ui/outsource/outsource_group_card.h"
#include "ui/outsource/outsource_order_card.h"
#include "ui/outsource/outsource_order_editor_page.h"
#include "ui/outsource/outsource_order_page.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The numbers and the quantity all follow from the id, so an expected line can be worked out: id 2
// gives JC-2, DWG-2 and 20 PCS.
Json itemJson(long long id, const char* code, const char* name, const char* vendor)
{
    return Json{{"id", id},
                {"control_no", "JC-" + std::to_string(id)},
                {"drawing_no", "DWG-" + std::to_string(id)},
                {"process_code", code},
                {"process_name", name},
                {"vendor_name", vendor},
                {"product_spec", "S"},
                {"quantity", id * 10},
                {"unit", "PCS"}};
}

Json orderJson(long long id, const char* status)
{
    // The second control number is a lone space on purpose: the detail line tested for this order
    // must read only JC-1, so blank entries have to be dropped by the page.
    return Json{{"id", id},
                {"vendor_name", "宏昌電鍍"},
                {"process_name", "電鍍"},
                {"process_date", "2026-12-01"},
                {"order_no", "OS-1"},
                {"due_date", "2026-12-08"},
                {"handler_name", "林美玲"},
                {"remarks", "急件"},
                {"printed_at", "2026-12-01 09:00:00"},
                {"status", status},
                {"label_printed_at", ""},
                {"line_count", 1},
                {"drawing_numbers", {"DWG-1"}},
                {"control_numbers", {"JC-1", " "}},
                {"items", {itemJson(1, "C30", "電鍍", "宏昌電鍍")}}};
}

// Five plating items of one vendor under C30, one under C31 with the same title, two without a
// vendor; three orders in each status.
Json listJson(const Json& canDelete = true)
{
    Json items = Json::array();
    // Five items are more than a group card lists, which brings out the line that counts the rest.
    for (long long id = 1; id <= 5; ++id) {
        items.push_back(itemJson(id, "C30", "電鍍", "宏昌電鍍"));
    }
    // Same process name and vendor as the five above, but another code. It must stay a group of
    // its own, so the title alone does not identify a group.
    items.push_back(itemJson(6, "C31", "電鍍", "宏昌電鍍"));
    // The vendor is a space, not an empty string, so the page has to treat blank text as no
    // vendor.
    items.push_back(itemJson(7, "C20", "熱處理", " "));
    items.push_back(itemJson(8, "C20", "熱處理", " "));
    // The delete flag is passed as Json and not as bool, so a test can send a value of another
    // type, such as 1 or the text "true".
    return Json{{"success", true},
                {"items", items},
                {"vendors", {"宏昌電鍍"}},
                {"current_user_name", "林美玲"},
                {"can_delete_order", canDelete}};
}

Json historyJson()
{
    // Order 33 carries a status that is no known one; the page is expected to show it as still
    // waiting for its labels.
    return Json{{"success", true},
                {"orders", {orderJson(31, "awaiting_return"), orderJson(32, "completed"), orderJson(33, "foo")}}};
}

FakeServer::Response orderReply(const Json& body, int status = 200)
{
    return FakeServer::Response::json(QByteArray::fromStdString(body.dump()), status);
}

// A page on a fake server with canned replies. The handlers read list, history and write when a
// request arrives, so a change made before open() shapes the first load and a later change shapes
// the next reload. The replies do not react to writes: after a delete the same items come back, so
// tests judge a write by its request body, the extra list read and the snack.
struct OutsourceScene : PageScene {
    ScopedFakePdfPrinter printer;
    ScopedFakeFontSource fonts;
    OutsourceOrderPage* page = nullptr;
    Json list = listJson();
    Json history = historyJson();
    Json write = Json{{"success", true}};

    explicit OutsourceScene(QSize size = QSize(1100, 1500))
        : PageScene(size)
    {
        offerOutsourceDocumentFonts(*fonts);
        // The page reads two things from one path, told apart by the action in the query. A GET
        // with any action but list gets the history.
        server.on("GET", kOutsourceOrderApiPath, [this](const FakeServer::Request& request) {
            return orderReply(request.queryValue(QStringLiteral("action")) == QLatin1String("list") ? list : history);
        });
        // Each POST gets the same reply whatever its action, so setting write to a refusal makes
        // whichever write the test triggers fail.
        server.on("POST", kOutsourceOrderApiPath, [this](const FakeServer::Request&) { return orderReply(write); });
    }

    // Starts the page and waits for its first load. Set the replies and the printer's answer
    // before this call when the first load depends on them.
    void open()
    {
        page = new OutsourceOrderPage(Session{.cookie = QStringLiteral("PHPSESSID=os"), .language = "zh-TW"});
        appPageRouteDetached(&navigator, page, kOutsourceOrderRoute);
        QVERIFY(settle());
    }

    // Loaded, and the rebuilt cards shown: a layout shows the widgets it gets on the next turn of
    // the event loop.
    bool settle()
    {
        // The indicator is searched for afresh on each poll, and the load counts as finished once
        // no such child exists, whether it succeeded or failed.
        const bool loaded =
            QTest::qWaitFor([this] { return !page->findChild<QWidget*>(QStringLiteral("loadingIndicator")); }, 10000);
        QCoreApplication::processEvents();
        return loaded;
    }

    template <typename Card>
    QList<Card*> shown() const
    {
        // Visibility is asked relative to the page, so cards still count while another route
        // covers the page. Cards hidden within the page are left out. The order is that of the
        // page's child tree, and the tests use it as the position on screen.
        QList<Card*> cards;
        for (Card* card : page->findChildren<Card*>()) {
            if (card->isVisibleTo(page)) {
                cards.append(card);
            }
        }
        return cards;
    }

    // Collects the text of every label with this object name under the widget, hidden ones
    // included. An absent name gives an empty list, not a failure.
    static QStringList texts(QWidget* card, const char* name)
    {
        QStringList out;
        for (QLabel* label : card->findChildren<QLabel*>(QLatin1String(name))) {
            out.append(label->text());
        }
        return out;
    }

    QList<FakeServer::Request> posts() const
    {
        // Reads and writes share one path, so the method is what separates them.
        QList<FakeServer::Request> out;
        for (const FakeServer::Request& request : server.requestsTo(kOutsourceOrderApiPath)) {
            if (request.method == "POST") {
                out.append(request);
            }
        }
        return out;
    }
    int listReads() const
    {
        // Counts by the query's action, which writes carry in their body instead. Each reload adds
        // one, so tests note the count before acting and expect it to grow by exactly one, or not
        // at all.
        int count = 0;
        for (const FakeServer::Request& request : server.requestsTo(kOutsourceOrderApiPath)) {
            count += request.queryValue(QStringLiteral("action")) == QLatin1String("list") ? 1 : 0;
        }
        return count;
    }
    // The shown order card; none while the cards are being rebuilt.
    OutsourceOrderCard* shownOrder(int index) const { return shown<OutsourceOrderCard>().value(index); }
    // Whether the shown group's delete button is on; false while the cards are being rebuilt.
    bool groupDeleteEnabled(int index) const
    {
        // The index check lets this be polled during a rebuild. The button itself is not checked
        // for null, so use it only where the list reply allows deletion.
        const QList<OutsourceGroupCard*> cards = shown<OutsourceGroupCard>();
        return index < cards.size() && cards[index]->deleteButton()->isEnabled();
    }

    // Taps the order at this index and returns the card shown there afterwards. The card is looked
    // up again because the tap may replace it, and the event loop gets two turns for the new one
    // to be built and shown. The index must exist, as at() does not tolerate one out of range.
    OutsourceOrderCard* expandedOrder(int index)
    {
        shown<OutsourceOrderCard>().at(index)->tapped();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return shown<OutsourceOrderCard>().at(index);
    }
};

// The orders screen of the stand-in's office user, with a fake printer and this machine's fonts.
struct StandInOrders {
    // Declared before the scene: members are destroyed in reverse order, so the printer and fonts
    // are still in place while the scene and its page are torn down.
    ScopedFakePdfPrinter printer;
    ScopedFakeFontSource fonts;
    StandInScene scene{QSize(1100, 1600)};
    OutsourceOrderPage* page = nullptr;

    StandInOrders()
    {
        offerOutsourceDocumentFonts(*fonts);
        {
            // The session must be known before the page sends its first request, and its key must
            // equal the cookie value given to the page below. The extra block releases the lock
            // before the page is created, so the page never starts loading while this thread holds
            // it.
            std::lock_guard lock(scene.standIn.state().mutex);
            scene.standIn.state().sessions["outsource-test"] = "O001";
        }
        page = new OutsourceOrderPage(Session{.cookie = QStringLiteral("PHPSESSID=outsource-test")});
        appPageRouteDetached(&scene.navigator, page, kOutsourceOrderRoute);
    }

    // Same filter as in OutsourceScene, for this scene's page.
    template <typename Card>
    QList<Card*> shown() const
    {
        QList<Card*> cards;
        for (Card* card : page->findChildren<Card*>()) {
            if (card->isVisibleTo(page)) {
                cards.append(card);
            }
        }
        return cards;
    }
    QString snack() const { return scene.snack(); }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test builds its own scene, so they do not depend on each other's order; the
// static group opener is the one thing a test replaces, and that test puts it back.
class OutsourceOrderPageTest : public QObject {
    Q_OBJECT
private slots:
    void groupsAndOrdersAreShown()
    {
        OutsourceScene scene;
        scene.open();
        const QList<OutsourceGroupCard*> groups = scene.shown<OutsourceGroupCard>();
        // Eight items make three groups: two under C20 without a vendor, five under C30 and one
        // under C31.
        QCOMPARE(groups.size(), 3);
        // "熱處理| " sorts before "電鍍|宏昌電鍍"; the two plating codes keep their first occurrence.
        QCOMPARE(OutsourceScene::texts(groups[0], "groupTitle"),
                 QStringList({QStringLiteral(u"熱處理｜尚未指定廠商")}));
        // A group that still lacks a vendor stands out by its fill; the others use the plain card
        // fill.
        QCOMPARE(groups[0]->fill(), ThemeColor::warningFill);
        QCOMPARE(OutsourceScene::texts(groups[1], "groupTitle"), QStringList({QStringLiteral(u"電鍍｜宏昌電鍍")}));
        QCOMPARE(OutsourceScene::texts(groups[2], "groupTitle"), QStringList({QStringLiteral(u"電鍍｜宏昌電鍍")}));
        QCOMPARE(groups[1]->fill(), ThemeColor::cardFill);
        // Only the first three items are listed and the rest are counted: 5 - 3 gives the "＋ 2"
        // line.
        QCOMPARE(OutsourceScene::texts(groups[1], "groupLine"),
                 QStringList({QStringLiteral(u"JC-1　DWG-1　10 PCS"), QStringLiteral(u"JC-2　DWG-2　20 PCS"),
                              QStringLiteral(u"JC-3　DWG-3　30 PCS"), QStringLiteral(u"＋ 2")}));
        QCOMPARE(OutsourceScene::texts(groups[1], "groupCount"), QStringList({"5"}));

        const QList<OutsourceOrderCard*> orders = scene.shown<OutsourceOrderCard>();
        QCOMPARE(orders.size(), 3);
        // Order 33 has the unknown status, so it falls back to the text for labels not yet
        // printed. The date 2026-12-01 is shown with slashes.
        QCOMPARE(OutsourceScene::texts(orders[2], "orderSubtitle"),
                 QStringList({QStringLiteral(u"2026/12/01　1 筆　待列印條碼標籤")}));
        QVERIFY(OutsourceScene::texts(orders[0], "orderSubtitle")
                    .constFirst()
                    .endsWith(QStringLiteral(u"加工單與條碼已列印，等待材料回廠再次掃碼")));
        // The default list reply holds a real true, the only case in these tests that brings
        // delete buttons.
        QVERIFY(groups[1]->deleteButton() && orders[0]->deleteButton());

        const QStringList details = OutsourceScene::texts(scene.expandedOrder(0), "orderDetail");
        // The order's control numbers are "JC-1" and " "; the blank one leaves neither a separator
        // nor a gap.
        QCOMPARE(details.value(2), QStringLiteral(u"製令單號：JC-1"));
        QCOMPARE(details.value(3), QStringLiteral(u"預交日：2026/12/08"));
        saveScreenshot(scene.navigator, QStringLiteral("outsource_orders.png"));
    }

    // A card tapped below the fold opens into view: the page scrolls to show it whole.
    void aTappedOrderOpensIntoView()
    {
        // A low window with twelve orders puts the card at index 10, order 41, below the visible
        // part.
        OutsourceScene scene(QSize(1100, 700));
        Json orders = Json::array();
        for (long long id = 31; id <= 42; ++id) {
            orders.push_back(orderJson(id, "awaiting_return"));
        }
        scene.history["orders"] = orders;
        scene.open();
        auto* scroll = scene.page->findChild<QScrollArea*>();
        // Maps the card into the viewport's coordinates and asks for the whole rectangle, so a
        // card that is cut off at an edge does not count as in view.
        const auto inView = [scroll](QWidget* card) {
            const QRect shown(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
            return scroll->viewport()->rect().contains(shown);
        };
        QVERIFY(!inView(scene.shownOrder(10)));
        scene.shownOrder(10)->tapped();
        // The reprint button exists only on an opened card, so it serves as the sign that the
        // rebuild after the tap is done.
        QTRY_VERIFY(scene.shownOrder(10) && scene.shownOrder(10)->reprintLabelsButton());
        QTRY_VERIFY(inView(scene.shownOrder(10)));
        // It stays there: nothing scrolls it back.
        QTest::qWait(50);
        QVERIFY(inView(scene.shownOrder(10)));
        saveScreenshot(scene.navigator, QStringLiteral("outsource_orders_opened_below_fold.png"));
    }

    void deletionNeedsTheLiteralTrue_data()
    {
        // Both values would pass a loose truth test: a non-zero number and a JSON string that
        // spells true.
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("1") << QByteArray("1");
        QTest::newRow("text true") << QByteArray(R"("true")");
    }
    void deletionNeedsTheLiteralTrue()
    {
        QFETCH(QByteArray, value);
        OutsourceScene scene;
        // Parsing keeps the JSON type, so the first row sends a number and the second a string.
        scene.list = listJson(Json::parse(value.toStdString()));
        scene.open();
        for (OutsourceGroupCard* card : scene.shown<OutsourceGroupCard>()) {
            QVERIFY(!card->deleteButton());
        }
        for (OutsourceOrderCard* card : scene.shown<OutsourceOrderCard>()) {
            QVERIFY(!card->deleteButton());
        }
    }

    // A reply of the wrong shape shows the translated load failure, never the reader's own text.
    void aMalformedListShowsTheLoadFailure()
    {
        OutsourceScene scene;
        // The list of vendors becomes a single string, while the reply still says success.
        scene.list["vendors"] = "宏昌電鍍";
        scene.open();
        auto* error = scene.page->findChild<QWidget*>(QStringLiteral("errorCard"));
        QVERIFY(error && error->isVisibleTo(scene.page));
        QCOMPARE(OutsourceScene::texts(error, "cardText"), QStringList({QStringLiteral(u"委外加工單載入失敗")}));
        saveScreenshot(scene.navigator, QStringLiteral("outsource_orders_malformed_list.png"));
    }

    // A quantity of 2^63 shows as the largest integer, never as "0 PCS".
    void aHugeQuantityNeverShowsAsZero()
    {
        OutsourceScene scene;
        for (Json& item : scene.list["items"]) {
            // One more than the largest signed 64-bit integer, so a plain conversion would not
            // keep the value; the page is expected to stop at 9223372036854775807.
            item["quantity"] = 9223372036854775808ULL;
        }
        scene.open();
        const QList<OutsourceGroupCard*> groups = scene.shown<OutsourceGroupCard>();
        QVERIFY(!groups.isEmpty());
        for (OutsourceGroupCard* group : groups) {
            for (const QString& line : OutsourceScene::texts(group, "groupLine")) {
                // The line that counts the remaining items has no quantity and is let through;
                // every other line must end with the capped number.
                QVERIFY2(line.startsWith(QStringLiteral(u"＋"))
                             || line.endsWith(QStringLiteral(u"　9223372036854775807 PCS")),
                         qPrintable(line));
            }
        }
        saveScreenshot(scene.navigator, QStringLiteral("outsource_orders_huge_quantity.png"));
    }

    void aHistoryFailureAloneHidesBothLists()
    {
        OutsourceScene scene;
        // Only the history is refused; the list reply stays good. The page must still show neither
        // half, and the message key must come out as its translated text.
        scene.history = Json{{"success", false}, {"message", "outsource_order_no_permission"}};
        scene.open();
        QVERIFY(scene.shown<OutsourceGroupCard>().isEmpty());
        QVERIFY(scene.shown<OutsourceOrderCard>().isEmpty());
        auto* error = scene.page->findChild<QWidget*>(QStringLiteral("errorCard"));
        QVERIFY(error && error->isVisibleTo(scene.page));
        QCOMPARE(OutsourceScene::texts(error, "cardText"), QStringList({QStringLiteral(u"沒有委外加工單權限")}));
        // An empty-history card next to the error would wrongly say that there are no orders.
        QVERIFY(!scene.page->findChild<QWidget*>(QStringLiteral("openedEmptyCard")));
    }

    void pendingItemsAreDeletedInTickOrder_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused, reloaded all the same") << true;
    }
    void pendingItemsAreDeletedInTickOrder()
    {
        QFETCH(bool, fails);
        OutsourceScene scene;
        if (fails) {
            // The refusal changes only the snack text; the request and the reload afterwards are
            // expected in both rows.
            scene.write = Json{{"success", false}, {"message", "outsource_order_delete_failed"}};
        }
        scene.open();
        scene.shown<OutsourceGroupCard>().at(1)->deleteButton()->click();
        QDialog* dialog = visibleDialog(scene.page, "pendingDeletionDialog");
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        // While the dialog is open the groups stay on the page, but their delete buttons are off,
        // so no second deletion can be started.
        QCOMPARE(scene.shown<OutsourceGroupCard>().size(), 3);
        QVERIFY(!scene.groupDeleteEnabled(0));
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        QCOMPARE(confirm->text(), QStringLiteral(u"刪除待開單項目 (0)"));
        QVERIFY(!confirm->isEnabled());
        const QList<QCheckBox*> ticks = dialog->findChildren<QCheckBox*>(QStringLiteral("pendingItemTick"));
        QCOMPARE(ticks.size(), 5);
        // The ticks belong to ids 1 to 5. Index 3 adds id 4, index 0 adds id 1, and index 2 is
        // switched on and off again, so id 3 drops out. That leaves a count of 2 and the ids
        // [4,1], in the order ticked and not in list order.
        ticks[3]->click();
        ticks[0]->click();
        ticks[2]->click();
        ticks[2]->click();
        QCOMPARE(confirm->text(), QStringLiteral(u"刪除待開單項目 (2)"));
        QVERIFY(confirm->isEnabled());
        // Taken before the confirming click, because the reload may follow quickly.
        const int readsBefore = scene.listReads();
        confirm->click();
        QTRY_COMPARE(scene.posts().size(), 1);
        QCOMPARE(scene.posts().first().body, QByteArray(R"({"action":"delete_pending","item_ids":[4,1]})"));
        QTRY_COMPARE(scene.listReads(), readsBefore + 1);
        QVERIFY(scene.settle());
        QTRY_COMPARE(scene.snack(),
                     fails ? QStringLiteral(u"委外加工單刪除失敗") : QStringLiteral(u"已移除選取的待開單項目"));
        QTRY_VERIFY(scene.groupDeleteEnabled(0));
    }

    // Cancelled, or Return pressed: the deletion's answer is red and Return never gives it.
    void cancellingTheDeletionSendsNothing_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("cancel") << false;
        QTest::newRow("Return") << true;
    }
    void cancellingTheDeletionSendsNothing()
    {
        QFETCH(bool, byReturn);
        OutsourceScene scene;
        scene.open();
        scene.shown<OutsourceGroupCard>().at(0)->deleteButton()->click();
        QDialog* dialog = visibleDialog(scene.page, "pendingDeletionDialog");
        QVERIFY(dialog);
        // One tick is needed to enable the confirm button; without it, the Return row would prove
        // nothing.
        dialog->findChildren<QCheckBox*>().first()->click();
        if (byReturn) {
            returnCancelsDestructiveConfirmation(dialog, QStringLiteral(u"取消"));
        } else {
            dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        }
        // The delete buttons coming back on shows that the page is done with the dialog. Only then
        // does an empty list of writes mean something.
        QTRY_VERIFY(scene.groupDeleteEnabled(0));
        QVERIFY(scene.posts().isEmpty());
    }

    void labelsAreReprintedAndRegisteredOnlyWhenPrinted_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::newRow("printed") << true;
        QTest::newRow("cancelled") << false;
    }
    void labelsAreReprintedAndRegisteredOnlyWhenPrinted()
    {
        QFETCH(bool, printed);
        OutsourceScene scene;
        // Stands for the user's answer in the print dialog; the fake records the job either way.
        scene.printer->printed = printed;
        scene.open();
        const int readsBefore = scene.listReads();
        // Index 2 is order 33, whose id appears in the job name and in the write.
        scene.expandedOrder(2)->reprintLabelsButton()->click();
        QTRY_COMPARE(scene.printer->jobs.size(), 1);
        const FakePdfPrinter::Job& job = scene.printer->jobs.first();
        QCOMPARE(job.jobName, QStringLiteral("outsource-label-33"));
        QCOMPARE(job.format, outsourceLabelPrintFormat());
        QCOMPARE(job.format.widthMm, 40.0);
        QCOMPARE(job.format.heightMm, 80.0);
        if (printed) {
            QTRY_COMPARE(scene.posts().size(), 1);
            QCOMPARE(scene.posts().first().body, QByteArray(R"({"action":"mark_labels_printed","order_id":33})"));
            QTRY_COMPARE(scene.listReads(), readsBefore + 1);
            QTRY_COMPARE(scene.snack(), QStringLiteral(u"加工單與條碼已列印，等待材料回廠再次掃碼"));
        } else {
            // With no write and no reload to wait for, the button coming back on marks the end of
            // the cancelled print.
            QTRY_VERIFY(scene.shownOrder(2) && scene.shownOrder(2)->reprintLabelsButton()->isEnabled());
            QVERIFY(scene.posts().isEmpty());
            QCOMPARE(scene.listReads(), readsBefore);
            QCOMPARE(scene.snacks.all(), QStringList());
        }
    }

    void voucherIsReprintedWithoutAWrite()
    {
        OutsourceScene scene;
        scene.open();
        scene.expandedOrder(0)->reprintFormButton()->click();
        QTRY_COMPARE(scene.printer->jobs.size(), 1);
        // The job name keeps the date with hyphens as the server sent it, while the voucher itself
        // prints slashes.
        QCOMPARE(scene.printer->jobs.first().jobName, QStringLiteral(u"outsource-電鍍-2026-12-01"));
        QCOMPARE(scene.printer->jobs.first().format, outsourceVoucherPageFormat());
        // The voucher prints the order's dates with "/" and its texts as the server sent them.
        const QString text = PdfBytesDocument(scene.printer->jobs.first().pdf)
                                 .pageText(0)
                                 .remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& expected : {QStringLiteral(u"加工日期：2026/12/01"), QStringLiteral(u"預交日：2026/12/08"),
                                        QStringLiteral(u"加工單號：OS-1"), QStringLiteral(u"經辦人：林美玲"),
                                        QStringLiteral(u"廠商名稱：宏昌電鍍")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        QTRY_VERIFY(scene.shownOrder(0) && scene.shownOrder(0)->reprintFormButton()->isEnabled());
        QVERIFY(scene.posts().isEmpty());
    }

    void aFailedReprintShowsItsText()
    {
        OutsourceScene scene;
        // A control number in Chinese characters stops the label print before any job reaches the
        // printer, and the snack quotes the value at fault.
        scene.history["orders"][0]["control_numbers"] = {"JC-1", "製令"};
        scene.open();
        scene.expandedOrder(0)->reprintLabelsButton()->click();
        QTRY_VERIFY(scene.snack().contains(QStringLiteral(u"\"製令\"")));
        QVERIFY(scene.printer->jobs.isEmpty());
        QVERIFY(scene.posts().isEmpty());
    }

    void openedOrdersAreDeletedAfterConfirming()
    {
        OutsourceScene scene;
        scene.open();
        const int readsBefore = scene.listReads();
        // Index 1 is order 32, the id expected in the write.
        scene.shown<OutsourceOrderCard>().at(1)->deleteButton()->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.posts().size(), 1);
        QCOMPARE(scene.posts().first().body, QByteArray(R"({"action":"delete_history","order_id":32})"));
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"已刪除委外加工單"));
        QTRY_COMPARE(scene.listReads(), readsBefore + 1);
    }

    void aGroupOpensThroughItsOpener()
    {
        OutsourceScene scene;
        QList<QList<long long>> opened;
        QStringList handedOn;
        // Taken before the recorder replaces it: the editor opener comes back for later tests.
        const auto restore =
            qScopeGuard([editor = OutsourceOrderPage::groupOpener()] { OutsourceOrderPage::groupOpener() = editor; });
        // Records the ids, vendors and user it is handed and finishes at once. The page waits for
        // this task and then reloads, which is why one more list read follows without any editor
        // being opened.
        OutsourceOrderPage::groupOpener() = [&opened, &handedOn](QWidget*, const OutsourceOrderApi&,
                                                                 OutsourceOrderGroup group, QStringList vendors,
                                                                 QString user) -> QCoro::Task<void> {
            QList<long long> ids;
            for (const OutsourceOrderItem& item : group.items) {
                ids.append(item.id);
            }
            opened.append(ids);
            handedOn = vendors << user;
            co_return;
        };
        scene.open();
        const int readsBefore = scene.listReads();
        // Index 2 is the C31 group, which holds item 6 alone.
        scene.shown<OutsourceGroupCard>().at(2)->tapped();
        QTRY_COMPARE(opened, QList<QList<long long>>({{6}}));
        QCOMPARE(handedOn, QStringList({QStringLiteral(u"宏昌電鍍"), QStringLiteral(u"林美玲")}));
        QTRY_COMPARE(scene.listReads(), readsBefore + 1);
    }

    void aTappedGroupOpensTheEditorAndReloadsWhenItCloses()
    {
        OutsourceScene scene;
        scene.open();
        const int readsBefore = scene.listReads();
        scene.shown<OutsourceGroupCard>().at(1)->tapped();
        // No event loop turn is needed in between: the editor is already on top when the tap
        // returns.
        auto* editor = qobject_cast<OutsourceOrderEditorPage*>(scene.navigator.topPage());
        QVERIFY(editor);
        QCOMPARE(editor->findChild<AppNavBar*>()->titleLabel()->text(), QStringLiteral(u"電鍍｜宏昌電鍍"));
        QCOMPARE(editor->findChildren<OutsourceEditorItemCard*>().size(), 5);
        QCOMPARE(editor->findChild<LabeledTextField*>(QStringLiteral("handlerField"))->text(),
                 QStringLiteral(u"林美玲"));
        // A second tap underneath opens no second editor.
        const int depth = scene.navigator.depth();
        QCoreApplication::processEvents();
        for (OutsourceGroupCard* card : scene.page->findChildren<OutsourceGroupCard*>()) {
            card->tapped();
        }
        QCOMPARE(scene.navigator.depth(), depth);
        QCOMPARE(scene.listReads(), readsBefore);
        scene.navigator.pop();
        QTRY_COMPARE(scene.listReads(), readsBefore + 1);
        QVERIFY(scene.settle());
        QTRY_VERIFY(scene.groupDeleteEnabled(0));
    }

    void homeOpensTheScreen()
    {
        PageScene scene;
        const auto& openers = homeOpeners();
        const auto line = std::find_if(openers.begin(), openers.end(), [](const HomeOpener& opener) {
            return opener.trigger == QLatin1String("outsource_order");
        });
        QVERIFY(line != openers.end() && line->factory);
        QCOMPARE(line->routeName, kOutsourceOrderRoute);
        // The page is never pushed on the navigator, so the test owns it and destroys it itself.
        std::unique_ptr<QWidget> page(line->factory(Session{}));
        QVERIFY(qobject_cast<OutsourceOrderPage*>(page.get()));
    }

    // The office user of the stand-in reprints an opened order's voucher and labels.
    void standInOrdersAreReprinted()
    {
        StandInOrders orders;
        QTRY_COMPARE_WITH_TIMEOUT(orders.shown<OutsourceOrderCard>().size(), 3, 10000);
        QVERIFY(orders.shown<OutsourceGroupCard>().size() >= 4);
        // This user has no right to delete, so the group cards come without the button.
        QVERIFY(!orders.page->findChild<OutsourceGroupCard*>()->deleteButton());

        // Looked up on each call, as the card is replaced during the test; it is null while none
        // is shown, hence the checks before its buttons are used.
        const auto first = [&orders] { return orders.shown<OutsourceOrderCard>().value(0); };
        first()->tapped();
        QTRY_VERIFY(first() && first()->reprintFormButton());
        saveScreenshot(orders.scene.navigator, QStringLiteral("outsource_orders_stand_in.png"));
        first()->reprintFormButton()->click();
        QTRY_COMPARE(orders.printer->jobs.size(), 1);
        QVERIFY(orders.printer->jobs.first().jobName.startsWith(QStringLiteral("outsource-")));
        // The second print must wait until the first has finished and the button is on again.
        QTRY_VERIFY(first() && first()->reprintFormButton() && first()->reprintFormButton()->isEnabled());
        first()->reprintLabelsButton()->click();
        QTRY_COMPARE(orders.printer->jobs.size(), 2);
        QCOMPARE(orders.printer->jobs.last().jobName, QStringLiteral("outsource-label-3"));
        QTRY_COMPARE(orders.snack(), QStringLiteral(u"加工單與條碼已列印，等待材料回廠再次掃碼"));
        // The size is checked first, so first() is not null when its button is asked for. The
        // button being there shows that the order is still open after the reload.
        QTRY_VERIFY(orders.shown<OutsourceOrderCard>().size() == 3 && first()->reprintLabelsButton());
    }

    // The office user of the stand-in turns the seeded plating group into an order: labels
    // first, then the voucher (the print dialog cancelled once); the order then awaits return.
    void standInGroupBecomesAnOrder()
    {
        StandInOrders orders;
        // Finds the group by title and count together, since groups with different process codes
        // can share a title. Null means it is not shown, which the end of the test relies on.
        const auto plating = [&orders]() -> OutsourceGroupCard* {
            for (OutsourceGroupCard* card : orders.shown<OutsourceGroupCard>()) {
                if (OutsourceScene::texts(card, "groupTitle") == QStringList({QStringLiteral(u"電鍍｜宏昌電鍍")})
                    && OutsourceScene::texts(card, "groupCount") == QStringList({"6"})) {
                    return card;
                }
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(plating(), 10000);
        plating()->tapped();
        auto* editor = qobject_cast<OutsourceOrderEditorPage*>(orders.scene.navigator.topPage());
        QVERIFY(editor);
        const auto button = [editor](const char* name) { return editor->findChild<QPushButton*>(QLatin1String(name)); };
        QCoreApplication::processEvents();
        saveScreenshot(orders.scene.navigator, QStringLiteral("outsource_editor_stand_in.png"));

        button("printLabelsButton")->click();
        QTRY_COMPARE(orders.snack(), QStringLiteral(u"條碼標籤已列印，請繼續列印委外加工單"));
        QTRY_VERIFY(button("printFormButton")->isEnabled());
        // A cancelled voucher still counts as a job: labels and voucher make two. The button must
        // then come back on, so the user can print again.
        orders.printer->printed = false;
        button("printFormButton")->click();
        QTRY_COMPARE(orders.printer->jobs.size(), 2);
        QTRY_VERIFY(button("printFormButton")->isEnabled());
        orders.printer->printed = true;
        button("printFormButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(orders.snack(), QStringLiteral(u"加工單與條碼已列印，等待材料回廠再次掃碼"), 10000);
        // The six items of this group take two voucher pages.
        QCOMPARE(PdfBytesDocument(orders.printer->jobs.last().pdf).pageCount(), 2);
        QTRY_VERIFY(button("printFormButton")->isEnabled());
        // Once the order exists, its vendor can no longer be edited.
        QVERIFY(!editor->findChild<LabeledTextField*>(QStringLiteral("vendorField"))->isEnabled());
        saveScreenshot(orders.scene.navigator, QStringLiteral("outsource_editor_stand_in_locked.png"));

        orders.scene.navigator.pop();
        // Leaving the editor reloads the list: the three orders from before plus the new one. The
        // items it took are no longer pending, so their group disappears.
        QTRY_COMPARE_WITH_TIMEOUT(orders.shown<OutsourceOrderCard>().size(), 4, 10000);
        QTRY_VERIFY(!plating());
        // The new order comes first in the list, and its line count matches the six items of the
        // group.
        const QString subtitle =
            OutsourceScene::texts(orders.shown<OutsourceOrderCard>().first(), "orderSubtitle").value(0);
        QVERIFY2(subtitle.endsWith(QStringLiteral(u"6 筆　加工單與條碼已列印，等待材料回廠再次掃碼")),
                 qPrintable(subtitle));
        saveScreenshot(orders.scene.navigator, QStringLiteral("outsource_orders_after_editor.png"));
    }
};

// Registers the class with the test runner. The moc file is included below because the Q_OBJECT
// class is defined in a source file and not in a header.
TOVRA_TEST(OutsourceOrderPageTest)
#include "outsource_order_page_test.moc"

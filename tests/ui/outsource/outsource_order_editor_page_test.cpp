/*
 * Drives the outsourcing order editor against a fake server, printer, font source and date picker,
 * and checks what it shows, prints and sends. Each test sets the scene's answers, opens the editor
 * with a group of items, clicks its buttons and compares the recorded print jobs and request
 * bodies. The flow under test is print first, then register the order, then report its labels, and
 * the tests cut that flow short at different points: cancelled, refused, answer lost, or the
 * screen left. Printing and requests finish over later turns of the event loop, so results are
 * mostly waited for with QTRY macros.
 */
#include "core/base/fire_and_forget.h"
#include "core/outsource/outsource_label_pdf.h"
#include "core/outsource/outsource_order_pdf.h"
#include "core/platform/pdf_bytes_document.h"
#include "support/api_paths.h"
#include "support/fake_pdf_printer.h"
#include "support/lost_answers.h"
#include "support/scoped_today.h"
#include "support/test_registry.h"
#include "support_ui/fake_date_picker.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/visible_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/outsource/outsource_document_fonts.h"
#include "ui/outsource/outsource_editor_item_card.h"
#include "ui/outsource/outsource_marks_in_flight.h"
#include "ui/outsource/outsource_order_editor_page.h"
#include "ui/platform/pdf_preview_page.h"
#include "ui/platform/pdf_preview_view.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/date_field.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/multi_line_field.h"
#include "ui/toolkit/plain_text_label.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// The scene pins today to this date. It is also the default due date in itemJson(), so both date
// fields start out showing 2026/03/07.
const QDate kToday(2026, 3, 7);

// The texts derive from the id: item 3 is JC-3, D3 and S3. The quantity is 5 out of a source
// quantity of 10, so an edit may go up to 10 and 11 is too many.
Json itemJson(long long id, const char* vendor = "V", const char* due = "2026-03-07")
{
    return Json{{"id", id},
                {"control_no", "JC-" + std::to_string(id)},
                {"drawing_no", "D" + std::to_string(id)},
                {"process_code", "C30"},
                {"process_name", "電鍍"},
                {"vendor_name", vendor},
                {"product_spec", "S" + std::to_string(id)},
                {"quantity", 5},
                {"source_quantity", 10},
                {"unit", "PCS"},
                {"due_date", due},
                {"item_note", ""}};
}

// Keeps the order of the list, which the tests rely on for the order of the cards and of item_ids.
std::vector<OutsourceOrderItem> itemsOf(const Json& list)
{
    std::vector<OutsourceOrderItem> items;
    for (const Json& element : list) {
        items.push_back(OutsourceOrderItem::fromJson(element));
    }
    return items;
}

// The outsourcing client's text for a lost answer: an unreadable or cut-off reply reads as a
// failed load, a connection that ended as the server being out of reach.
const char* lostAnswerText(const char* way)
{
    return QByteArray(way) == "reset" || QByteArray(way) == "hung up" ? "nas_connection_failed"
                                                                      : "outsource_order_load_failed";
}

// A held response is recorded as a request but not answered until releaseHeld(), which lets a test
// look at the screen in between.
FakeServer::Response editorReply(const Json& body, bool held = false)
{
    FakeServer::Response response = FakeServer::Response::json(QByteArray::fromStdString(body.dump()));
    response.held = held;
    return response;
}

// The arguments are taken by value, so the coroutine keeps its own share of the result holder
// while it is suspended. The optional stays empty as long as the route is open, which is how the
// tests tell an open editor from one that closed with a result.
QCoro::Task<void> pushRecording(Navigator* navigator, QWidget* page, std::shared_ptr<std::optional<QVariant>> popped)
{
    *popped = co_await appPageRoute(navigator, page);
}

// A fresh set of fakes for one editor. The answers are plain members that the server handlers read
// at the time of a request, so a test can change them before or after open(), up to the moment the
// request arrives.
struct EditorScene : PageScene {
    ScopedToday today{kToday};
    ScopedFakePdfPrinter printer;
    ScopedFakeFontSource fonts;
    FakeDatePicker* dates = nullptr;
    // What the server answers, by action; a refusal takes the place of the next mark_printed.
    Json list = Json{{"success", true}, {"items", Json::array()}};
    // Used up by the first mark_printed that meets it, so a retry in the same test succeeds.
    std::optional<Json> refusedMarkPrinted;
    // Takes the place of the next write's answer, whatever its action.
    std::optional<FakeServer::Response> lostAnswer;
    // Holds the answers to mark_printed, accepted or refused. A lost answer is returned before
    // this is looked at and is not held by it.
    bool markPrintedHeld = false;
    // The id handed out with the next accepted registration. The first order of a scene is 41, the
    // number the expected mark_labels_printed bodies carry.
    long long nextOrderId = 41;
    OutsourceOrderEditorPage* page = nullptr;
    // Shared with the coroutine started in open(), which writes to it when the route ends,
    // possibly after this scene has let go of its own share.
    std::shared_ptr<std::optional<QVariant>> popped = std::make_shared<std::optional<QVariant>>();

    EditorScene()
        : PageScene(QSize(1100, 1100))
    {
        offerOutsourceDocumentFonts(*fonts);
        // The raw pointer is taken before ownership moves to DatePicker, so tests can still set
        // answers and read requests. It must not be used after the destructor has installed
        // nullptr.
        auto picker = std::make_unique<FakeDatePicker>();
        dates = picker.get();
        DatePicker::install(std::move(picker));
        server.on("GET", kOutsourceOrderApiPath, [this](const FakeServer::Request&) { return editorReply(list); });
        server.on("POST", kOutsourceOrderApiPath, [this](const FakeServer::Request& request) {
            const Json body = Json::parse(request.body.toStdString());
            // The order of these checks matters: a lost answer goes to whichever write comes next,
            // before its action is looked at, while a refusal waits for a mark_printed.
            // std::exchange empties the member as it is used, so each of them applies to one
            // request.
            if (lostAnswer) {
                return *std::exchange(lostAnswer, std::nullopt);
            }
            if (body["action"] == "mark_printed") {
                if (refusedMarkPrinted) {
                    const Json refusal = *std::exchange(refusedMarkPrinted, std::nullopt);
                    return editorReply(refusal, markPrintedHeld);
                }
                return editorReply(Json{{"success", true}, {"order_id", nextOrderId++}}, markPrintedHeld);
            }
            // Label reports and item edits get a bare success without an order id.
            return editorReply(Json{{"success", true}});
        });
    }
    ~EditorScene() { DatePicker::install(nullptr); }

    void open(const Json& items, const QStringList& vendors = {QStringLiteral("V"), QStringLiteral("W")})
    {
        // Opening again pushes a second editor on top of the first. From then on page, and with it
        // the lookup helpers, means the newer one, while popped is shared by both.
        page = new OutsourceOrderEditorPage(OutsourceOrderApi(QStringLiteral("PHPSESSID=os")), itemsOf(items), vendors,
                                            QStringLiteral("H"));
        fireAndForget(pushRecording(&navigator, page, popped));
        QCoreApplication::processEvents();
    }

    template <class Widget = QWidget>
    Widget* named(const char* name) const
    {
        // Null when the page has no such child. button() and input() pass the result on or use it
        // unchecked, so a wrong name shows up as a crash rather than as a failed comparison.
        return page->findChild<Widget*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) const { return named<QPushButton>(name); }
    QLineEdit* input(const char* name) const { return named<LabeledTextField>(name)->input(); }
    // The item cards built so far, in order: those far from the view are built but hidden with
    // their group.
    QList<OutsourceEditorItemCard*> cards() const
    {
        QList<OutsourceEditorItemCard*> built;
        // The feed builds its cards in steps, so for a long list a test has to wait for the size
        // before it uses a high index or counts ticks.
        for (QWidget* card : page->findChild<CardFeed*>()->cards()) {
            built.append(qobject_cast<OutsourceEditorItemCard*>(card));
        }
        return built;
    }
    QStringList cardLines() const
    {
        QStringList lines;
        for (OutsourceEditorItemCard* card : cards()) {
            lines.append(card->findChild<QLabel*>(QStringLiteral("itemLine"))->text());
        }
        return lines;
    }
    int ticked() const
    {
        int count = 0;
        for (OutsourceEditorItemCard* card : cards()) {
            count += card->tick()->isChecked() ? 1 : 0;
        }
        return count;
    }
    QList<QByteArray> posts() const
    {
        QList<QByteArray> bodies;
        // The bodies come in the order of arrival and unparsed, so comparisons cover the order of
        // the keys as well as their values.
        for (const FakeServer::Request& request : server.requestsTo(kOutsourceOrderApiPath)) {
            if (request.method == "POST") {
                bodies.append(request.body);
            }
        }
        return bodies;
    }
    // Reads and writes share one path, so what is left after the POSTs is the number of times the
    // item list was fetched.
    int listReads() const { return int(server.requestsTo(kOutsourceOrderApiPath).size() - posts().size()); }
    // The print button doubles as the busy sign: it is disabled while a print or request runs. It
    // is enabled again after a registration too, so idle() says nothing about whether the order is
    // locked.
    bool idle() const { return button("printFormButton")->isEnabled(); }
    // Whether everything that makes up the order is open for change.
    bool headerOpen() const
    {
        bool open = true;
        for (const char* name :
             {"vendorField", "processDateField", "orderNoField", "dueDateField", "handlerField", "remarksField"}) {
            open = open && named(name)->isEnabled();
        }
        for (OutsourceEditorItemCard* card : cards()) {
            open = open && card->tick()->isEnabled() && card->editButton()->isEnabled();
        }
        return open;
    }
    // Not the opposite of headerOpen(): if one field is enabled and the others are disabled, both
    // return false. Tests therefore assert the one they mean instead of negating the other. Both
    // look at the cards built so far.
    bool headerClosed() const
    {
        bool closed = true;
        for (const char* name :
             {"vendorField", "processDateField", "orderNoField", "dueDateField", "handlerField", "remarksField"}) {
            closed = closed && !named(name)->isEnabled();
        }
        for (OutsourceEditorItemCard* card : cards()) {
            closed = closed && !card->tick()->isEnabled() && !card->editButton()->isEnabled();
        }
        return closed;
    }

    // Opens the item dialog of the card, types into it and saves.
    void editItem(int card, const QString& quantity, const QString& unit, const char* chip = nullptr)
    {
        // The dialog has to be open but not blocking when click() returns, since the rest of this
        // helper fills it in from the same call.
        cards().at(card)->editButton()->click();
        QDialog* dialog = visibleDialog(page, "itemEditDialog");
        // QVERIFY returns from this helper alone: the test is marked as failed, but its caller
        // carries on with the next statement.
        QVERIFY(dialog);
        // Picks the vendor through the chip with the same text. Without a chip argument, or when
        // no chip matches, the dialog keeps the vendor it opened with.
        if (chip) {
            for (QPushButton* vendor : dialog->findChildren<QPushButton*>(QStringLiteral("vendorChip"))) {
                if (vendor->text() == QLatin1String(chip)) {
                    vendor->click();
                }
            }
        }
        dialog->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(quantity);
        dialog->findChild<LabeledTextField*>(QStringLiteral("unitField"))->setText(unit);
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    }
};

// Keeps the ids in the order given. Several tests pass {3, 1} so that a list sorted by id would be
// noticed.
Json groupOf(std::initializer_list<long long> ids, const char* vendor = "V")
{
    Json items = Json::array();
    for (const long long id : ids) {
        items.push_back(itemJson(id, vendor));
    }
    return items;
}

} // namespace

class OutsourceOrderEditorPageTest : public QObject {
    Q_OBJECT
private slots:
    void theFirst500AreTickedAndNoMore()
    {
        EditorScene scene;
        Json items = Json::array();
        // 120 items more than an order may hold. Index 500 is the 501st card, the first one left
        // unticked.
        for (long long id = 1; id <= 620; ++id) {
            items.push_back(itemJson(id));
        }
        scene.open(items);
        // The first cards at once, the rest over the next turns of the event loop.
        QVERIFY(scene.cards().size() < 620);
        QTRY_COMPARE(scene.cards().size(), 620);
        QCOMPARE(scene.ticked(), 500);
        QVERIFY(!scene.cards().at(500)->tick()->isChecked());
        // At 500 ticks a further click is turned down. Unticking card 0 brings the count to 499,
        // so the same click then goes through and the count is back at 500.
        scene.cards().at(500)->tick()->click();
        QVERIFY(!scene.cards().at(500)->tick()->isChecked());
        QCOMPARE(scene.ticked(), 500);
        scene.cards().at(0)->tick()->click();
        scene.cards().at(500)->tick()->click();
        QVERIFY(scene.cards().at(500)->tick()->isChecked());
        QCOMPARE(scene.ticked(), 500);
    }

    void theScreenShowsTheGroupAndItsHeader()
    {
        EditorScene scene;
        Json items = groupOf({3, 1});
        // An empty specification has to show the placeholder text on its card. Index 1 is item 1,
        // as the group is {3, 1}.
        items[1]["product_spec"] = "";
        scene.open(items);
        auto* title = scene.page->findChild<AppNavBar*>()->titleLabel();
        QCOMPARE(title->text(), QStringLiteral(u"電鍍｜V"));
        QCOMPARE(scene.input("vendorField")->text(), QStringLiteral("V"));
        QCOMPARE(scene.input("processField")->text(), QStringLiteral(u"電鍍"));
        // The items carry dates as 2026-03-07, the fields show them with slashes, and the request
        // bodies further down use dashes again.
        QCOMPARE(scene.input("processDateField")->text(), QStringLiteral("2026/03/07"));
        QCOMPARE(scene.input("dueDateField")->text(), QStringLiteral("2026/03/07"));
        QCOMPARE(scene.input("handlerField")->text(), QStringLiteral("H"));
        QCOMPARE(scene.cardLines(), QStringList({QStringLiteral(u"D3　5 PCS"), QStringLiteral(u"D1　5 PCS")}));
        QCOMPARE(scene.cards().at(1)->findChild<QLabel*>(QStringLiteral("itemSpec"))->text(),
                 QStringLiteral(u"品名／規格未填寫"));
        QCOMPARE(scene.cards().at(0)->findChild<QLabel*>(QStringLiteral("itemControlNo"))->text(),
                 QStringLiteral("JC-3"));
        QCOMPARE(scene.named("vendorChips")->findChildren<QPushButton*>().size(), 2);
        QVERIFY(scene.headerOpen());
        QCOMPARE(scene.button("previewButton")->text(), QStringLiteral(u"列印預覽"));
        saveScreenshot(scene.navigator, QStringLiteral("outsource_editor.png"));
    }

    void aBlankVendorShowsInTheTitleAndChipsFillIt()
    {
        EditorScene scene;
        // The title shows a vendor of blanks unchanged and puts its placeholder in for an empty
        // one. Printing is stricter and treats both as no vendor, see
        // printingIsRefusedBeforeAnythingOpens().
        scene.open(groupOf({1}, "  "));
        QCOMPARE(scene.page->findChild<AppNavBar*>()->titleLabel()->text(), QStringLiteral(u"電鍍｜  "));
        scene.open(groupOf({1}, ""));
        QCOMPARE(scene.page->findChild<AppNavBar*>()->titleLabel()->text(), QStringLiteral(u"電鍍｜尚未指定廠商"));
        // The chips follow the vendor list given to open(), V then W, so index 1 is W.
        scene.named("vendorChips")->findChildren<QPushButton*>().at(1)->click();
        QCOMPARE(scene.input("vendorField")->text(), QStringLiteral("W"));
    }

    void printingIsRefusedBeforeAnythingOpens_data()
    {
        QTest::addColumn<QByteArray>("vendor");
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("message");
        const QString vendorRequired = QStringLiteral(u"列印前請先指定廠商");
        const QString selectOne = QStringLiteral(u"請至少選擇 1 筆；每張最多 5 筆並自動分頁");
        // Three buttons times three reasons. The preview is held to the same conditions as the two
        // prints even though it registers nothing.
        for (const char* button : {"printFormButton", "printLabelsButton", "previewButton"}) {
            QTest::addRow("%s, no tick", button) << QByteArray("V") << true << QByteArray(button) << selectOne;
            QTest::addRow("%s, no vendor", button) << QByteArray("") << false << QByteArray(button) << vendorRequired;
            QTest::addRow("%s, vendor of blanks", button)
                << QByteArray("   ") << false << QByteArray(button) << vendorRequired;
        }
    }
    void printingIsRefusedBeforeAnythingOpens()
    {
        QFETCH(QByteArray, vendor);
        QFETCH(bool, untick);
        QFETCH(QByteArray, button);
        QFETCH(QString, message);
        EditorScene scene;
        scene.open(groupOf({1, 2}, vendor.constData()));
        if (untick) {
            for (OutsourceEditorItemCard* card : scene.cards()) {
                card->tick()->click();
            }
        }
        // A preview that opened in spite of the refusal would raise the depth by one, while a
        // print would leave a job with the printer.
        const int depth = scene.navigator.depth();
        scene.button(button.constData())->click();
        QTRY_COMPARE(scene.snack(), message);
        QVERIFY(scene.printer->jobs.isEmpty());
        QCOMPARE(scene.navigator.depth(), depth);
        QVERIFY(scene.posts().isEmpty());
        QVERIFY(scene.idle() && scene.headerOpen());
    }

    void thePrintedVoucherRegistersTheOrderOnceAndLocks()
    {
        EditorScene scene;
        scene.open(groupOf({3, 1}));
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.posts().size(), 1);
        // The registration is sent after the pages have been printed, so once a POST is there the
        // job can be read without further waiting.
        const FakePdfPrinter::Job& job = scene.printer->jobs.first();
        QCOMPARE(job.jobName, QStringLiteral(u"outsource-電鍍-2026/03/07"));
        QCOMPARE(job.format, outsourceVoucherPageFormat());
        // The format is checked against the shared function and against plain numbers, so a change
        // to that function is noticed here as well. 210 by 148 mm is A5 lying on its side.
        QCOMPARE(job.format.widthMm, 210.0);
        QCOMPARE(job.format.heightMm, 148.0);
        QCOMPARE(job.format.marginsMm, QMarginsF(3, 5.5, 4, 5.5));
        const PdfBytesDocument voucher(job.pdf);
        QCOMPARE(voucher.pageCount(), 1);
        QVERIFY(voucher.pageText(0).contains(QStringLiteral(u"經辦人：H")));
        // item_ids follow the order of the cards, 3 before 1, and not the order of the ids.
        QCOMPARE(
            scene.posts().first(),
            QByteArray(R"({"action":"mark_printed","item_ids":[3,1],"vendor_name":"V","process_date":"2026-03-07",)"
                       R"("order_no":"","due_date":"2026-03-07","handler_name":"H","remarks":""})"));
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"委外加工單已列印並保存紀錄"));
        QTRY_VERIFY(scene.idle());
        QVERIFY(scene.headerClosed());
        QVERIFY(!scene.named("vendorChips")->isVisibleTo(scene.page));
        saveScreenshot(scene.navigator, QStringLiteral("outsource_editor_locked.png"));

        // A locked screen ignores the pickers too.
        scene.named<DateField>("dueDateField")->pickRequested();
        QVERIFY(scene.dates->requests.isEmpty());
        // A registered order can be printed again. That gives a second job, but the number of
        // POSTs stays at 1.
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.printer->jobs.size(), 2);
        QTRY_VERIFY(scene.idle());
        QCOMPARE(scene.posts().size(), 1);
    }

    void aCancelledPrintRegistersNothing()
    {
        EditorScene scene;
        // The fake now reports each print as cancelled by the user, which is neither a success nor
        // a failure: no request is sent and no message appears.
        scene.printer->printed = false;
        scene.open(groupOf({1}));
        scene.button("printLabelsButton")->click();
        QTRY_COMPARE(scene.printer->jobs.size(), 1);
        QTRY_VERIFY(scene.idle());
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.printer->jobs.size(), 2);
        QTRY_VERIFY(scene.idle());
        QVERIFY(scene.posts().isEmpty());
        QCOMPARE(scene.snacks.all(), QStringList());
        QVERIFY(scene.headerOpen());
        // The cancelled labels count for nothing: the printed voucher reports no labels.
        scene.printer->printed = true;
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"委外加工單已列印並保存紀錄"));
        QCOMPARE(scene.posts().size(), 1);
    }

    void aFailedStepLeavesTheScreenAsItWas_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("registration refused") << true << QStringLiteral(u"這筆資料已列印或已被其他人處理");
        QTest::newRow("printer failed") << false << QStringLiteral("paper jam");
    }
    void aFailedStepLeavesTheScreenAsItWas()
    {
        QFETCH(bool, refused);
        QFETCH(QString, message);
        EditorScene scene;
        if (refused) {
            // The server's code is what the refusal carries; the test expects the readable text
            // for it on the screen.
            scene.refusedMarkPrinted = Json{{"success", false}, {"message", "outsource_order_item_not_pending"}};
        } else {
            scene.printer->failure = QStringLiteral("paper jam");
        }
        scene.open(groupOf({1}));
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.snack(), message);
        QTRY_VERIFY(scene.idle());
        QVERIFY(scene.headerOpen());
        // A refusal comes from the server, so one request has been sent by then. A printer failure
        // stops the flow before the registration, so none has.
        QCOMPARE(scene.posts().size(), refused ? 1 : 0);

        // The refusal was used up by the first attempt, but a printer failure stays until it is
        // reset. After that the retry adds one request in both rows: 2 after a refusal, 1 after
        // the paper jam.
        scene.printer->failure.reset();
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.posts().size(), refused ? 2 : 1);
        QTRY_VERIFY(scene.idle() && scene.headerClosed());
    }

    void labelsPrintedFirstAreReportedOnceTheOrderExists()
    {
        EditorScene scene;
        Json items = groupOf({1, 2, 3});
        // Item 3 gets the control number of item 1, to show that labels are made per item and not
        // per control number.
        items[2]["control_no"] = "JC-1";
        scene.open(items);
        scene.button("printLabelsButton")->click();
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"條碼標籤已列印，請繼續列印委外加工單"));
        const FakePdfPrinter::Job& labels = scene.printer->jobs.first();
        QCOMPARE(labels.jobName, QStringLiteral("outsource-label-2026/03/07"));
        QCOMPARE(labels.format, outsourceLabelPrintFormat());
        QCOMPARE(labels.format.widthMm, 40.0);
        QCOMPARE(labels.format.heightMm, 80.0);
        QCOMPARE(labels.format.marginsMm, QMarginsF());
        const PdfBytesDocument document(labels.pdf);
        QCOMPARE(document.pageCount(), 2); // three labels, the repeated control number too
        // Without an order there is no id to report the labels under, so the editor has to
        // remember that they were printed.
        QVERIFY(scene.posts().isEmpty());
        QTRY_VERIFY(scene.idle());
        QVERIFY(scene.headerOpen());

        scene.button("printFormButton")->click();
        // The order of the two requests is fixed: the label report needs the order id, 41, which
        // comes with the answer to mark_printed.
        QTRY_COMPARE(scene.posts().size(), 2);
        QVERIFY(scene.posts().at(0).startsWith(R"({"action":"mark_printed","item_ids":[1,2,3],)"));
        QCOMPARE(scene.posts().at(1), QByteArray(R"({"action":"mark_labels_printed","order_id":41})"));
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"加工單與條碼已列印，等待材料回廠再次掃碼"));
        QTRY_VERIFY(scene.idle());

        // Once the order exists, every label print is reported.
        scene.snacks.clear();
        scene.button("printLabelsButton")->click();
        QTRY_COMPARE(scene.posts().size(), 3);
        QCOMPARE(scene.posts().at(2), QByteArray(R"({"action":"mark_labels_printed","order_id":41})"));
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"加工單與條碼已列印，等待材料回廠再次掃碼"));
    }

    void nothingChangesWhileTheOrderIsBeingRegistered()
    {
        EditorScene scene;
        // The registration arrives but stays unanswered, which freezes the editor between the
        // finished print and the locked order.
        scene.markPrintedHeld = true;
        scene.open(groupOf({1, 2}));
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QCOMPARE(scene.posts().size(), 1);
        QVERIFY(scene.headerClosed());
        QVERIFY(!scene.named("vendorChips")->isEnabled());
        for (const char* name : {"printFormButton", "printLabelsButton", "previewButton"}) {
            QVERIFY(!scene.button(name)->isEnabled());
        }
        // Clicks that slip through change nothing.
        scene.cards().at(0)->tapped();
        scene.named<DateField>("processDateField")->pickRequested();
        QCOMPARE(scene.ticked(), 2);
        QVERIFY(scene.dates->requests.isEmpty());
        // QPushButton::click() does nothing on a disabled button, so there must still be one job
        // and one request once the answer has been released.
        scene.button("printFormButton")->click();
        scene.server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(scene.idle(), 5000);
        QCOMPARE(scene.printer->jobs.size(), 1);
        QCOMPARE(scene.posts().size(), 1);
        // The screen was closed because it was busy and is closed now because the order exists. A
        // single check before the release could not tell the two apart.
        QVERIFY(scene.headerClosed());
    }

    // The pages come out after the user has left the editor: what was printed is registered once
    // all the same, and the outcome shows on the screen now on top.
    void aPrintOutlastingTheScreenIsRegistered_data()
    {
        QTest::addColumn<QByteArray>("printedBefore"); // the print that went through on screen
        QTest::addColumn<QByteArray>("leftDuring");    // the print the user left the screen during
        QTest::addColumn<QByteArray>("failure");       // of the registration: "refused", "lost" or none
        // The beginnings of the request bodies expected over the whole test, in order, including
        // those sent before the user leaves.
        QTest::addColumn<QList<QByteArray>>("posts");
        QTest::addColumn<QString>("message");
        const QByteArray registered = R"({"action":"mark_printed","item_ids":[1,2],"vendor_name":"V",)";
        const QByteArray labels = R"({"action":"mark_labels_printed","order_id":41})";
        const QString done = QStringLiteral(u"加工單與條碼已列印，等待材料回廠再次掃碼");
        // A voucher without labels sends one request. Once labels have been printed too, in either
        // order, the label report follows the registration and the final message is the one for
        // both.
        QTest::newRow("voucher") << QByteArray() << QByteArray("printFormButton") << QByteArray()
                                 << QList<QByteArray>{registered} << QStringLiteral(u"委外加工單已列印並保存紀錄");
        QTest::newRow("voucher after its labels") << QByteArray("printLabelsButton") << QByteArray("printFormButton")
                                                  << QByteArray() << QList<QByteArray>{registered, labels} << done;
        QTest::newRow("labels of the registered order")
            << QByteArray("printFormButton") << QByteArray("printLabelsButton") << QByteArray()
            << QList<QByteArray>{registered, labels} << done;
        QTest::newRow("voucher, registration refused")
            << QByteArray() << QByteArray("printFormButton") << QByteArray("refused") << QList<QByteArray>{registered}
            << QStringLiteral(u"這筆資料已列印或已被其他人處理");
        // Said so; the orders screen reads its lists once the mark is done.
        QTest::newRow("voucher, answer lost") << QByteArray() << QByteArray("printFormButton") << QByteArray("lost")
                                              << QList<QByteArray>{registered} << appText(lostAnswerText("reset"));
    }
    void aPrintOutlastingTheScreenIsRegistered()
    {
        QFETCH(QByteArray, printedBefore);
        QFETCH(QByteArray, leftDuring);
        QFETCH(QByteArray, failure);
        QFETCH(QList<QByteArray>, posts);
        QFETCH(QString, message);
        EditorScene scene;
        if (failure == "refused") {
            scene.refusedMarkPrinted = Json{{"success", false}, {"message", "outsource_order_item_not_pending"}};
        }
        scene.open(groupOf({1, 2}));
        if (!printedBefore.isEmpty()) {
            scene.button(printedBefore.constData())->click();
            // Waits for the first print to be over completely, message included, so that
            // sentBefore counts its requests.
            QTRY_VERIFY(!scene.snack().isEmpty() && scene.idle());
        }
        const qsizetype sentBefore = scene.posts().size();
        // Set after the first print, since it would otherwise replace the answer to that print's
        // request. The row expects the text for "reset", so the first entry of lostAnswers() has
        // to be a way of failing that yields this text.
        if (failure == "lost") {
            scene.lostAnswer = lostAnswers().first().second;
        }
        // The fake keeps the pages back, so the print is still running when the editor is popped.
        scene.printer->pagesHeld = true;
        scene.snacks.clear();
        scene.button(leftDuring.constData())->click();
        QTRY_COMPARE(scene.printer->jobs.size(), printedBefore.isEmpty() ? 1 : 2);
        // The mark counts as in flight from the moment the print starts, before any request has
        // been sent.
        QCOMPARE(OutsourceMarksInFlight::count(), 1);
        // Turns null when the editor is deleted. scene.page dangles from then on, so the rest of
        // the test must not use idle(), cards() or the other helpers that go through it.
        const QPointer<OutsourceOrderEditorPage> editor(scene.page);
        scene.navigator.pop();
        QTRY_VERIFY(!editor);
        // Leaving the screen sends nothing by itself. The request has to wait until the pages are
        // out, which the next line allows.
        QCOMPARE(scene.posts().size(), sentBefore);
        scene.printer->pagesHeld = false;

        QTRY_COMPARE(scene.posts().size(), posts.size());
        for (qsizetype i = 0; i < posts.size(); ++i) {
            QVERIFY2(scene.posts().at(i).startsWith(posts.at(i)), scene.posts().at(i).constData());
        }
        QTRY_COMPARE(scene.snack(), message);
        // The orders screen has waited for this to read its lists.
        QCOMPARE(OutsourceMarksInFlight::count(), 0);
        QTest::qWait(100); // nothing more is sent or read
        QCOMPARE(scene.posts().size(), posts.size());
        // The editor is gone, so even a lost answer must not make it read the list again, unlike
        // in aLostRegistrationReadsTheItemsAgain().
        QCOMPARE(scene.listReads(), 0);
    }

    void datesArePickedInRangeAndSentAsTheServerTakesThem()
    {
        EditorScene scene;
        Json items = groupOf({1});
        items[0]["due_date"] = "2026-03-09";
        scene.open(items);
        QCOMPARE(scene.input("dueDateField")->text(), QStringLiteral("2026/03/09"));
        // One answer for each pick, in order: the due date becomes March 7, the first pick of the
        // process date is cancelled, the second makes it March 2.
        scene.dates->answers = {QDate(2026, 3, 7), std::nullopt, QDate(2026, 3, 2)};
        scene.named<DateField>("dueDateField")->pickRequested();
        QTRY_COMPARE(scene.input("dueDateField")->text(), QStringLiteral("2026/03/07"));
        // This reference into the list of requests is read before the next pick adds to that list,
        // which could move its elements.
        const DatePickerRequest& due = scene.dates->requests.at(0);
        QCOMPARE(due.initial, QDate(2026, 3, 9));
        QCOMPARE(due.first, QDate(2020, 1, 1));
        QCOMPARE(due.last, QDate(2100, 1, 1));
        // Cancelled: the process date stays; then picked.
        scene.named<DateField>("processDateField")->pickRequested();
        QTRY_COMPARE(scene.dates->requests.size(), 2);
        QCOMPARE(scene.dates->requests.at(1).initial, kToday);
        QCOMPARE(scene.input("processDateField")->text(), QStringLiteral("2026/03/07"));
        // A real click this time, to show that pressing the field itself asks for the picker too
        // and not just its signal.
        QTest::mouseClick(scene.input("processDateField"), Qt::LeftButton);
        QTRY_COMPARE(scene.input("processDateField")->text(), QStringLiteral("2026/03/02"));

        // The surrounding blanks must be gone from the request: " OS-7 " is sent as OS-7, and the
        // remarks lose their trailing blank.
        scene.input("orderNoField")->setText(QStringLiteral(" OS-7 "));
        scene.named<MultiLineField>("remarksField")->setText(QStringLiteral(u"急件 "));
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.posts().size(), 1);
        QCOMPARE(scene.printer->jobs.first().jobName, QStringLiteral(u"outsource-電鍍-2026/03/02"));
        QCOMPARE(scene.posts().first(),
                 QByteArray(R"({"action":"mark_printed","item_ids":[1],"vendor_name":"V","process_date":"2026-03-02",)"
                            R"("order_no":"OS-7","due_date":"2026-03-07","handler_name":"H","remarks":"急件"})"));
    }

    void aDueDateThatIsNoDateOpensThePickerOnToday()
    {
        EditorScene scene;
        Json items = groupOf({1});
        // Text that is no date is shown as it is. The picker then has no date to start from and
        // opens on today, and the text stays because nothing is picked.
        items[0]["due_date"] = "ASAP";
        scene.open(items);
        QCOMPARE(scene.input("dueDateField")->text(), QStringLiteral("ASAP"));
        scene.named<DateField>("dueDateField")->pickRequested();
        QTRY_COMPARE(scene.dates->requests.size(), 1);
        QCOMPARE(scene.dates->requests.first().initial, kToday);
        QCOMPARE(scene.input("dueDateField")->text(), QStringLiteral("ASAP"));
    }

    void aBadItemEditIsRefusedWithoutARequest_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unit");
        // Each row breaks one rule: a quantity of 0, one more than the source quantity of 10, and
        // a unit of blanks next to a quantity that is allowed. They share one message.
        QTest::newRow("zero") << "0"
                              << "PCS";
        QTest::newRow("above the source quantity") << "11"
                                                   << "PCS";
        QTest::newRow("unit of blanks") << "10"
                                        << "   ";
    }
    void aBadItemEditIsRefusedWithoutARequest()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, unit);
        EditorScene scene;
        scene.open(groupOf({3, 1}));
        scene.editItem(0, quantity, unit);
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"請輸入正確的加工數量"));
        QVERIFY(scene.posts().isEmpty());
        QVERIFY(scene.idle() && scene.headerOpen());
    }

    void anEditKeepingTheVendorRefreshesTheItemsInPlace()
    {
        EditorScene scene;
        scene.open(groupOf({3, 1}));
        scene.cards().at(1)->tick()->click();
        Json updated = itemJson(3);
        updated["quantity"] = 10;
        // The new list has another order and an item 7 that the editor was not opened with. Item 7
        // must not appear, and the cards must follow the new order: D1, then D3.
        scene.list["items"] = Json::array({itemJson(7), itemJson(1), updated});
        scene.editItem(0, QStringLiteral(" 10 "), QStringLiteral("PCS"));
        QTRY_COMPARE(scene.posts().size(), 1);
        // The typed " 10 " is sent as the number 10. It equals the source quantity, so the upper
        // limit itself is allowed.
        QCOMPARE(scene.posts().first(),
                 QByteArray(R"({"action":"update_item","id":3,"vendor_name":"V",)"
                            R"("product_spec":"S3","quantity":10,"unit":"PCS","item_note":""})"));
        QTRY_COMPARE(scene.cardLines(), QStringList({QStringLiteral(u"D1　5 PCS"), QStringLiteral(u"D3　10 PCS")}));
        QTRY_VERIFY(scene.idle());
        QCOMPARE(scene.listReads(), 1);
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QVERIFY(!scene.popped->has_value());
        // The ticks stay as they were: item 1 unticked, item 3 ticked.
        QVERIFY(!scene.cards().at(0)->tick()->isChecked());
        QVERIFY(scene.cards().at(1)->tick()->isChecked());
        QVERIFY(scene.headerOpen());
    }

    void anEditMovingTheItemElsewhereClosesTheEditorWithTrue_data()
    {
        QTest::addColumn<bool>("vendorChanged");
        QTest::newRow("vendor changed") << true;
        QTest::newRow("nothing of the group pending any more") << false;
    }
    void anEditMovingTheItemElsewhereClosesTheEditorWithTrue()
    {
        QFETCH(bool, vendorChanged);
        EditorScene scene;
        // Item 9 does not belong to the editor's group, so after a reload nothing is left to show.
        // The row with the changed vendor closes before it would read this list.
        scene.list["items"] = Json::array({itemJson(9)});
        scene.open(groupOf({3}));
        scene.editItem(0, QStringLiteral("4"), QStringLiteral("kg"), vendorChanged ? "W" : nullptr);
        QTRY_VERIFY(scene.popped->has_value());
        // The first star reaches through the shared pointer, the second through the optional. The
        // value true tells the screen below that something changed.
        QCOMPARE(**scene.popped, QVariant(true));
        QVERIFY(scene.posts().first().contains(vendorChanged ? R"("vendor_name":"W")" : R"("vendor_name":"V")"));
        // A new vendor takes the item out of the group for certain, so no read is needed. With the
        // same vendor, only the reloaded list shows that the group is empty.
        QCOMPARE(scene.listReads(), vendorChanged ? 0 : 1);
    }

    // A registration whose answer was lost may have been applied: the items are read again,
    // once. Registered (the ticked items pending no more), the editor closes with a change and
    // the orders screen shows the order; else it stays open and unlocked, to be printed again.
    void aLostRegistrationReadsTheItemsAgain_data()
    {
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("registered");
        // Each way of losing an answer is tried with both outcomes, because the editor can't tell
        // from the failure whether the server applied the registration.
        for (const auto& [name, answer] : lostAnswers()) {
            const QString message = appText(lostAnswerText(name));
            QTest::addRow("%s, registered", name) << answer << message << true;
            QTest::addRow("%s, not registered", name) << answer << message << false;
        }
    }
    void aLostRegistrationReadsTheItemsAgain()
    {
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, message);
        QFETCH(bool, registered);
        EditorScene scene;
        scene.lostAnswer = answer;
        // The list is what decides: with item 9 alone the ticked items are pending no more, so
        // they were registered. With 1 and 2 still in it, the registration did not take place.
        scene.list["items"] = registered ? Json::array({itemJson(9)}) : groupOf({1, 2});
        scene.open(groupOf({1, 2}));
        scene.button("printFormButton")->click();
        QTRY_COMPARE(scene.snack(), message);
        QTRY_COMPARE(scene.listReads(), 1);
        if (registered) {
            QTRY_VERIFY(scene.popped->has_value());
            QCOMPARE(**scene.popped, QVariant(true));
        } else {
            QTRY_VERIFY(scene.idle());
            QVERIFY(scene.headerOpen());
            QTRY_COMPARE(scene.cards().size(), 2);
            QCOMPARE(scene.navigator.topPage(), scene.page);
            saveScreenshot(scene.navigator, QStringLiteral("outsource_editor_lost_registration.png"));
        }
        QTest::qWait(100); // nothing more is sent or read
        QCOMPARE(scene.posts().size(), 1);
        QCOMPARE(scene.listReads(), 1);
    }

    // An item edit whose answer was lost is read back like a saved one; a refusal reads nothing.
    void aLostItemEditReadsTheItemsAgain_data()
    {
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reloadedVendor"); // empty: the edit was not applied
        QTest::addColumn<int>("reads");
        // A refusal is a clear answer, so nothing has to be read back. It goes through lostAnswer
        // as well, since that member replaces the answer to any write.
        QTest::newRow("refused") << FakeServer::Response::json(
            R"({"success":false,"message":"outsource_order_item_not_pending"})")
                                 << QStringLiteral(u"這筆資料已列印或已被其他人處理") << QString() << 0;
        for (const auto& [name, answer] : lostAnswers()) {
            const QString message = appText(lostAnswerText(name));
            QTest::addRow("%s, not applied", name) << answer << message << QString() << 1;
            QTest::addRow("%s, applied", name) << answer << message << QStringLiteral("V") << 1;
            QTest::addRow("%s, moved to another vendor", name) << answer << message << QStringLiteral("W") << 1;
        }
    }
    void aLostItemEditReadsTheItemsAgain()
    {
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, message);
        QFETCH(QString, reloadedVendor);
        QFETCH(int, reads);
        EditorScene scene;
        scene.lostAnswer = answer;
        // Builds the state the server would be in after the edit: unchanged, quantity 4 under the
        // same vendor, or quantity 4 under W.
        Json updated = itemJson(3, reloadedVendor.isEmpty() ? "V" : qPrintable(reloadedVendor));
        if (!reloadedVendor.isEmpty()) {
            updated["quantity"] = 4;
        }
        scene.list["items"] = Json::array({itemJson(1), updated});
        scene.open(groupOf({3, 1}));
        scene.editItem(0, QStringLiteral("4"), QStringLiteral("PCS"));
        QTRY_COMPARE(scene.snack(), message);
        QTRY_COMPARE(scene.listReads(), reads);
        // Item 1 is still pending under V, but the edited item has left the group, and that alone
        // closes the editor.
        if (reloadedVendor == QLatin1String("W")) {
            QTRY_VERIFY(scene.popped->has_value());
            QCOMPARE(**scene.popped, QVariant(true));
        } else {
            QTRY_VERIFY(scene.idle());
            const QString third =
                reloadedVendor.isEmpty() ? QStringLiteral(u"D3　5 PCS") : QStringLiteral(u"D3　4 PCS");
            // The order gives the read away: the reloaded list has item 1 first, while the cards
            // keep 3 before 1 when nothing was read.
            QTRY_COMPARE(scene.cardLines(),
                         reads ? QStringList({QStringLiteral(u"D1　5 PCS"), third})
                               : QStringList({QStringLiteral(u"D3　5 PCS"), QStringLiteral(u"D1　5 PCS")}));
            QVERIFY(scene.headerOpen());
        }
        QTest::qWait(100); // nothing more is sent or read
        QCOMPARE(scene.posts().size(), 1);
        QCOMPARE(scene.listReads(), reads);
    }

    void thePreviewShowsTheVoucherAndNothingElse()
    {
        EditorScene scene;
        scene.open(groupOf({1, 2, 3, 4, 5, 6, 7}));
        // Six of the seven items stay ticked. With five to a page they fill two pages, and the
        // second, page index 1, holds row 06.
        scene.cards().at(6)->tick()->click();
        scene.button("previewButton")->click();
        QTRY_VERIFY(qobject_cast<PdfPreviewPage*>(scene.navigator.topPage()));
        auto* preview = qobject_cast<PdfPreviewPage*>(scene.navigator.topPage());
        QCOMPARE(preview->findChild<AppNavBar*>()->titleLabel()->text(), QStringLiteral(u"列印預覽"));
        // The pages are produced after the preview has opened, so the count gets a longer timeout
        // than the other waits.
        QTRY_COMPARE_WITH_TIMEOUT(preview->view()->pageCount(), 2, 10000);
        QVERIFY(PdfBytesDocument(preview->view()->pdf()).pageText(1).contains(QStringLiteral("06")));
        QVERIFY(preview->findChildren<QPushButton*>().isEmpty());
        QCOMPARE(preview->findChildren<QToolButton*>().size(), 1); // back
        saveScreenshot(scene.navigator, QStringLiteral("outsource_editor_preview.png"));
        // A preview is no print: no job reaches the printer, and neither a read nor a write
        // reaches the server.
        QVERIFY(scene.printer->jobs.isEmpty());
        QVERIFY(scene.server.requestsTo(kOutsourceOrderApiPath).isEmpty());
        scene.navigator.pop();
        QTRY_COMPARE(scene.navigator.topPage(), scene.page);
    }
};

TOVRA_TEST(OutsourceOrderEditorPageTest)
#include "outsource_order_editor_page_test.moc"

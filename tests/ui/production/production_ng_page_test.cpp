/*
 * Drives the production NG screen against a fake server and checks what it sends, what it tells
 * the user and what it hands back to its opener. Each test builds a scene, which sets the server's
 * answers, pushes the screen over the production home and catches its result when it closes. Tests
 * then press the shown widgets, or call the screen's methods through probes where a button is
 * missing or disabled. Held answers freeze a write midway, and dropped ones leave its outcome
 * unknown until the order is read again.
 */
#include "core/exception/ng_lost_write.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/requests_in_flight.h"
#include "support/await.h"
#include "support/lost_answers.h"
#include "support/ng_write_failures.h"
#include "support/test_registry.h"
#include "support_ui/visible_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_ng_page.h"
#include "ui/production/production_page_support.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

// Reaches the correction without its button, so a test can try it on a record whose row offers no
// edit button or a disabled one. What stops the correction then is the screen's own check.
class ProductionNgPageProbe {
public:
    // Takes the record as JSON, so it need not be one the screen lists at that moment.
    static void correct(ProductionNgPage* page, const Json& record) { page->correctRecord(record); }
};

namespace {

// A running run of stage 2 on MILL_03; `records` are the order's NG records.
Json runningOrder(const char* records = "[]", bool canEditNg = true)
{
    // The active run carries no `planned_qty` here; the test of the upper limit adds it. The
    // order's own quantity is 100, the run's id 77.
    Json order = Json::parse(R"({
      "success": true,
      "job": {"id": 31, "control_no": "C9", "drawing_no": "DWG-9", "quantity": 100},
      "stages": [{"stage_no": 2, "production_status": "in_progress", "machine_no": "MILL_03"}],
      "active_run": {"id": 77, "machine_no": "MILL_03", "status": "in_progress", "timing_state": "running"},
      "machine_fault": {"active": false}
    })");
    // `records` must be a valid JSON array, since it is parsed as it stands; the default gives an
    // order without NG.
    order["ng_records"] = Json::parse(records);
    // The right to correct NG travels with the order, so a test switches it off here and not on
    // the page.
    order["permissions"] = Json{{"edit_production_ng", canEditNg}};
    return order;
}

// One record of each kind the list must tell apart.
const char* const kRecords = R"([
  {"id": 11, "stage_no": 1, "option_name": "刮傷", "display_quantity": 5, "quantity": 3, "can_void": true,
   "created_by_name": "林美玲"},
  {"id": 12, "stage_no": 2, "option_name": "毛邊", "display_quantity": 2, "quantity": 0, "is_voided": true,
   "can_void": true},
  {"id": 13, "stage_no": 2, "option_name": "崩牙", "quantity": 1, "is_voided": "true", "can_void": "true"},
  {"id": 14, "stage_no": 2, "option_name": "刮傷", "quantity": 4, "is_voided": 1, "can_void": false},
  {"id": 15, "stage_no": 2, "option_name": "其他", "can_void": 1}
])";

// The ids matter to the tests that compare sent bodies: 刮傷 goes out as 5 and 毛邊 as 6. Only 其他 is
// marked as other, and 毛邊 leaves the flag out altogether.
FakeServer::Response productionNgOptions()
{
    return FakeServer::Response::json(R"({"success":true,"options":[
        {"id":5,"name":"刮傷","is_other":false},{"id":6,"name":"毛邊"},{"id":10,"name":"其他","is_other":true}]})");
}

// An answer kept back until the test releases it.
FakeServer::Response held(FakeServer::Response response)
{
    // The response came in by value, so only this copy is held. The request stays unanswered until
    // the test calls `releaseHeld()`, which leaves time to look at the screen midway.
    response.held = true;
    return response;
}

// The NG screen pushed over the production home, and what it was closed with.
struct ProductionNgScene : ProductionScene {
    // Not owned by the scene: it dangles once the screen has closed, so a test that looks at the
    // page after that keeps a QPointer of its own.
    ProductionNgPage* page = nullptr;
    // Empty while the screen is open. After closing it is set, but its payload may still be empty:
    // closed without an order to hand back is not the same as not closed yet.
    std::optional<ProductionNgResult> result;

    // "ng_options" answers productionNgOptions() unless given; an action not given is refused.
    // NG is booked to the run, when one is given.
    explicit ProductionNgScene(const Json& order, QMap<QString, FakeServer::Response> replies = {},
                               std::optional<long long> runId = std::nullopt)
    {
        // A test that passes its own "ng_options" answer, such as a failing one, keeps it. The map
        // is the constructor's own copy, so the caller's is not changed.
        if (!replies.contains(QStringLiteral("ng_options"))) {
            replies.insert(QStringLiteral("ng_options"), productionNgOptions());
        }
        // The answers must stand before the page is pushed, because the page asks for its options
        // as it opens.
        answerActions(server, kProductionPath, replies);
        // The task runs up to its first wait within this call, so the page is already on the
        // navigator when the next line takes it from the top.
        fireAndForget(awaitClose(this, ProductionPayload::fromJson(order), runId));
        // Null if another page is on top. The two waits below let the options arrive and the
        // reason rows appear; their outcome is dropped, so a scene without reasons simply waits
        // out the second one.
        page = qobject_cast<ProductionNgPage*>(navigator.topPage());
        (void)QTest::qWaitFor([this] { return !requests("ng_options").isEmpty(); }, 5000);
        (void)QTest::qWaitFor([this] { return !shownNamed(page, QStringLiteral("reasonRow")).isEmpty(); }, 1000);
    }

    // The push it awaits ends while the members it sets are still there.
    ~ProductionNgScene() { navigator.endRoutes(); }

    // The payload and run id are taken by value because they must live in the coroutine while it
    // waits; references to the constructor's temporaries would dangle by the time it goes on.
    static QCoro::Task<void> awaitClose(ProductionNgScene* scene, ProductionPayload payload,
                                        std::optional<long long> runId)
    {
        // Goes on only when the screen closes, and then writes into the scene, which must
        // therefore still exist.
        scene->result = co_await pushProductionNgPage(&scene->navigator, scene->api, std::move(payload), runId);
    }

    // True only when the screen closed and gave an order back. Tests wait on this after a
    // successful write and check its opposite after a plain leave.
    bool closedWithPayload() const { return result && result->payload.has_value(); }

    // Finds a reason by its shown text, since the rows share one object name. Null when no such
    // row is shown, so callers name reasons the options hold.
    QRadioButton* reason(const QString& name) const
    {
        for (QRadioButton* row : shownNamed<QRadioButton>(page, QStringLiteral("reasonRow"))) {
            if (row->text() == name) {
                return row;
            }
        }
        return nullptr;
    }
    // Also finds a hidden field, which the note test needs: it looks at `noteField` before any
    // reason has made it visible.
    LabeledTextField* field(const char* name) const
    {
        return page->findChild<LabeledTextField*>(QString::fromLatin1(name));
    }
    // The shown rows' buttons of that name, by row: null where a row has none.
    template <typename Button>
    QList<Button*> rowButtons(const char* name) const
    {
        // One entry for each shown row, kept even when null, so that the index is that of the
        // record. For kRecords the void buttons come out as one button followed by four nulls.
        QList<Button*> out;
        for (QWidget* row : shownNamed(page, QStringLiteral("ngRecordRow"))) {
            out << row->findChild<Button*>(QString::fromLatin1(name));
        }
        return out;
    }
    // Null for an index beyond the shown rows, so a test can wait on it until the list is there.
    QWidget* row(int index) const { return shownNamed(page, QStringLiteral("ngRecordRow")).value(index); }
    // Registers NG with the reason `reasonName`, or sends `action` on the first shown record
    // through its dialog (a correction to 4); false when the dialog did not open.
    bool sendWrite(const QString& action, const QString& reasonName) const
    {
        // A registration needs no dialog: the reason is chosen and the confirm button sends
        // whatever quantity the field holds, 1 if nothing was typed.
        if (action == QLatin1String("add_ng")) {
            reason(reasonName)->click();
            buttonOf(page, "confirmButton")->click();
            return true;
        }
        const bool correction = action == QLatin1String("update_ng");
        if (correction) {
            // The first row must already be shown with its button, otherwise this clicks through a
            // null pointer; callers wait for the row's void button first.
            rowButtons<QToolButton>("editNgButton").value(0)->click();
        } else {
            rowButtons<QPushButton>("voidNgButton").value(0)->click();
        }
        // The two record changes open dialogs of different names, but both are confirmed by a
        // button called `confirmButton`.
        QDialog* dialog = visibleDialog(page, correction ? "ngQuantityDialog" : "confirmDialog");
        if (!dialog) {
            return false;
        }
        // 4 differs from the first record's stored 3, so an order read later can tell whether the
        // correction was applied.
        if (correction) {
            dialog->findChild<LabeledTextField*>(QStringLiteral("ngQuantityField"))->setText(QStringLiteral("4"));
        }
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        return true;
    }
    // Counts from zero in kRecords: 0 is the record that may be voided, 1 the voided one, 2 the
    // one whose flags are text.
    Json record(int index) const { return Json::parse(kRecords)[index]; }
    // What the screen names a lost write of sendWrite() by: the registration of that reason with
    // the quantity typed, or the first record corrected to 4 or voided.
    static QString sentEntry(const QString& action, const QString& reasonWithQuantity)
    {
        // A correction is named by its new quantity. A void is named by the quantity the list
        // shows, 5, not by the stored 3.
        if (action == QLatin1String("update_ng")) {
            return QStringLiteral("刮傷 4 PCS");
        }
        return action == QLatin1String("add_ng") ? reasonWithQuantity
                                                 : appText("void_ng") + QStringLiteral(" 刮傷 5 PCS");
    }
    // Sends `action` as the lost-answer tests do: 3 pieces of 毛邊, or on the first record.
    bool sendLost(const QString& action) const
    {
        // Only the first record has a void button, so its presence shows that the list is built
        // and the first row can be pressed.
        if (!QTest::qWaitFor([this] { return rowButtons<QPushButton>("voidNgButton").value(0) != nullptr; }, 5000)) {
            return false;
        }
        // Other than the starting 1, so that a test can also see whether the typed quantity is
        // kept. It matches the record heldAfter() adds for an applied registration.
        if (action == QLatin1String("add_ng")) {
            field("quantityField")->setText(QStringLiteral("3"));
        }
        return sendWrite(action, QStringLiteral("毛邊"));
    }
};

// The order read after a lost answer: kRecords with the write of `action` applied (3 pieces of
// 毛邊 added, the first record corrected to 4 or voided), or else with another registrar's record.
Json heldAfter(const QString& action, bool applied)
{
    // Starts from the records the scene opened with, so the only difference from the screen's list
    // is the one made below.
    Json records = Json::parse(kRecords);
    if (!applied) {
        // The foreign record has the same quantity as the lost registration, 3, but the reason 刮傷
        // and not 毛邊. A comparison by quantity alone would take it for the user's own entry.
        records.push_back(Json::parse(R"({"id": 22, "stage_no": 2, "option_name": "刮傷", "quantity": 3})"));
    } else if (action == QLatin1String("add_ng")) {
        records.push_back(Json::parse(R"({"id": 21, "stage_no": 2, "option_name": "毛邊", "quantity": 3})"));
    } else if (action == QLatin1String("update_ng")) {
        // Only the stored quantity changes; `display_quantity` stays 5, so the correction must be
        // recognised by `quantity`.
        records[0]["quantity"] = 4;
    } else {
        records[0]["is_voided"] = true;
    }
    // The dumped text is a temporary that lives until the call returns, which is enough because
    // runningOrder() parses it at once.
    return runningOrder(records.dump().c_str());
}

// The lines of the open confirmation's text.
QStringList dialogLines(QDialog* dialog)
{
    // A label may hold several lines, so each text is split: one label with four line breaks gives
    // five entries. The heading is left out, so index 0 is the first line of the message itself.
    QStringList lines;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->objectName() != QLatin1String("dialogHeading")) {
            lines << label->text().split(QLatin1Char('\n'));
        }
    }
    return lines;
}

} // namespace

class ProductionNgPageTest : public QObject {
    Q_OBJECT
private slots:
    // `closed` means the screen ends without a payload: a quantity of zero counts as the user
    // having no NG to register.
    void aQuantityIsReadBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("chooseReason");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closed");
        QTest::newRow("letters") << "abc" << true << "setup_ng_qty_invalid" << false;
        QTest::newRow("negative") << "-2" << true << "setup_ng_qty_invalid" << false;
        QTest::newRow("fraction") << "1.5" << true << "setup_ng_qty_invalid" << false;
        QTest::newRow("empty") << " " << true << "setup_ng_qty_invalid" << false;
        // Zero is judged before the reason: "0" closes the screen even with none chosen, while "2"
        // without a reason is held back and asks for one.
        QTest::newRow("zero") << "0" << true << "ng_not_registered" << true;
        QTest::newRow("zero, no reason chosen") << "0" << false << "ng_not_registered" << true;
        QTest::newRow("no reason chosen") << "2" << false << "setup_ng_reason_required" << false;
    }
    void aQuantityIsReadBeforeAnythingIsSent()
    {
        QFETCH(QString, typed);
        QFETCH(bool, chooseReason);
        QFETCH(QString, message);
        QFETCH(bool, closed);
        ProductionNgScene scene(runningOrder());
        if (chooseReason) {
            scene.reason(QStringLiteral("毛邊"))->click();
        }
        scene.field("quantityField")->setText(typed);
        buttonOf(scene.page, "confirmButton")->click();
        QCOMPARE(scene.snack(), appText(message));
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.requests("add_ng").isEmpty());
        // Closing takes a turn of the event loop, hence the retrying compare. For the rows that
        // stay open it holds at once, after the wait above has given a wrong close time to happen.
        QTRY_COMPARE(scene.result.has_value(), closed);
        QVERIFY(!scene.closedWithPayload());
    }

    void theStartingQuantityRegistersOnePieceOnceAndClosesWithTheReply()
    {
        // The opening order has no records and this reply has one, so the single record found at
        // the end can only have come from the reply.
        Json added = runningOrder(R"([{"id": 20, "option_name": "毛邊", "quantity": 1, "can_void": true}])");
        ProductionNgScene scene(runningOrder(), {{QStringLiteral("add_ng"), held(jsonReply(added))}});
        QCOMPARE(scene.field("quantityField")->text(), QStringLiteral("1"));
        QCOMPARE(shownNamed<QRadioButton>(scene.page, QStringLiteral("reasonRow")).size(), 3);
        QVERIFY(shownNamed(scene.page, QStringLiteral("recordsHeading")).isEmpty());
        scene.reason(QStringLiteral("毛邊"))->click();
        buttonOf(scene.page, "confirmButton")->click();
        // Checked without letting the event loop run: the screen must be busy as soon as the click
        // returns, or a quick second press would slip through.
        QVERIFY(NgEntryPageProbe::busy(scene.page));
        QVERIFY(!buttonOf(scene.page, "confirmButton")->isEnabled());
        // A disabled button ignores click(), so the signal is emitted directly. This tests that
        // the handler itself refuses a second registration, not just that the button is grey.
        QMetaObject::invokeMethod(buttonOf(scene.page, "confirmButton"), "clicked");
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_VERIFY(scene.closedWithPayload());
        const QList<FakeServer::Request> sent = scene.requests("add_ng");
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so an extra key fails too: the scene knows no run, and no
        // `run_id` may appear. The id 6 is that of 毛邊.
        QVERIFY2(bodyOf(sent.front()) == Json::parse(R"({"action":"add_ng","control_no":"C9","ng_option_id":6,
                                                        "quantity":1,"note":"","lang":"zh-TW"})"),
                 bodyOf(sent.front()).dump().c_str());
        QCOMPARE(scene.result->payload->ngRecords.size(), std::size_t(1));
    }

    // Back while a registration is under way leaves nothing behind: the screen stays until the
    // reply, and the run screen gets the order the server holds.
    void backWhileRegisteringWaitsForTheReply()
    {
        Json added = runningOrder(R"([{"id": 20, "option_name": "毛邊", "quantity": 1, "can_void": true}])");
        ProductionNgScene scene(runningOrder(), {{QStringLiteral("add_ng"), held(jsonReply(added))}});
        scene.reason(QStringLiteral("毛邊"))->click();
        buttonOf(scene.page, "confirmButton")->click();
        QVERIFY(NgEntryPageProbe::busy(scene.page));
        // The navigator asks the page before it pops; false means the page refused because its
        // write was under way.
        QVERIFY(!awaitTask(scene.navigator.maybePop()));
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_VERIFY(scene.closedWithPayload());
        QCOMPARE(scene.result->payload->ngRecords.size(), std::size_t(1));
    }

    // Run 77 was started for 80 pieces and holds 30 NG (and a voided 9): up to 50 more can be true,
    // whatever the other runs of the order hold.
    void aCountAboveWhatTheRunWasStartedForIsRefusedUnsent_data()
    {
        // The limit is what the run was started for less its NG that still counts: 80 - 30 = 50,
        // so 50 passes and 51 does not.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        QTest::newRow("50 more") << "50" << true;
        QTest::newRow("51 more") << "51" << false;
        QTest::newRow("200 more") << "200" << false;
    }
    void aCountAboveWhatTheRunWasStartedForIsRefusedUnsent()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        // Two records are there to be left out. Counting the voided 9 would leave 41 and refuse
        // the valid 50; counting run 70's 60 would leave nothing at all.
        Json order = runningOrder(R"([{"id": 11, "production_run_id": 77, "option_name": "刮傷", "quantity": 30},
            {"id": 12, "production_run_id": 77, "option_name": "刮傷", "quantity": 0, "is_voided": true,
             "display_quantity": 9},
            {"id": 13, "production_run_id": 70, "option_name": "刮傷", "quantity": 60}])");
        // The limit comes from the active run, not from the order's quantity of 100, under which
        // 51 more would still fit beside the run's 30.
        order["active_run"]["planned_qty"] = 80;
        // Run 77 is passed as the run to book to, the same id as the active run and the first two
        // records.
        ProductionNgScene scene(order, {{QStringLiteral("add_ng"), jsonReply(order)}}, 77);
        scene.reason(QStringLiteral("毛邊"))->click();
        scene.field("quantityField")->setText(typed);
        buttonOf(scene.page, "confirmButton")->click();
        if (sent) {
            QTRY_VERIFY(scene.closedWithPayload());
            QCOMPARE(scene.requests("add_ng").size(), 1);
            return;
        }
        QCOMPARE(scene.snack(), appText("prod_ng_exceeds_processed"));
        QVERIFY(!NgEntryPageProbe::busy(scene.page));
        QVERIFY(scene.requests("add_ng").isEmpty());
        QVERIFY(!scene.result.has_value());
        // The refused figure stays in the field, so the user can correct it rather than type it
        // anew.
        QCOMPARE(scene.field("quantityField")->text(), typed);
    }

    void aRegistrationNamesItsRunOnlyWhenOneIsKnown_data()
    {
        // The test turns 0 into an absent run id, since a data column holds a plain number.
        QTest::addColumn<long long>("runId"); // 0: none known
        QTest::addColumn<QByteArray>("body");
        // Compared byte for byte, so the order of the keys counts: `run_id`, when present, stands
        // between `note` and `lang`.
        QTest::newRow("no run known") << 0LL
                                      << QByteArray(R"({"action":"add_ng","control_no":"C9","ng_option_id":6,)"
                                                    R"("quantity":1,"note":"","lang":"zh-TW"})");
        QTest::newRow("run 701") << 701LL
                                 << QByteArray(R"({"action":"add_ng","control_no":"C9","ng_option_id":6,)"
                                               R"("quantity":1,"note":"","run_id":701,"lang":"zh-TW"})");
    }
    void aRegistrationNamesItsRunOnlyWhenOneIsKnown()
    {
        QFETCH(long long, runId);
        QFETCH(QByteArray, body);
        ProductionNgScene scene(runningOrder(), {{QStringLiteral("add_ng"), jsonReply(runningOrder())}},
                                runId > 0 ? std::optional<long long>(runId) : std::nullopt);
        scene.reason(QStringLiteral("毛邊"))->click();
        buttonOf(scene.page, "confirmButton")->click();
        QTRY_VERIFY(scene.closedWithPayload());
        QCOMPARE(scene.requests("add_ng").size(), 1);
        QCOMPARE(scene.requests("add_ng").front().body, body);
    }

    void aNoteTypedUnderOtherIsKeptAndSentAfterSwitchingAway()
    {
        ProductionNgScene scene(runningOrder(), {{QStringLiteral("add_ng"), jsonReply(runningOrder())}});
        // The note field exists from the start but is hidden until the reason marked as other is
        // chosen.
        QVERIFY(!scene.field("noteField")->isVisibleTo(scene.page));
        scene.reason(QStringLiteral("其他"))->click();
        QTRY_VERIFY(scene.field("noteField")->isVisibleTo(scene.page));
        // The text starts with a full-width space and ends with a plain one; both must be gone
        // from the note that is sent.
        scene.field("noteField")->setText(QStringLiteral(u"　刀具崩裂 "));
        scene.reason(QStringLiteral("刮傷"))->click();
        QTRY_VERIFY(!scene.field("noteField")->isVisibleTo(scene.page));
        // Choosing one row must clear the other, or two reasons would seem to be chosen at once.
        QVERIFY(scene.reason(QStringLiteral("刮傷"))->isChecked());
        QVERIFY(!scene.reason(QStringLiteral("其他"))->isChecked());
        scene.field("quantityField")->setText(QStringLiteral(" 3 "));
        buttonOf(scene.page, "confirmButton")->click();
        QTRY_COMPARE(scene.requests("add_ng").size(), 1);
        const Json body = bodyOf(scene.requests("add_ng").front());
        // The note goes out although 刮傷 is now chosen and the field is hidden: switching the
        // reason hides the text but does not discard it.
        QCOMPARE(jsonText(body, "note"), QStringLiteral(u"刀具崩裂"));
        QCOMPARE(jsonInt(body, "ng_option_id"), 5LL);
        QCOMPARE(jsonInt(body, "quantity"), 3LL);
    }

    // The window closes (here the scene's routes end) while the NG screen's write is on its way:
    // the opener ends at once with nothing handed back, the screen goes with it, and the answer
    // that comes later acts nowhere.
    void aScreenEndedMidWriteHandsNothingBack()
    {
        ProductionNgScene scene(runningOrder(), {{QStringLiteral("add_ng"), held(jsonReply(runningOrder(kRecords)))}});
        // The screen is deleted while the test goes on, and only a QPointer turns null to show it;
        // `scene.page` would keep the old address.
        QPointer<ProductionNgPage> page = scene.page;
        scene.reason(QStringLiteral("刮傷"))->click();
        scene.field("quantityField")->setText(QStringLiteral("3"));
        buttonOf(scene.page, "confirmButton")->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // Makes sure the write really is on its way; without it the later wait for no requests
        // would pass at once and prove nothing.
        QVERIFY(requestsInFlight() > 0);
        const qsizetype sent = scene.server.requestsTo(kProductionPath).size();

        // The checks that follow do not wait, so the page's deletion and the opener's result must
        // both be complete when this call returns.
        scene.navigator.endRoutes();
        QVERIFY(page.isNull());
        QVERIFY(scene.result);
        QVERIFY(!scene.result->payload);
        // Looked at while the answer is still held: ending the screen midway does not by itself
        // mark the order's NG as unknown.
        QVERIFY(!OrderNgLedger::instance().unknown(NgOrder::production(QStringLiteral("C9"))));
        scene.server.releaseHeld();
        // The late answer has to be fully handled before the checks below, otherwise they would
        // look too early to notice a follow-up request or a message.
        QVERIFY(QTest::qWaitFor([] { return requestsInFlight() == 0; }, 5000));
        QCOMPARE(scene.server.requestsTo(kProductionPath).size(), sent);
        QCOMPARE(scene.navigator.depth(), 0);
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    void optionsThatFailToLoadLeaveNoMessageAndNoReasons()
    {
        // With no reason rows to come, the constructor waits out its full second here before the
        // test goes on.
        ProductionNgScene scene(
            runningOrder(), {{QStringLiteral("ng_options"), FakeServer::Response::json(R"({"success":false})", 500)}});
        QVERIFY(shownNamed<QRadioButton>(scene.page, QStringLiteral("reasonRow")).isEmpty());
        QCOMPARE(scene.snacks.all(), QStringList());
        // The quantity still holds its starting 1, so the missing reason is what stops the
        // registration.
        buttonOf(scene.page, "confirmButton")->click();
        QCOMPARE(scene.snack(), appText("setup_ng_reason_required"));
        QVERIFY(!scene.result);
    }

    void everyRecordIsListedWithItsShownQuantityAndOnlyItsAllowedButtons()
    {
        // The title takes `display_quantity` when there is one, so the first record reads 5 and
        // not its stored 3. Otherwise it takes `quantity`, and 0 when the record has neither.
        ProductionNgScene scene(runningOrder(kRecords));
        // The mark follows only a JSON true: the records with "true" and 1 in `is_voided` are
        // listed without it.
        const QString voided = QStringLiteral(u"（") + appText("ng_voided") + QStringLiteral(u"）");
        QTRY_COMPARE(
            shownTexts(scene.page, QStringLiteral("ngRecordTitle")),
            (QStringList{QStringLiteral("刮傷 5 PCS"), QStringLiteral("毛邊 2 PCS") + voided,
                         QStringLiteral("崩牙 1 PCS"), QStringLiteral("刮傷 4 PCS"), QStringLiteral("其他 0 PCS")}));
        QCOMPARE(labelOf(scene.page, "recordsHeading"), appText("prod_ng"));
        QCOMPARE(labelOf(scene.page, "ngRecordRegistrar"), appText("stats_ng_registrar") + QStringLiteral(u"：林美玲"));
        // Void only under a JSON true; "true" and 1 are no right. Edit on every record not voided.
        const QList<QPushButton*> voids = scene.rowButtons<QPushButton>("voidNgButton");
        const QList<QToolButton*> edits = scene.rowButtons<QToolButton>("editNgButton");
        const QList<bool> hasVoid{true, false, false, false, false};
        const QList<bool> hasEdit{true, false, true, true, true};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(voids.value(i) != nullptr, hasVoid[i]);
            QCOMPARE(edits.value(i) != nullptr, hasEdit[i]);
        }
    }

    void withoutTheEditRightRowsShowNoEditButton()
    {
        ProductionNgScene scene(runningOrder(kRecords, false));
        QTRY_COMPARE(shownNamed(scene.page, QStringLiteral("ngRecordRow")).size(), 5);
        QVERIFY(shownNamed(scene.page, QStringLiteral("editNgButton")).isEmpty());
        // The right to void belongs to each record and not to the order's edit right, so the first
        // of the five rows keeps its button.
        QCOMPARE(scene.rowButtons<QPushButton>("voidNgButton").count(nullptr), 4);
    }

    void aVoidAsksWithFiveLinesAndIsSentOnce()
    {
        // The reply differs from the opening order only in the first record's flag, which the last
        // check reads from the handed-back order.
        Json after = runningOrder(kRecords);
        after["ng_records"][0]["is_voided"] = true;
        ProductionNgScene scene(runningOrder(kRecords), {{QStringLiteral("void_ng"), held(jsonReply(after))}});
        QTRY_VERIFY(scene.rowButtons<QPushButton>("voidNgButton").value(0));
        scene.rowButtons<QPushButton>("voidNgButton").value(0)->click();
        QDialog* confirm = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(confirm);
        const QString colon = QStringLiteral(u"：");
        // The machine is the active run's, since the record names none, and the quantity is the
        // shown 5, not the stored 3.
        QCOMPARE(dialogLines(confirm),
                 (QStringList{appText("setup_drawing_no") + colon + QStringLiteral("DWG-9"),
                              appText("setup_machine_no") + colon + QStringLiteral("MILL_03"),
                              appText("setup_ng_reason") + colon + QStringLiteral("刮傷"),
                              appText("setup_ng_qty") + colon + QStringLiteral("5"), appText("ng_void_deduct_hint")}));
        confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(NgEntryPageProbe::changingRecord(scene.page));
        // The button is looked up again at every try, so the check still works if the list is
        // rebuilt in the meantime.
        QTRY_VERIFY(scene.rowButtons<QPushButton>("voidNgButton").value(0)
                    && !scene.rowButtons<QPushButton>("voidNgButton").value(0)->isEnabled());
        // Another void or a correction while it runs sends nothing.
        NgEntryPageProbe::voidNg(scene.page, scene.record(0));
        // Both calls go past the disabled buttons, so it is the screen's own guard that keeps a
        // second change from being sent.
        ProductionNgPageProbe::correct(scene.page, scene.record(0));
        scene.server.releaseHeld();
        QTRY_VERIFY(scene.closedWithPayload());
        const QList<FakeServer::Request> sent = scene.requests("void_ng");
        QCOMPARE(sent.size(), 1);
        QVERIFY2(bodyOf(sent.front())
                     == Json::parse(R"({"action":"void_ng","control_no":"C9","ng_id":11,"lang":"zh-TW"})"),
                 bodyOf(sent.front()).dump().c_str());
        QVERIFY(scene.requests("update_ng").isEmpty());
        QCOMPARE(scene.snacks.last(), appText("ng_void_success"));
        QVERIFY(jsonFlag(scene.result->payload->ngRecords.front(), "is_voided", FlagRule::TrueOnly));
    }

    void onlyAJsonFalseRightVoidedOrIdlessRecordIsNeverAsked_data()
    {
        // The rule here is looser than the one for showing the button: the button needs a JSON
        // true, while the void itself is refused only on a JSON false. An absent right or the text
        // "false" still leads to the question.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("asked");
        QTest::newRow("right absent") << QByteArray(R"({"id":7})") << true;
        QTest::newRow("right the text false") << QByteArray(R"({"id":7,"can_void":"false"})") << true;
        QTest::newRow("right JSON true") << QByteArray(R"({"id":7,"can_void":true})") << true;
        QTest::newRow("right JSON false") << QByteArray(R"({"id":7,"can_void":false})") << false;
        QTest::newRow("voided") << QByteArray(R"({"id":7,"can_void":true,"is_voided":true})") << false;
        // An id of 0 and one that cannot be read as a number are treated alike: there is no record
        // to name in the request.
        QTest::newRow("id 0") << QByteArray(R"({"id":0,"can_void":true})") << false;
        QTest::newRow("id unreadable") << QByteArray(R"({"id":"x","can_void":true})") << false;
    }
    void onlyAJsonFalseRightVoidedOrIdlessRecordIsNeverAsked()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, asked);
        ProductionNgScene scene(runningOrder());
        NgEntryPageProbe::voidNg(scene.page, Json::parse(record.toStdString()));
        QDialog* confirm = asked ? visibleDialog(scene.page, "confirmDialog") : nullptr;
        QCOMPARE(confirm != nullptr, asked);
        if (confirm) {
            // The question is turned down, so for the rows that ask as well nothing may reach the
            // server.
            confirm->reject();
        }
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.requests("void_ng").isEmpty());
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    void theVoidNamesTheRecordsMachineElseTheActiveRuns_data()
    {
        // The record's own machine wins even when a run is active on another one. With neither,
        // the line stays in the dialog with nothing after the colon.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("activeRun");
        QTest::addColumn<QString>("machine");
        QTest::newRow("the record's") << QByteArray(R"({"machine_no":"LATHE_01"})") << true << "LATHE_01";
        QTest::newRow("the active run's") << QByteArray("{}") << true << "MILL_03";
        QTest::newRow("none") << QByteArray("{}") << false << "";
    }
    void theVoidNamesTheRecordsMachineElseTheActiveRuns()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, activeRun);
        QFETCH(QString, machine);
        Json order = runningOrder();
        if (!activeRun) {
            order["active_run"] = nullptr;
        }
        Json entry = Json::parse(record.toStdString());
        // Adds what the void needs to be asked at all, an id and the right, and leaves a
        // `machine_no` from the data row untouched.
        entry.update(Json{{"id", 5}, {"option_name", "毛邊"}, {"quantity", 1}, {"can_void", true}});
        ProductionNgScene scene(order);
        NgEntryPageProbe::voidNg(scene.page, entry);
        QDialog* confirm = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(confirm);
        // The machine is the dialog's second line, after the drawing number.
        QCOMPARE(dialogLines(confirm).value(1), appText("setup_machine_no") + QStringLiteral(u"：") + machine);
        confirm->reject();
    }

    void aCorrectionStartsFromTheRecordedQuantityAndSendsOnlyACount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        // 0 can stand for nothing sent because a correction to zero is itself refused. A
        // registration differs: there, zero closes the screen.
        QTest::addColumn<long long>("sent"); // 0: nothing
        QTest::newRow("a count") << " 4 " << true << 4LL;
        QTest::newRow("zero") << "0" << true << 0LL;
        QTest::newRow("empty") << "" << true << 0LL;
        QTest::newRow("letters") << "abc" << true << 0LL;
        QTest::newRow("negative") << "-1" << true << 0LL;
        QTest::newRow("cancelled") << "4" << false << 0LL;
    }
    void aCorrectionStartsFromTheRecordedQuantityAndSendsOnlyACount()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QFETCH(long long, sent);
        ProductionNgScene scene(runningOrder(kRecords), {{QStringLiteral("update_ng"), jsonReply(runningOrder())}});
        QTRY_VERIFY(scene.rowButtons<QToolButton>("editNgButton").value(0));
        scene.rowButtons<QToolButton>("editNgButton").value(0)->click();
        QDialog* dialog = visibleDialog(scene.page, "ngQuantityDialog");
        QVERIFY(dialog);
        auto* field = dialog->findChild<LabeledTextField*>(QStringLiteral("ngQuantityField"));
        // The registered quantity, not the shown one.
        QCOMPARE(field->text(), QStringLiteral("3"));
        QCOMPARE(field->label(), appText("setup_ng_qty"));
        // Surrounding spaces are accepted: " 4 " is sent as the number 4.
        field->setText(typed);
        dialog->findChild<QPushButton*>(QString::fromLatin1(confirmed ? "confirmButton" : "cancelButton"))->click();
        if (sent) {
            QTRY_VERIFY(scene.closedWithPayload());
            QCOMPARE(scene.requests("update_ng").size(), 1);
            // A correction names the record alone; unlike a registration or a void it carries no
            // `control_no`.
            const Json expected{{"action", "update_ng"}, {"ng_id", 11}, {"quantity", sent}, {"lang", "zh-TW"}};
            QVERIFY2(bodyOf(scene.requests("update_ng").front()) == expected,
                     bodyOf(scene.requests("update_ng").front()).dump().c_str());
            return;
        }
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.requests("update_ng").isEmpty());
        // A cancelled dialog shows no message at all, and the last message is then an empty
        // string.
        QCOMPARE(scene.snacks.last(), confirmed ? appText("setup_ng_qty_invalid") : QString());
        QCOMPARE(scene.navigator.topPage(), scene.page);
    }

    void aCorrectionIsRefusedBeforeAnyDialog_data()
    {
        // An index into kRecords: 1 is the voided record, 0 one that still counts.
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("canEditNg");
        QTest::addColumn<QString>("message");
        QTest::newRow("voided") << 1 << true << "ng_already_voided";
        // With both reasons to refuse, the voided record is named first; the missing right is
        // reported only for a record that could otherwise be corrected.
        QTest::newRow("voided, no right") << 1 << false << "ng_already_voided";
        QTest::newRow("no right") << 0 << false << "prod_ng_edit_no_permission";
    }
    void aCorrectionIsRefusedBeforeAnyDialog()
    {
        QFETCH(int, record);
        QFETCH(bool, canEditNg);
        QFETCH(QString, message);
        ProductionNgScene scene(runningOrder(kRecords, canEditNg));
        // Called directly because the rows show no edit button without the right, nor does a
        // voided row with it.
        ProductionNgPageProbe::correct(scene.page, scene.record(record));
        QCOMPARE(scene.snack(), appText(message));
        QTest::qWait(50); // no dialog follows
        QVERIFY(!scene.page->findChild<QDialog*>(QStringLiteral("ngQuantityDialog")));
    }

    void tappingARowCorrectsItUnlessItIsVoided()
    {
        // The edit right is off, so a tap that gets through shows its refusal as a message and no
        // dialog has to be handled.
        ProductionNgScene scene(runningOrder(kRecords, false));
        QTRY_VERIFY(scene.row(1));
        // A tap on a voided row is dropped silently, although a direct correction of the same
        // record answers `ng_already_voided`; the row must stop it before the correction is
        // reached.
        QTest::mouseClick(scene.row(1), Qt::LeftButton);
        QTest::qWait(50); // no message follows
        QCOMPARE(scene.snacks.all(), QStringList());
        QTest::mouseClick(scene.row(0), Qt::LeftButton);
        QCOMPARE(scene.snack(), appText("prod_ng_edit_no_permission"));
    }

    void whileACorrectionRunsNoOtherWriteIsSent()
    {
        ProductionNgScene scene(runningOrder(kRecords),
                                {{QStringLiteral("update_ng"), held(jsonReply(runningOrder()))}});
        QTRY_VERIFY(scene.row(0));
        QTest::mouseClick(scene.row(0), Qt::LeftButton);
        QDialog* dialog = visibleDialog(scene.page, "ngQuantityDialog");
        QVERIFY(dialog);
        // The dialog is confirmed with the quantity it started from, 3. An unchanged figure is
        // sent all the same, which gives the test its running write.
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(NgEntryPageProbe::changingRecord(scene.page));
        QTRY_VERIFY(scene.rowButtons<QToolButton>("editNgButton").value(0)
                    && !scene.rowButtons<QToolButton>("editNgButton").value(0)->isEnabled());
        // The third record has the text "true" as its flag and so counts as not voided: only the
        // running correction can be what stops this one.
        ProductionNgPageProbe::correct(scene.page, scene.record(2));
        NgEntryPageProbe::voidNg(scene.page, scene.record(0));
        // A reason is chosen first, so that a registration would be complete and only the running
        // correction stands in its way.
        scene.reason(QStringLiteral("毛邊"))->click();
        QVERIFY(!buttonOf(scene.page, "confirmButton")->isEnabled());
        QMetaObject::invokeMethod(buttonOf(scene.page, "confirmButton"), "clicked");
        scene.server.releaseHeld();
        QTRY_VERIFY(scene.closedWithPayload());
        QCOMPARE(scene.requests("update_ng").size(), 1);
        QVERIFY(scene.requests("void_ng").isEmpty());
        QVERIFY(scene.requests("add_ng").isEmpty());
    }

    void whileARegistrationRunsNoRecordChangeIsSent()
    {
        // The opposite case to the test before: the registration and the record changes shut each
        // other out, whichever starts first.
        ProductionNgScene scene(runningOrder(kRecords), {{QStringLiteral("add_ng"), held(jsonReply(runningOrder()))}});
        scene.reason(QStringLiteral("毛邊"))->click();
        buttonOf(scene.page, "confirmButton")->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QTRY_VERIFY(scene.rowButtons<QPushButton>("voidNgButton").value(0)
                    && !scene.rowButtons<QPushButton>("voidNgButton").value(0)->isEnabled()
                    && !scene.rowButtons<QToolButton>("editNgButton").value(0)->isEnabled());
        NgEntryPageProbe::voidNg(scene.page, scene.record(0));
        ProductionNgPageProbe::correct(scene.page, scene.record(0));
        scene.server.releaseHeld();
        QTRY_VERIFY(scene.closedWithPayload());
        QCOMPARE(scene.requests("add_ng").size(), 1);
        QVERIFY(scene.requests("void_ng").isEmpty());
        QVERIFY(scene.requests("update_ng").isEmpty());
    }

    void failedWritesShowTheirKeyAndLeaveTheScreenUsable_data()
    {
        addNgFailedWriteRows({"add_ng", "update_ng", "void_ng"});
    }
    void failedWritesShowTheirKeyAndLeaveTheScreenUsable()
    {
        QFETCH(QString, action);
        // True when the connection breaks without an answer, false when the server refuses with
        // the key in `message`.
        QFETCH(bool, drop);
        QFETCH(QString, message);
        // The order read afterwards is the one the scene opened with, so a lost write is judged
        // not applied, whichever of the three it was.
        ProductionNgScene scene(
            runningOrder(kRecords),
            {{action, refusedWith(message, drop)}, {QStringLiteral("lookup"), jsonReply(runningOrder(kRecords))}});
        QTRY_VERIFY(scene.rowButtons<QPushButton>("voidNgButton").value(0));
        QVERIFY(scene.sendWrite(action, QStringLiteral("其他")));
        // A refusal is shown by the server's key. A lost answer is first settled by the read, and
        // the message then names the entry itself, such as 其他 1 PCS for a registration with the
        // starting quantity.
        QTRY_COMPARE(scene.snack(),
                     drop
                         ? ngEntrySettledText(false, ProductionNgScene::sentEntry(action, QStringLiteral("其他 1 PCS")))
                         : appText(message));
        QCOMPARE(scene.requests(action.toLatin1().constData()).size(), 1);
        // After a refusal or a lost answer the screen reads the order again, once, before it takes
        // input: the order may have changed under it.
        QTRY_COMPARE(scene.requests("lookup").size(), 1);
        // The two flags cover different writes, `busy` the registration and `changingRecord` the
        // correction and the void; the rows run all three, so both must be down.
        QTRY_VERIFY(!NgEntryPageProbe::busy(scene.page));
        QTRY_VERIFY(!NgEntryPageProbe::changingRecord(scene.page));
        QTRY_VERIFY(buttonOf(scene.page, "confirmButton")->isEnabled());
        QTRY_VERIFY(scene.rowButtons<QPushButton>("voidNgButton").value(0)
                    && scene.rowButtons<QPushButton>("voidNgButton").value(0)->isEnabled()
                    && scene.rowButtons<QToolButton>("editNgButton").value(0)->isEnabled());
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QVERIFY(!scene.result);
    }

    // A write whose answer is lost may have been booked: sending it again could book it twice.
    // The order read again decides: the write shown applied closes the screen as its success
    // would, with the server's records.
    void aLostWriteTheServerShowsAppliedClosesAsItsSuccess_data()
    {
        addNgLostAnswerRows({"add_ng", "update_ng", "void_ng"});
    }
    void aLostWriteTheServerShowsAppliedClosesAsItsSuccess()
    {
        QFETCH(QString, action);
        QFETCH(FakeServer::Response, answer);
        // The scene opens with the records before the write and only the lookup shows it applied,
        // so the screen can learn of it from nowhere else.
        const Json held = heldAfter(action, true);
        ProductionNgScene scene(runningOrder(kRecords),
                                {{action, answer}, {QStringLiteral("lookup"), jsonReply(held)}});
        QVERIFY(scene.sendLost(action));
        QTRY_VERIFY(scene.closedWithPayload());
        QCOMPARE(scene.requests(action.toLatin1().constData()).size(), 1);
        QCOMPARE(scene.requests("lookup").size(), 1);
        // For a registration this means six records, the five it opened with and the new 毛邊: the
        // opener gets the order as read, not the one the screen started from.
        QVERIFY(Json(scene.result->payload->ngRecords) == held.at("ng_records"));
        // A void confirms itself with a message, and the user must see it even when the success
        // was learned from a read.
        if (action == QLatin1String("void_ng")) {
            QCOMPARE(scene.snacks.last(), appText("ng_void_success"));
        }
    }

    // Shown not applied: the screen says so over the server's records, keeps the typed input and
    // lets the user send it; sent again, it is answered as any write.
    void aLostWriteTheServerShowsNotAppliedSaysSoAndMayBeSentAgain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("add") << "add_ng";
        QTest::newRow("correction") << "update_ng";
        QTest::newRow("void") << "void_ng";
    }
    void aLostWriteTheServerShowsNotAppliedSaysSoAndMayBeSentAgain()
    {
        QFETCH(QString, action);
        FakeServer::Response reset;
        reset.drop = true;
        ProductionNgScene scene(runningOrder(kRecords),
                                {{action, reset}, {QStringLiteral("lookup"), jsonReply(heldAfter(action, false))}});
        QVERIFY(scene.sendLost(action));
        QTRY_COMPARE(scene.snack(),
                     ngEntrySettledText(false, ProductionNgScene::sentEntry(action, QStringLiteral("毛邊 3 PCS"))));
        QTRY_VERIFY(!NgEntryPageProbe::busy(scene.page) && !NgEntryPageProbe::changingRecord(scene.page));
        // Five records at the start and one from another registrar: the sixth row proves that the
        // list was redrawn from the read.
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("ngRecordTitle")).size(), 6);
        QCOMPARE(shownTexts(scene.page, QStringLiteral("ngRecordTitle")).last(), QStringLiteral("刮傷 3 PCS"));
        // A registration keeps the 3 that was typed; for the other two writes the field was never
        // touched and still holds 1.
        QCOMPARE(scene.field("quantityField")->text(), action == QLatin1String("add_ng") ? "3" : "1");
        QVERIFY(buttonOf(scene.page, "confirmButton")->isEnabled());
        QTRY_VERIFY(scene.rowButtons<QPushButton>("voidNgButton").value(0)
                    && scene.rowButtons<QPushButton>("voidNgButton").value(0)->isEnabled());
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QVERIFY(!scene.result);

        // Takes the place of the earlier answers, so from here the write succeeds. No lookup
        // answer is given any more, as the second attempt should not need a read.
        answerActions(
            scene.server, kProductionPath,
            {{action, jsonReply(heldAfter(action, true))}, {QStringLiteral("ng_options"), productionNgOptions()}});
        // Not sendLost(), which would type the quantity again: this attempt relies on the 3 the
        // screen has kept.
        QVERIFY(scene.sendWrite(action, QStringLiteral("毛邊")));
        QTRY_VERIFY(scene.closedWithPayload());
        QCOMPARE(scene.requests(action.toLatin1().constData()).size(), 2);
        QCOMPARE(scene.requests("lookup").size(), 1);
    }

    // The read fails too: nothing is sent until a read succeeds. The confirm button reads again
    // instead of sending, the record changes take no press, and a read that shows the write
    // applied closes the screen as its success.
    void aLostWriteWhoseReadFailsHoldsEveryWriteUntilAReadSucceeds_data()
    {
        addNgLostAnswerRows({"add_ng", "update_ng", "void_ng"});
    }
    void aLostWriteWhoseReadFailsHoldsEveryWriteUntilAReadSucceeds()
    {
        QFETCH(QString, action);
        QFETCH(FakeServer::Response, answer);
        // The lookup is lost in the same way as the write, so the screen cannot find out whether
        // the write was booked.
        ProductionNgScene scene(runningOrder(kRecords), {{action, answer}, {QStringLiteral("lookup"), answer}});
        QVERIFY(scene.sendLost(action));
        // Qt sends a read again by itself when its connection breaks before the answer: the server
        // may count each read whose answer is lost more than once.
        QTRY_VERIFY(!scene.requests("lookup").isEmpty());
        QTRY_VERIFY(!NgEntryPageProbe::busy(scene.page) && !NgEntryPageProbe::changingRecord(scene.page));
        QCOMPARE(scene.snacks.last(), appText("system_connection_failed"));
        // The confirm button has to stay usable, because pressing it is how the user asks for
        // another read.
        QVERIFY(buttonOf(scene.page, "confirmButton")->isEnabled());
        QTRY_VERIFY(scene.rowButtons<QPushButton>("voidNgButton").value(0)
                    && !scene.rowButtons<QPushButton>("voidNgButton").value(0)->isEnabled()
                    && !scene.rowButtons<QToolButton>("editNgButton").value(0)->isEnabled());
        // The disabled buttons are passed by, so that the screen's own refusal is tested while the
        // outcome is unknown.
        NgEntryPageProbe::voidNg(scene.page, scene.record(0));
        ProductionNgPageProbe::correct(scene.page, scene.record(0));
        QTest::qWait(50); // no question follows
        QVERIFY(!anyDialogShown(scene.page));

        // The user's next press, as after any failure.
        scene.snacks.clear();
        // Later reads are counted from here, since the number of failed ones is not fixed.
        const qsizetype firstReads = scene.requests("lookup").size();
        buttonOf(scene.page, "confirmButton")->click();
        QTRY_VERIFY(scene.requests("lookup").size() > firstReads);
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QTRY_VERIFY(!NgEntryPageProbe::busy(scene.page));
        // Still the one write from the start: the press led to a read and not to a second booking.
        QCOMPARE(scene.requests(action.toLatin1().constData()).size(), 1);
        QVERIFY(!scene.result);

        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), jsonReply(heldAfter(action, true))}});
        const qsizetype failedReads = scene.requests("lookup").size();
        buttonOf(scene.page, "confirmButton")->click();
        QTRY_VERIFY(scene.closedWithPayload());
        // An exact count is possible here because this read is answered, so nothing repeats it.
        QCOMPARE(scene.requests("lookup").size(), failedReads + 1);
        QCOMPARE(scene.requests(action.toLatin1().constData()).size(), 1);
    }

    // Left after a lost write: with the order read again, that order goes back; without a read
    // that succeeded, the outcome unknown, so that the screen beneath reads the order itself.
    void leavingAfterALostWriteHandsBackTheReadOrderElseTheOutcomeUnknown_data()
    {
        QTest::addColumn<bool>("readWorks");
        QTest::newRow("read") << true;
        QTest::newRow("read failed") << false;
    }
    void leavingAfterALostWriteHandsBackTheReadOrderElseTheOutcomeUnknown()
    {
        QFETCH(bool, readWorks);
        FakeServer::Response reset;
        reset.drop = true;
        const QString add = QStringLiteral("add_ng");
        // The read that works shows the registration not applied, so the screen stays open and
        // leaving is up to the user; an applied one would have closed it.
        ProductionNgScene scene(
            runningOrder(kRecords),
            {{add, reset}, {QStringLiteral("lookup"), readWorks ? jsonReply(heldAfter(add, false)) : reset}});
        QVERIFY(scene.sendLost(add));
        QTRY_VERIFY(!scene.requests("lookup").isEmpty());
        QTRY_VERIFY(!NgEntryPageProbe::busy(scene.page));
        // Taken once the screen is at rest, so the last check can show that leaving starts no read
        // of its own.
        const qsizetype reads = scene.requests("lookup").size();
        fireAndForget(safeBack(scene.page));
        QTRY_VERIFY(scene.result);
        // Without a read, the entry stays on the station's record of the order, for the screen
        // beneath (or any screen of the order) to judge and name.
        const NgOrder order = NgOrder::production(QStringLiteral("C9"));
        // The ledger outlives the screen. The entry stays unknown there only if no read has
        // settled it, and just then the result has no payload.
        QCOMPARE(OrderNgLedger::instance().unknown(order), !readWorks);
        QCOMPARE(scene.result->payload.has_value(), readWorks);
        if (!readWorks) {
            // The stamp stands for a read sent now, after the lost write. Order matters: a read
            // that left before the write could say nothing about it.
            const OrderNgLedger::Stamp read = OrderNgLedger::instance().readSent(order);
            const Json booked = heldAfter(add, true);
            // Plays the part of a later screen that has read the order and found the 毛邊 booked;
            // the ledger must then give back this one entry, named as recorded.
            const std::vector<SettledNgWrite> settled =
                OrderNgLedger::instance().settle(order, read, booked.at("ng_records").get<std::vector<Json>>());
            QCOMPARE(settled.size(), size_t(1));
            QCOMPARE(settled.front().text(), ngEntrySettledText(true, QStringLiteral("毛邊 3 PCS")));
        }
        if (readWorks) {
            // The five opening records and the other registrar's: the order handed back is the one
            // that was read.
            QCOMPARE(scene.result->payload->ngRecords.size(), size_t(6));
        }
        QCOMPARE(scene.requests("add_ng").size(), 1);
        QCOMPARE(scene.requests("lookup").size(), reads);
    }

    void leavingByTheBackButtonReturnsNothing()
    {
        ProductionNgScene scene(runningOrder(kRecords));
        QCOMPARE(scene.page->findChild<AppNavBar*>()->titleLabel()->text(), appText("setup_ng"));
        QCOMPARE(labelOf(scene.page, "drawingLine"), appText("setup_drawing_no") + QStringLiteral(u"：DWG-9"));
        scene.navigator.pop();
        // A plain leave still sets the result, so the opener goes on; only the payload inside is
        // missing.
        QTRY_VERIFY(scene.result);
        QVERIFY(!scene.closedWithPayload());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included below,
// after the class is complete.
TOVRA_TEST(ProductionNgPageTest)
#include "production_ng_page_test.moc"

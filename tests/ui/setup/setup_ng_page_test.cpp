/*
 * Runs the NG page against a fake server and checks what it sends, what it shows and what it hands
 * back on closing. A test builds a SetupNgScene from an order's JSON and replies scripted by
 * action, drives the page through its widgets, then reads the recorded requests, the snack and
 * scene.result. The page either stays open with a message, closes with or without a SetupPayload,
 * or closes with NgOutcomeUnknown. For lost answers, setupHeldAfter() builds the order that the
 * page's second read returns, and the page has to tell from it whether its write was applied.
 */
#include "core/exception/ng_lost_write.h"
#include "support/lost_answers.h"
#include "support/ng_write_failures.h"
#include "support/test_registry.h"
#include "support_ui/visible_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/setup/setup_page_support.h"
#include "ui/toolkit/navigator.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Finds a shown reason row by its exact text. The result is null when no row matches, and callers
// click it unchecked, so the name must be one the scene offers.
QRadioButton* reason(QWidget* page, const QString& name)
{
    for (QRadioButton* row : shownNamed<QRadioButton>(page, QStringLiteral("reasonRow"))) {
        if (row->text() == name) {
            return row;
        }
    }
    return nullptr;
}

// Registers NG with the reason `reasonName`, or voids the first shown record once it shows and
// confirms; false when its button or the confirmation did not show.
bool sendWrite(SetupNgPage* page, const QString& action, const QString& reasonName)
{
    // Adding uses the quantity already in the field and returns true whatever the page makes of
    // the press; the caller has to check the snack or the requests.
    if (action == QLatin1String("add_ng")) {
        reason(page, reasonName)->click();
        buttonOf(page, "confirmButton")->click();
        return true;
    }
    const auto voidButtons = [page] { return shownNamed<QPushButton>(page, QStringLiteral("voidNgButton")); };
    if (!QTest::qWaitFor([&] { return !voidButtons().isEmpty(); }, 5000)) {
        return false;
    }
    voidButtons().front()->click();
    QDialog* confirm = visibleDialog(page, "confirmDialog");
    if (!confirm) {
        return false;
    }
    // Looked up inside the dialog, because the page has a button of the same name that would
    // register instead of void.
    confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    return true;
}

// What the screen names a lost write of sendWrite() by: the registration of that reason with the
// quantity typed, or the void of withRecords()' first record.
QString setupSentEntry(const QString& action, const QString& reasonWithQuantity)
{
    // The 2 is that record's display_quantity; its quantity of 5 is not what the user sees.
    return action == QLatin1String("add_ng") ? reasonWithQuantity : appText("void_ng") + QStringLiteral(" 毛邊 2 PCS");
}

// Replaces the field's whole text, the starting "1" included, and passes it on raw, so trimming
// and parsing are left to the page.
void typeQuantity(SetupNgPage* page, const QString& text)
{
    page->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(text);
}

LabeledTextField* noteField(SetupNgPage* page)
{
    return page->findChild<LabeledTextField*>(QStringLiteral("noteField"));
}

// The lathe order's NG of two stages: one voidable, one voided, one the user may not void,
// and one whose right is no JSON true.
Json withRecords()
{
    Json setup = runningSetup();
    // Record 11 carries both quantities so that a mix-up shows: 2 is for display, 5 is not. Record
    // 12 is voided although can_void is true, so the right alone must not bring up a button.
    // Records 13 and 14 are the only ones of stage 2 still counting, 1 + 1 = 2, and the limit of
    // 38 in aCountAboveTheOrderIsRefusedUnsent() rests on that sum.
    setup["ng_records"] = Json::parse(R"([
      {"id": 11, "stage_no": 1, "option_name": "毛邊", "display_quantity": 2, "quantity": 5, "can_void": true,
       "created_by_name": "林美玲"},
      {"id": 12, "stage_no": 2, "option_name": "刮傷", "quantity": 3, "is_voided": true, "can_void": true},
      {"id": 13, "stage_no": 2, "option_name": "尺寸不良", "quantity": 1},
      {"id": 14, "stage_no": 2, "option_name": "其他", "quantity": 1, "can_void": "true"}
    ])");
    return setup;
}

// The order read after a lost answer: withRecords() with the write of `action` applied (3 pieces of
// 毛邊 added, or the first record voided), or else with another registrar's record.
Json setupHeldAfter(const QString& action, bool applied)
{
    Json held = withRecords();
    if (!applied) {
        // The foreign record has the same stage and quantity as the page's own registration would,
        // and differs in the reason. A page that went by the number of records or by the quantity
        // alone would wrongly take its write as applied.
        held["ng_records"].push_back(Json::parse(R"({"id": 22, "stage_no": 2, "option_name": "刮傷", "quantity": 3})"));
    } else if (action == QLatin1String("add_ng")) {
        // Matches the page's write only if the test typed 3 and chose 毛邊; a change to either must
        // be made here too.
        held["ng_records"].push_back(Json::parse(R"({"id": 21, "stage_no": 2, "option_name": "毛邊", "quantity": 3})"));
    } else {
        held["ng_records"][0]["is_voided"] = true;
    }
    return held;
}

// An answer kept back until the test releases it.
FakeServer::Response held(FakeServer::Response response)
{
    response.held = true;
    return response;
}

} // namespace

// SetupNgPageProbe reaches what the widgets alone do not tell: whether a registration or a void is
// running, and the start of a void without its button.
class SetupNgPageTest : public QObject {
    Q_OBJECT
private slots:
    void aQuantityIsReadBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("chooseReason");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<bool>("closed");
        // The first three rows choose a reason, so the refusal can only come from the quantity.
        QTest::newRow("letters") << "abc" << true << "setup_ng_qty_invalid" << false;
        QTest::newRow("negative") << "-2" << true << "setup_ng_qty_invalid" << false;
        QTest::newRow("empty") << "" << true << "setup_ng_qty_invalid" << false;
        // Zero means there is nothing to register: the page closes with a message and without a
        // payload. The next row shows that it does so before asking for a reason, while a quantity
        // of 2 without a reason keeps the page open.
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
        SetupNgScene scene(runningSetup());
        // The field starts at one piece, which is what a confirm without typing registers.
        QCOMPARE(scene.page->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->text(),
                 QStringLiteral("1"));
        if (chooseReason) {
            reason(scene.page, QStringLiteral("毛邊"))->click();
        }
        typeQuantity(scene.page, typed);
        buttonOf(scene.page, "confirmButton")->click();
        // Compared without polling: the message has to be up by the time the click returns, as the
        // check needs no answer from the server.
        QCOMPARE(scene.snack(), appText(message));
        // Gives a request sent by mistake the time to reach the server; without the wait the empty
        // list below would prove little.
        QTest::qWait(50); // nothing is sent
        QVERIFY(requestsFor(scene.server, kSetupPath, "add_ng").isEmpty());
        QTRY_COMPARE(scene.result.has_value(), closed);
        QVERIFY(!scene.closedWithPayload());
    }

    // The order is of 40 and stage 2 holds 2 NG not voided (stage 1's and the voided ones count
    // not): up to 38 more can be true.
    void aCountAboveTheOrderIsRefusedUnsent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        // 38 + 2 = 40 fills the order exactly and is sent; 39 + 2 = 41 is one too many.
        QTest::newRow("38 more") << "38" << true;
        QTest::newRow("39 more") << "39" << false;
    }
    void aCountAboveTheOrderIsRefusedUnsent()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        SetupNgScene scene(withRecords(), {{QStringLiteral("add_ng"), jsonReply(withRecords())}});
        reason(scene.page, QStringLiteral("毛邊"))->click();
        typeQuantity(scene.page, typed);
        buttonOf(scene.page, "confirmButton")->click();
        if (sent) {
            QTRY_VERIFY(scene.closedWithPayload());
            QCOMPARE(requestsFor(scene.server, kSetupPath, "add_ng").size(), 1);
            return;
        }
        QCOMPARE(scene.snack(), appText("ng_exceeds_processed"));
        // A refusal must not leave the page marked as busy, or the user could not correct the
        // number and confirm again.
        QVERIFY(!SetupNgPageProbe::busy(scene.page));
        QVERIFY(requestsFor(scene.server, kSetupPath, "add_ng").isEmpty());
        QVERIFY(!scene.result.has_value());
    }

    void aPaddedQuantityIsAddedAndClosesWithThePayload()
    {
        Json added = runningSetup();
        added["ng_records"] =
            Json::array({Json{{"id", 20}, {"stage_no", 2}, {"option_name", "毛邊"}, {"quantity", 3}}});
        // Holding the answer back keeps the write under way, so that the busy state can be looked
        // at before the page closes.
        FakeServer::Response reply = held(jsonReply(added));
        SetupNgScene scene(runningSetup(), {{QStringLiteral("add_ng"), reply}});
        QCOMPARE(shownNamed<QRadioButton>(scene.page, QStringLiteral("reasonRow")).size(), 3);
        reason(scene.page, QStringLiteral("毛邊"))->click();
        typeQuantity(scene.page, QStringLiteral(" 3 "));
        buttonOf(scene.page, "confirmButton")->click();
        QVERIFY(SetupNgPageProbe::busy(scene.page));
        QVERIFY(!buttonOf(scene.page, "confirmButton")->isEnabled());
        // click() does nothing on a disabled button, so the signal is raised directly. This tests
        // the page's own guard against a second write, and the single request counted below is the
        // proof.
        QMetaObject::invokeMethod(buttonOf(scene.page, "confirmButton"), "clicked");
        // The request must have arrived before the release, or there would be no held answer to
        // let go.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_VERIFY(scene.closedWithPayload());
        const QList<FakeServer::Request> sent = requestsFor(scene.server, kSetupPath, "add_ng");
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so a missing or additional field fails too. The typed " 3 "
        // goes out as the number 3, and an unused note as an empty string.
        QVERIFY2(bodyOf(sent.front()) == Json::parse(R"({"action":"add_ng","control_no":"C1","ng_option_id":3,
                                                        "quantity":3,"note":"","lang":"zh-TW"})"),
                 bodyOf(sent.front()).dump().c_str());
        // The payload must carry the one record that the reply held.
        QCOMPARE(scene.result->value<SetupPayload>().ngRecords.size(), std::size_t(1));
    }

    void aNoteTypedUnderOtherIsSentAfterSwitchingAway()
    {
        SetupNgScene scene(runningSetup(), {{QStringLiteral("add_ng"), jsonReply(runningSetup())}});
        // isVisibleTo() asks whether the field would show if the page did, so a hidden window does
        // not blur the answer.
        QVERIFY(!noteField(scene.page)->isVisibleTo(scene.page));
        reason(scene.page, QStringLiteral("其他"))->click();
        QTRY_VERIFY(noteField(scene.page)->isVisibleTo(scene.page));
        noteField(scene.page)->setText(QStringLiteral("  刀具崩裂 "));
        // Switching to another reason hides the note but keeps its text, so it still goes out,
        // trimmed, with the newly chosen reason's id 1.
        reason(scene.page, QStringLiteral("尺寸不良"))->click();
        QTRY_VERIFY(!noteField(scene.page)->isVisibleTo(scene.page));
        QVERIFY(reason(scene.page, QStringLiteral("尺寸不良"))->isChecked());
        QVERIFY(!reason(scene.page, QStringLiteral("其他"))->isChecked());
        buttonOf(scene.page, "confirmButton")->click();
        QTRY_COMPARE(requestsFor(scene.server, kSetupPath, "add_ng").size(), 1);
        const Json body = bodyOf(requestsFor(scene.server, kSetupPath, "add_ng").front());
        QCOMPARE(jsonText(body, "note"), QStringLiteral("刀具崩裂"));
        QCOMPARE(body.at("ng_option_id").get<long long>(), 1LL);
    }

    void withoutReasonsEverySaveAsksForOne()
    {
        // The reasons come from a request of their own, which fails here with status 500. The page
        // opens without rows and without a message; only the confirm tells the user. The starting
        // quantity of 1 is valid, so the check for a reason is reached.
        SetupNgScene scene(runningSetup(),
                           {{QStringLiteral("ng_options"), FakeServer::Response::json(R"({"success":false})", 500)}});
        QVERIFY(shownNamed<QRadioButton>(scene.page, QStringLiteral("reasonRow")).isEmpty());
        QCOMPARE(scene.snacks.all(), QStringList());
        buttonOf(scene.page, "confirmButton")->click();
        QCOMPARE(scene.snack(), appText("setup_ng_reason_required"));
        QVERIFY(!scene.result);
    }

    void recordsOfEveryStageShowTheirQuantityAndVoidOnlyWhenAllowed()
    {
        SetupNgScene scene(withRecords());
        // Record 11 shows its display_quantity of 2; the others have none and fall back on their
        // quantity. Records of stage 1 and stage 2 are listed alike, and the voided one stays in
        // the list with its mark.
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("ngRecordTitle")),
                     (QStringList{QStringLiteral("毛邊 2 PCS"),
                                  QStringLiteral(u"刮傷 3 PCS（") + appText("ng_voided") + QStringLiteral(u"）"),
                                  QStringLiteral("尺寸不良 1 PCS"), QStringLiteral("其他 1 PCS")}));
        QTRY_COMPARE(labelOf(scene.page, "ngRecordRegistrar"),
                     appText("stats_ng_registrar") + QStringLiteral(u"：林美玲"));
        // The one button is record 11's: 12 is voided already, 13 has no can_void, and the text
        // "true" of 14 does not count as the right.
        QTRY_COMPARE(shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).size(), 1);
    }

    void aVoidConfirmsTheShownQuantityAndIsSentOnce()
    {
        Json after = withRecords();
        after["ng_records"][0]["is_voided"] = true;
        SetupNgScene scene(withRecords(), {{QStringLiteral("void_ng"), held(jsonReply(after))}});
        QTRY_VERIFY(!shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).isEmpty());
        shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).front()->click();
        QDialog* confirm = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(confirm);
        QStringList lines;
        // Gathers the text of every label, so the checks do not depend on how the dialog splits
        // its lines among them.
        for (QLabel* label : confirm->findChildren<QLabel*>()) {
            lines << label->text();
        }
        const QString body = lines.join(QLatin1Char('\n'));
        // No machine on the record: the active run's, raw.
        QVERIFY2(body.contains(appText("setup_machine_no") + QStringLiteral(u"：MILL_03\n")), qPrintable(body));
        // The line break closes the number: without it, a quantity such as 25 would match as well.
        QVERIFY2(body.contains(appText("setup_ng_qty") + QStringLiteral(u"：2\n")), qPrintable(body));
        QVERIFY(body.contains(appText("setup_drawing_no") + QStringLiteral(u"：DWG-1\n")));
        confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(SetupNgPageProbe::voiding(scene.page));
        // While the void runs its button stays in place but takes no press.
        QTRY_VERIFY(!shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).isEmpty()
                    && !shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).front()->isEnabled());
        // A second void while the first runs asks nothing and sends nothing.
        SetupNgPageProbe::voidNg(scene.page, withRecords()["ng_records"][0]);
        scene.server.releaseHeld();
        QTRY_VERIFY(scene.closedWithPayload());
        const QList<FakeServer::Request> sent = requestsFor(scene.server, kSetupPath, "void_ng");
        QCOMPARE(sent.size(), 1);
        QVERIFY2(bodyOf(sent.front())
                     == Json::parse(R"({"action":"void_ng","control_no":"C1","ng_id":11,"lang":"zh-TW"})"),
                 bodyOf(sent.front()).dump().c_str());
        QCOMPARE(scene.snack(), appText("ng_void_success"));
    }

    void theVoidMachineIsTheRecordsElseARunsRaw_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("runs");
        QTest::addColumn<QString>("machine");
        // The order of choice is the record's machine, then the active run's, then the sample
        // run's, then nothing. An empty text on the record still counts as its machine; only null
        // or a missing field moves on to the runs.
        QTest::newRow("the record's") << QByteArray(R"({"machine_no":"LATHE_01"})") << QByteArray("active")
                                      << "LATHE_01";
        QTest::newRow("the record's, even empty") << QByteArray(R"({"machine_no":""})") << QByteArray("active") << "";
        QTest::newRow("the active run's") << QByteArray(R"({"machine_no":null})") << QByteArray("active") << "MILL_03";
        QTest::newRow("the sample run's") << QByteArray("{}") << QByteArray("sample") << "MILL_03";
        QTest::newRow("none") << QByteArray("{}") << QByteArray("none") << "";
    }
    void theVoidMachineIsTheRecordsElseARunsRaw()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, runs);
        QFETCH(QString, machine);
        // Picks an order with a sample run in progress, one with an active run, or one that offers
        // the page neither.
        Json setup = runs == "sample" ? sampleSetup("in_progress")
            : runs == "active"        ? runningSetup()
                                      : productionSetup();
        Json entry = Json::parse(record.toStdString());
        // Adds what a voidable record needs and leaves the row's machine_no as it is, whether
        // given, null or missing.
        entry.update(Json{{"id", 5}, {"option_name", "毛邊"}, {"quantity", 1}, {"can_void", true}});
        setup["ng_records"] = Json::array({entry});
        SetupNgScene scene(setup);
        QTRY_VERIFY(!shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).isEmpty());
        shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).front()->click();
        QDialog* confirm = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(confirm);
        QStringList lines;
        for (QLabel* label : confirm->findChildren<QLabel*>()) {
            // Splitting into lines makes contains() match a whole line. With an empty machine, a
            // search within the text would find the heading in front of any machine and pass
            // wrongly.
            lines << label->text().split(QLatin1Char('\n'));
        }
        QVERIFY2(lines.contains(appText("setup_machine_no") + QStringLiteral(u"：") + machine),
                 qPrintable(lines.join(" | ")));
        confirm->reject();
        QTest::qWait(50); // nothing is sent
        QVERIFY(requestsFor(scene.server, kSetupPath, "void_ng").isEmpty());
        QVERIFY(!SetupNgPageProbe::voiding(scene.page));
    }

    // The shared helper makes the rows for both actions; a row gives the message expected, or sets
    // drop when the connection breaks instead of answering.
    void failedWritesEndWithAMessageAndStay_data() { addNgFailedWriteRows({"add_ng", "void_ng"}); }
    void failedWritesEndWithAMessageAndStay()
    {
        QFETCH(QString, action);
        QFETCH(bool, drop);
        QFETCH(QString, message);
        SetupNgScene scene(
            withRecords(),
            {{action, refusedWith(message, drop)}, {QStringLiteral("lookup"), jsonReply(withRecords())}});
        QVERIFY(sendWrite(scene.page, action, QStringLiteral("其他")));
        // A refusal shows the server's message. After a dropped answer the text names the write
        // that was not applied, here the 1 piece of the untouched quantity field.
        QTRY_COMPARE(scene.snack(),
                     drop ? ngEntrySettledText(false, setupSentEntry(action, QStringLiteral("其他 1 PCS")))
                          : appText(message));
        // After a lost answer the screen reads the order again before it takes input.
        QTRY_VERIFY(!SetupNgPageProbe::busy(scene.page));
        QTRY_VERIFY(!SetupNgPageProbe::voiding(scene.page));
        QTRY_VERIFY(buttonOf(scene.page, "confirmButton")->isEnabled());
        QTRY_VERIFY(!shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).isEmpty()
                    && shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).front()->isEnabled());
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QVERIFY(!scene.result);
    }

    // A write whose answer is lost may have been booked: sending it again could book it twice.
    // The order read once decides: shown applied, the screen closes as after its success; shown
    // not applied, it says so over the server's records, keeps the typed quantity and hands the
    // read order back when left.
    void aLostAnswerIsJudgedByTheOrderReadAgain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<bool>("applied");
        for (const char* action : {"add_ng", "void_ng"}) {
            // Each kind of lost answer is run with both outcomes, because the page can learn the
            // outcome only from the order it reads afterwards.
            for (const auto& [name, answer] : lostAnswers()) {
                QTest::addRow("%s, %s, applied", action, name) << QString::fromLatin1(action) << answer << true;
                QTest::addRow("%s, %s, not applied", action, name) << QString::fromLatin1(action) << answer << false;
            }
        }
    }
    void aLostAnswerIsJudgedByTheOrderReadAgain()
    {
        QFETCH(QString, action);
        QFETCH(FakeServer::Response, answer);
        QFETCH(bool, applied);
        // This name hides the held() helper inside the function; no answer is kept back here.
        const Json held = setupHeldAfter(action, applied);
        SetupNgScene scene(withRecords(), {{action, answer}, {QStringLiteral("lookup"), jsonReply(held)}});
        if (action == QLatin1String("add_ng")) {
            // Three pieces, to agree with the record that setupHeldAfter() adds.
            typeQuantity(scene.page, QStringLiteral("3"));
        }
        QVERIFY(sendWrite(scene.page, action, QStringLiteral("毛邊")));
        QTRY_COMPARE(requestsFor(scene.server, kSetupPath, "lookup").size(), 1);
        if (applied) {
            QTRY_VERIFY(scene.closedWithPayload());
            // The payload must be the order as read again, not the one the page was opened with;
            // for a void it shows the first record as voided.
            QVERIFY(Json(scene.result->value<SetupPayload>().ngRecords) == held.at("ng_records"));
            if (action == QLatin1String("void_ng")) {
                QCOMPARE(scene.snack(), appText("ng_void_success"));
            }
            // Counts the write itself: the page may read again but must not send the write a
            // second time.
            QCOMPARE(requestsFor(scene.server, kSetupPath, action.toLatin1().constData()).size(), 1);
            return;
        }
        QTRY_VERIFY(!SetupNgPageProbe::busy(scene.page) && !SetupNgPageProbe::voiding(scene.page));
        // For a void the reason passed here is ignored and the entry names the first record, 毛邊 2
        // PCS.
        QTRY_COMPARE(scene.snack(), ngEntrySettledText(false, setupSentEntry(action, QStringLiteral("毛邊 3 PCS"))));
        // The last title is the other registrar's record, which proves that the list now shows the
        // order read again.
        QTRY_VERIFY(shownTexts(scene.page, QStringLiteral("ngRecordTitle")).endsWith(QStringLiteral("刮傷 3 PCS")));
        // Only the add typed a quantity; the void leaves the starting "1", so neither outcome
        // resets the field.
        QCOMPARE(scene.page->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->text(),
                 action == QLatin1String("add_ng") ? "3" : "1");
        QVERIFY(buttonOf(scene.page, "confirmButton")->isEnabled());
        QTRY_VERIFY(!shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).isEmpty()
                    && shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).front()->isEnabled());
        QCOMPARE(requestsFor(scene.server, kSetupPath, action.toLatin1().constData()).size(), 1);
        QCOMPARE(scene.navigator.topPage(), scene.page);
        QVERIFY(!scene.result);

        // Leaving is an asynchronous task: it is started without waiting, and its effect is polled
        // for below.
        fireAndForget(safeBack(scene.page));
        QTRY_VERIFY(scene.closedWithPayload());
        QVERIFY(Json(scene.result->value<SetupPayload>().ngRecords) == held.at("ng_records"));
        // Counted once more after closing, since leaving must not send the write either.
        QCOMPARE(requestsFor(scene.server, kSetupPath, action.toLatin1().constData()).size(), 1);
    }

    // The read fails too: the confirm button reads again instead of sending, a void takes no
    // press, and leaving hands back the outcome unknown for the run screen to read the order.
    void aLostAnswerWhoseReadFailsSendsNothingMore_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("add") << "add_ng";
        QTest::newRow("void") << "void_ng";
    }
    void aLostAnswerWhoseReadFailsSendsNothingMore()
    {
        QFETCH(QString, action);
        // One dropped answer serves both the write and the read, so the page has no way to learn
        // what became of the write.
        FakeServer::Response reset;
        reset.drop = true;
        SetupNgScene scene(withRecords(), {{action, reset}, {QStringLiteral("lookup"), reset}});
        // Counts afresh at every call, so it can be compared with an earlier count.
        const auto reads = [&scene] { return requestsFor(scene.server, kSetupPath, "lookup").size(); };
        QVERIFY(sendWrite(scene.page, action, QStringLiteral("毛邊")));
        // Qt sends a read again by itself when its connection breaks before the answer: the server
        // may count each read whose answer is lost more than once.
        QTRY_VERIFY(reads() > 0);
        QTRY_VERIFY(!SetupNgPageProbe::busy(scene.page) && !SetupNgPageProbe::voiding(scene.page));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        // The void button still shows but is disabled, as the page cannot tell whether the record
        // is still there to void.
        QTRY_VERIFY(!shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).isEmpty()
                    && !shownNamed<QPushButton>(scene.page, QStringLiteral("voidNgButton")).front()->isEnabled());
        // Tries a void past the disabled button, with a record that carries the right to be
        // voided; the request count below shows that nothing went out.
        SetupNgPageProbe::voidNg(scene.page, Json::parse(R"({"id": 11, "can_void": true})"));
        // The second read fails with the same message, so the first one has to be cleared away for
        // the check below to mean anything.
        scene.snacks.clear();
        const qsizetype firstReads = reads();
        buttonOf(scene.page, "confirmButton")->click();
        // More reads than before the press show that the confirm read the order again; the exact
        // number is left open because of Qt's own repeats.
        QTRY_VERIFY(reads() > firstReads);
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QTRY_VERIFY(!SetupNgPageProbe::busy(scene.page));
        QTest::qWait(50); // no question follows
        QVERIFY(!anyDialogShown(scene.page));
        QCOMPARE(requestsFor(scene.server, kSetupPath, action.toLatin1().constData()).size(), 1);

        fireAndForget(safeBack(scene.page));
        QTRY_VERIFY(scene.result);
        // The type is the message to the caller: NgOutcomeUnknown instead of a SetupPayload, so an
        // order of doubtful state is not passed off as current.
        QCOMPARE(scene.result->metaType(), QMetaType::fromType<NgOutcomeUnknown>());
        QCOMPARE(requestsFor(scene.server, kSetupPath, action.toLatin1().constData()).size(), 1);
    }
};

TOVRA_TEST(SetupNgPageTest)
#include "setup_ng_page_test.moc"

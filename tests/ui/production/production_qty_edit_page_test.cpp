/*
 * Checks the screen that corrects the processed quantity of a finished run: the figures it
 * computes while typing, the entries it turns down, the confirmed save, and what it does when the
 * save's answer is lost. Each test builds a scene from an edited sample order, which pushes the
 * screen and waits until it is on top. Server answers are scripted per action before the save is
 * pressed, and the test then compares the texts shown, the requests received and the value the
 * screen hands back on closing. That value can be read once `closed` is true.
 */
#include "support/labelled_line.h"
#include "support/lost_answers.h"
#include "support/test_registry.h"
#include "support_ui/visible_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_page_support.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString numberLine(const char* key, long long value)
{
    return labelledLine(key, QString::number(value));
}

// Run 41: processed 100, good 95, NG 5, with the payload's NG records as given.
Json payloadWithRecords(const char* records, bool right = true)
{
    // Every call starts from a new sample order, so edits in one test cannot reach another. The
    // right sits in the payload, because that is where the screen is given it.
    Json payload = productionJob();
    payload["ng_records"] = Json::parse(records);
    payload["permissions"]["edit_production_quantity"] = right;
    return payload;
}

// Holds the pushed screen together with its outcome: `closed` tells that the route ended, and an
// invalid `result` after that means the screen handed nothing back.
struct QtyScene : ProductionScene {
    ProductionJobPage* job = nullptr;
    ProductionQtyEditPage* page = nullptr;
    QVariant result;
    bool closed = false;

    // The order and the run are passed separately: NG records and the right come from the payload,
    // the run's own figures and audits from `run`. A test that changes the run must therefore pass
    // it here, as changing it within the payload would leave this one as it was.
    explicit QtyScene(const Json& payload, Json run = productionJob()["stages"][0]["completed_runs"][0])
    {
        page = new ProductionQtyEditPage(api, ProductionPayload::fromJson(payload), ProductionRunInfo::fromJson(run));
        fireAndForget(push());
        (void)QTest::qWaitFor([this] { return navigator.topPage() == page; });
    }

    // The push it awaits ends while the members it sets are still there.
    ~QtyScene() { navigator.endRoutes(); }

    QCoro::Task<void> push()
    {
        // Suspended here until the screen closes. `result` is set before `closed`, so whoever
        // waits for `closed` finds the value in place.
        result = co_await appPageRoute(home, page);
        closed = true;
    }

    QLineEdit* processed() const
    {
        return page->findChild<LabeledTextField*>(QStringLiteral("processedField"))->input();
    }
    QPlainTextEdit* reason() const { return page->findChild<QPlainTextEdit*>(QStringLiteral("reasonField")); }
    // Two lines, the NG quantity and then the good quantity, so index 1 is the good one.
    QStringList computed() const { return labelOf(page, "computedLines").split(QLatin1Char('\n')); }
    QStringList figures() const { return labelOf(page, "figures").split(QLatin1Char('\n')); }

    // Types 90 with a reason and confirms the save.
    bool saveNinety() const
    {
        processed()->setText(QStringLiteral("90"));
        reason()->setPlainText(QStringLiteral("recount"));
        buttonOf(page, "saveButton")->click();
        QDialog* dialog = visibleDialog(page, "confirmDialog");
        // Reported instead of checked here, so that the calling test fails at its own line when no
        // question appears.
        if (!dialog) {
            return false;
        }
        dialog->accept();
        return true;
    }
};

// The order as read after a lost save of 90 pieces: run 41 corrected to 90 with its audit, or
// corrected by someone else to 98 meanwhile.
Json qtyHeldAfter(bool applied)
{
    // The NG stays 5 in both cases: 90 processed gives 85 good, 98 gives 93. Both also carry one
    // audit starting from 95, so the mere presence of an audit does not tell the two apart; the
    // figures and the name do.
    Json held = productionJob();
    Json& run = held["stages"][0]["completed_runs"][0];
    run["processed_qty"] = applied ? 90 : 98;
    run["good_qty"] = applied ? 85 : 93;
    run["qty_audits"] = Json::array({Json{{"modified_at", "2026-11-06 09:00:00"},
                                          {"modified_by_name", applied ? "陳志明" : "林美玲"},
                                          {"before_good_qty", 95},
                                          {"after_good_qty", applied ? 85 : 93}}});
    return held;
}

} // namespace

// Functions ending in `_data` are not tests themselves: Qt Test calls each one first and then runs
// its namesake once per row added.
class ProductionQtyEditPageTest : public QObject {
    Q_OBJECT
private slots:
    // The run's NG: its records' sum when there are any for it (voided ones were zeroed by the
    // server), else its own figure. Expected good after typing 50.
    void theNgQuantityComesFromTheRunsRecords_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<long long>("ng");
        QTest::addColumn<long long>("good");
        // 3 and 4 make 7, the second record counting although its id and quantity are sent as
        // text; the 9 belongs to run 42 and stays out. Typing 50 then leaves 50 - 7 = 43 good.
        QTest::newRow("records of this run win") << QByteArray(
            R"([{"production_run_id":41,"quantity":3},{"production_run_id":"41","quantity":"4"},
                {"production_run_id":42,"quantity":9}])")
                                                 << 7LL << 43LL;
        // No record names run 41, so the run's own NG of 5 applies and 50 - 5 = 45.
        QTest::newRow("only other runs") << QByteArray(R"([{"production_run_id":40,"quantity":3}])") << 5LL << 45LL;
        // The zeroed record still belongs to run 41, which keeps the run's own 5 from being used:
        // NG is 0 and all 50 are good.
        QTest::newRow("a voided record still decides")
            << QByteArray(R"([{"production_run_id":41,"quantity":0,"is_voided":true}])") << 0LL << 50LL;
        // 41.0 is not taken for run 41 although the numbers are equal, so the record is passed
        // over and the run's own 5 applies.
        QTest::newRow("a fractional id is no id")
            << QByteArray(R"([{"production_run_id":41.0,"quantity":3}])") << 5LL << 45LL;
    }
    void theNgQuantityComesFromTheRunsRecords()
    {
        QFETCH(QByteArray, records);
        QFETCH(long long, ng);
        QFETCH(long long, good);
        QtyScene scene(payloadWithRecords(records.constData()));
        // Before anything is typed the good figure is the run's stored 95, whatever the records
        // add up to; only the computed lines below follow the records.
        QCOMPARE(scene.figures(),
                 (QStringList{numberLine("prod_original_processed", 100), numberLine("prod_ng", ng),
                              numberLine("prod_complete_good", 95)}));
        QCOMPARE(scene.processed()->text(), QStringLiteral("100"));
        scene.processed()->setText(QStringLiteral("50"));
        QCOMPARE(scene.computed(), (QStringList{numberLine("prod_ng", ng), numberLine("prod_complete_good", good)}));
    }

    void theComputedGoodNeverGoesBelowZero_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        // 3 - 7 would be -4; the line shows 0 instead.
        QTest::newRow("below the NG") << "3";
        QTest::newRow("negative") << "-1";
    }
    void theComputedGoodNeverGoesBelowZero()
    {
        QFETCH(QString, typed);
        QtyScene scene(payloadWithRecords(R"([{"production_run_id":41,"quantity":7}])"));
        scene.processed()->setText(typed);
        // `value` gives an empty text when the line is missing, so the comparison fails instead of
        // reading out of range.
        QCOMPARE(scene.computed().value(1), numberLine("prod_complete_good", 0));
    }

    void savesThatSendNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("key");
        // The quantity rows carry a filled reason, so the message can only be about the quantity.
        QTest::newRow("letters") << "abc"
                                 << "x"
                                 << "prod_qty_invalid";
        QTest::newRow("negative") << "-1"
                                  << "x"
                                  << "prod_qty_invalid";
        QTest::newRow("fraction") << "2.5"
                                  << "x"
                                  << "prod_qty_invalid";
        // A valid number, but less than the 7 NG pieces already recorded for the run, hence a
        // message of its own.
        QTest::newRow("below the NG") << "3"
                                      << "x"
                                      << "prod_ng_exceeds_processed";
        // The spaces around 50 are accepted and 50 covers the 7 NG, so what stops this save is the
        // reason, which is empty once trimmed.
        QTest::newRow("blank reason") << " 50 "
                                      << "  \n "
                                      << "prod_qty_reason_required";
    }
    void savesThatSendNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(QString, key);
        QtyScene scene(payloadWithRecords(R"([{"production_run_id":41,"quantity":7}])"));
        scene.processed()->setText(typed);
        scene.reason()->setPlainText(reason);
        buttonOf(scene.page, "saveButton")->click();
        QCOMPARE(scene.snack(), appText(key));
        // Something that must not happen cannot be waited for, so a short fixed time is given for
        // a wrong dialog or request to show up.
        QTest::qWait(50); // no question and no request follow
        QVERIFY(scene.page->findChildren<QDialog*>().isEmpty());
        QCOMPARE(scene.requests("update_completed_qty").size(), 0);
        // The entry stays exactly as typed, spaces included, for the user to mend.
        QCOMPARE(scene.processed()->text(), typed);
    }

    void aConfirmedSaveSendsTheCorrectionAndClosesWithThePayload()
    {
        QtyScene scene(
            payloadWithRecords(R"([{"production_run_id":41,"quantity":3},{"production_run_id":41,"quantity":4}])"));
        Json saved = productionJob();
        // The sample order has 95 here, so 43 in the result at the end can only have come from
        // this reply.
        saved["stages"][0]["good_qty"] = 43;
        FakeServer::Response reply = jsonReply(saved);
        // The answer is kept back until released, which leaves time to see the save button
        // disabled while the request is under way.
        reply.held = true;
        answerActions(scene.server, kProductionPath, {{QStringLiteral("update_completed_qty"), reply}});
        scene.processed()->setText(QStringLiteral("50"));
        scene.reason()->setPlainText(QStringLiteral("  recount \n"));
        buttonOf(scene.page, "saveButton")->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        // The texts are copied out while the dialog is open, since it may be gone once accepted.
        const QStringList shown = [&] {
            QStringList texts;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                texts << label->text();
            }
            return texts;
        }();
        // One label must hold all five lines exactly: 100 before, 50 now, 3 + 4 = 7 NG, 50 - 7 =
        // 43 good.
        const QString body = QStringList{appText("prod_edit_qty_confirm"), numberLine("prod_original_processed", 100),
                                         numberLine("prod_new_processed", 50), numberLine("prod_ng", 7),
                                         numberLine("prod_complete_good", 43)}
                                 .join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(body), qPrintable(shown.join(QStringLiteral(" | "))));
        dialog->accept();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(!buttonOf(scene.page, "saveButton")->isEnabled());
        scene.server.releaseHeld();
        const QByteArray sent = scene.requests("update_completed_qty").front().body;
        // Compared byte for byte, so the order of the keys counts too. The reason has lost its
        // surrounding spaces and line break, and the quantity goes out as a number; `lang` is the
        // language the scene's client was made with.
        QCOMPARE(sent,
                 QByteArray(R"({"action":"update_completed_qty","control_no":"C9","run_id":41,)"
                            R"("processed_qty":50,"reason":"recount","lang":"zh-TW"})"));
        QTRY_VERIFY(scene.closed);
        QCOMPARE(scene.result.value<ProductionPayload>().stages[0].goodQty, 43LL);
    }

    void cancellingTheConfirmationSendsNothing()
    {
        QtyScene scene(payloadWithRecords("[]"));
        // The quantity is left at 100: an unchanged figure with a reason still leads to the
        // question.
        scene.reason()->setPlainText(QStringLiteral("same again"));
        buttonOf(scene.page, "saveButton")->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        dialog->reject();
        // The dialog is already rejected; the pause gives a request sent by mistake time to
        // arrive.
        QTest::qWait(50); // nothing is sent
        QCOMPARE(scene.requests("update_completed_qty").size(), 0);
        QVERIFY(!scene.closed);
        QVERIFY(buttonOf(scene.page, "saveButton")->isEnabled());
    }

    void aRefusalIsShownAndTheScreenStays_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("snackKey");
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message_key":"prod_qty_no_permission"})")
                                 << "prod_qty_no_permission";
        // An answer that cannot be read may hide a done correction: it is never passed over in silence.
        QTest::newRow("no object") << QByteArray("[]") << "system_connection_failed";
    }
    void aRefusalIsShownAndTheScreenStays()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, snackKey);
        QtyScene scene(payloadWithRecords("[]"));
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("update_completed_qty"), FakeServer::Response::json(reply)}});
        scene.processed()->setText(QStringLiteral("90"));
        scene.reason()->setPlainText(QStringLiteral("recount"));
        buttonOf(scene.page, "saveButton")->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        dialog->accept();
        // The request is awaited before the button, since an enabled button alone does not show
        // that a save went out and was answered.
        QTRY_COMPARE(scene.requests("update_completed_qty").size(), 1);
        QTRY_VERIFY(buttonOf(scene.page, "saveButton")->isEnabled());
        QCOMPARE(scene.snacks.last(), appText(snackKey));
        QVERIFY(!scene.closed);
        // The typed quantity survives the failure, so the user can try again without entering it
        // anew.
        QCOMPARE(scene.processed()->text(), QStringLiteral("90"));
    }

    // A save whose answer is lost may have been applied: it is never sent again on a guess. The
    // order read once decides: shown applied, the screen closes as after its success and says the
    // quantity was corrected; shown not applied, it says so over the server's figures and may send
    // it; unread, the save button reads again instead of sending. Leaving hands back the order
    // read, if any.
    void aLostSaveIsJudgedByTheOrderReadAgain_data()
    {
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("read"); // "applied", "not applied" or "failed"
        // Every way of losing an answer is crossed with the three outcomes of the read, as each
        // pair has to end the same way whatever became of the answer.
        for (const auto& [name, answer] : lostAnswers()) {
            for (const char* read : {"applied", "not applied", "failed"}) {
                QTest::addRow("%s, %s", name, read) << answer << QString::fromLatin1(read);
            }
        }
    }
    void aLostSaveIsJudgedByTheOrderReadAgain()
    {
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, read);
        QtyScene scene(payloadWithRecords("[]"));
        const bool applied = read == QLatin1String("applied");
        // For a failed read the lookup is lost in the same way as the save; otherwise it gives the
        // order with run 41 at 90 or at 98.
        answerActions(
            scene.server, kProductionPath,
            {{QStringLiteral("update_completed_qty"), answer},
             {QStringLiteral("lookup"), read == QLatin1String("failed") ? answer : jsonReply(qtyHeldAfter(applied))}});
        QVERIFY(scene.saveNinety());
        // Qt sends a read again by itself when its connection breaks before the answer: the server
        // may count a failed read more than once.
        QTRY_VERIFY(!scene.requests("lookup").isEmpty());
        if (applied) {
            QTRY_VERIFY(scene.closed);
            // 90 comes from the order read again, as the save itself never gave a payload.
            QCOMPARE(scene.result.value<ProductionPayload>().stages[0].completedRuns.front().processedQty, 90LL);
            // The last word is the correction's, not the connection failure.
            QTRY_COMPARE(scene.snack(), appText("prod_qty_modified"));
            QCOMPARE(scene.requests("update_completed_qty").size(), 1);
            QCOMPARE(scene.requests("lookup").size(), 1);
            return;
        }
        // The save button coming back marks the end of the judging; before that the checks below
        // could run too early.
        QTRY_VERIFY(buttonOf(scene.page, "saveButton")->isEnabled());
        QVERIFY(!scene.closed);
        QCOMPARE(scene.processed()->text(), QStringLiteral("90"));
        if (read == QLatin1String("failed")) {
            QCOMPARE(scene.snacks.last(), appText("system_connection_failed"));
            // Nothing was read, so the screen still shows the 100 it was opened with.
            QCOMPARE(scene.figures().value(0), numberLine("prod_original_processed", 100));
            // The user's next press reads the order again; nothing is asked or sent.
            scene.snacks.clear();
            // Counted before the press and then compared as growth, because a broken read may
            // arrive more than once.
            const qsizetype reads = scene.requests("lookup").size();
            buttonOf(scene.page, "saveButton")->click();
            QTRY_VERIFY(scene.requests("lookup").size() > reads);
            QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
            QTRY_VERIFY(buttonOf(scene.page, "saveButton")->isEnabled());
            QVERIFY(!anyDialogShown(scene.page));
            // Still the first save only: the second press led to a read and not to another write.
            QCOMPARE(scene.requests("update_completed_qty").size(), 1);
            fireAndForget(safeBack(scene.page));
            QTRY_VERIFY(scene.closed);
            // No order was ever read, so there is none to hand back and the caller gets an invalid
            // value.
            QVERIFY(!scene.result.isValid());
            return;
        }
        QTRY_COMPARE(scene.snack(), appText("change_not_received"));
        // The screen has taken over the 98 someone else saved, while the field above still holds
        // the user's 90.
        QCOMPARE(scene.figures().value(0), numberLine("prod_original_processed", 98));
        // The run was opened without audits, so this block can only come from the order read
        // again.
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("auditBlock")).size(), 1);
        QCOMPARE(scene.requests("update_completed_qty").size(), 1);
        QCOMPARE(scene.requests("lookup").size(), 1);
        fireAndForget(safeBack(scene.page));
        QTRY_VERIFY(scene.closed);
        // Leaving without a save still returns the newer order, so the caller does not go on with
        // the old 100.
        QCOMPARE(scene.result.value<ProductionPayload>().stages[0].completedRuns.front().processedQty, 98LL);
    }

    void withoutTheRightOnlyFiguresAndAuditsShow()
    {
        Json run = productionJob()["stages"][0]["completed_runs"][0];
        run["qty_modified"] = true;
        // Three entries for three cases: a complete one whose name has spaces around it, one
        // without a name and with its quantities as text, and one that is no object at all.
        run["qty_audits"] = Json::parse(R"([
            {"modified_at":"2026-11-06 09:00:00","modified_by_name":" 林美玲 ","before_good_qty":96,
             "after_good_qty":95,"before_ng_qty":4,"after_ng_qty":5,"reason":"退回一件"},
            {"modified_at":"2026-11-07 10:00:00","before_good_qty":"95","after_good_qty":"94"}, "x"])");
        QtyScene scene(payloadWithRecords("[]", false), run);
        // Asked relative to the page, so the answer is about the field being hidden and not about
        // whether the window is on screen.
        QVERIFY(!scene.page->findChild<QWidget*>(QStringLiteral("processedField"))->isVisibleTo(scene.page));
        QVERIFY(!buttonOf(scene.page, "saveButton")->isVisibleTo(scene.page));
        QCOMPARE(labelOf(scene.page, "auditHeading"), appText("prod_qty_audit"));
        const QStringList blocks = shownTexts(scene.page, QStringLiteral("auditBlock"));
        // The entry that is only a text is skipped without disturbing the two before it.
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks[0].split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral(u"2026-11-06 09:00:00 林美玲"),
                              appText("prod_complete_good") + kLabelColon + QStringLiteral("96 → 95"),
                              appText("prod_ng") + kLabelColon + QStringLiteral("4 → 5"),
                              appText("prod_edit_qty_reason") + kLabelColon + QStringLiteral(u"退回一件")}));
        // Without a name the heading keeps the time and puts the unrecorded text where the name
        // would stand.
        QCOMPARE(blocks[1].split(QLatin1Char('\n')).value(0),
                 QStringLiteral("2026-11-07 10:00:00 ") + appText("stats_history_unrecorded"));
    }
};

TOVRA_TEST(ProductionQtyEditPageTest)

#include "production_qty_edit_page_test.moc"

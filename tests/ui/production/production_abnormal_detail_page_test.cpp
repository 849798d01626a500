/*
 * Drives the detail page of one production pause against a fake server, from loading the record to
 * correcting it in a dialog. DetailScene registers the server's answer, opens the page and waits
 * until it has loaded; the tests then read labels by object name, press buttons and look at the
 * requests the server received. Reads and corrections share one path and are told apart by their
 * action, so counting them shows whether a save was sent and whether the page read the record
 * again. Answers must be registered before the step that asks for them.
 */
#include "support/lost_answers.h"
#include "support/test_registry.h"
#include "support_ui/shown_snacks.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_abnormal_card.h"
#include "ui/production/production_abnormal_support.h"
#include "ui/toolkit/multi_line_field.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

// A fresh server, navigator and page for one test or one data row, so request counts start at
// zero. The helpers below assume that page is set, either by open or, where the load is meant to
// fail, by the test itself.
struct DetailScene : PageScene {
    // The language given here comes back as "lang" in the body of a correction.
    ProductionApi api{QStringLiteral("PHPSESSID=d"), QStringLiteral("zh-TW")};
    ProductionAbnormalDetailPage* page = nullptr;

    // The defaults describe a user who may correct an ended pause, so a test passes only what it
    // wants to differ. canManage is Json and not bool so that a row can send a number or a text in
    // its place.
    void open(const Json& item, const Json& canManage = true,
              const QStringList& permissions = {"production_abnormal_manage"}, const QString& role = "office")
    {
        server.on("GET", kAbnormalPath,
                  FakeServer::Response::json(QByteArray::fromStdString(
                      Json{{"success", true}, {"item", item}, {"can_manage", canManage}}.dump())));
        Session session;
        session.role = role;
        session.permissions = permissions;
        // The 8 is the id of the record; a correction sends it back as abnormal_id.
        page = new ProductionAbnormalDetailPage(session, api, 8);
        appPageRouteDetached(&navigator, page);
        QVERIFY(QTest::qWaitFor([this] { return ProductionAbnormalDetailPageProbe::loaded(page); }, 5000));
    }

    bool editOffered() const
    {
        const auto* edit = page->findChild<QToolButton*>(QStringLiteral("editButton"));
        // Asks whether the button would show if the page did, so the answer does not depend on the
        // page's window being on screen.
        return edit->isVisibleTo(page);
    }

    // Includes the page's first load: a size of 1 means nothing was read again, 2 means one
    // reload.
    QList<FakeServer::Request> details() const { return requestsForAction(server, "abnormal_detail"); }
    QList<FakeServer::Request> updates() const { return requestsForAction(server, "update_abnormal"); }

    QDialog* edit()
    {
        page->findChild<QToolButton*>(QStringLiteral("editButton"))->click();
        // Callers check the result before use, since a press need not bring up a dialog.
        return visibleDialog(page, "abnormalCorrectionDialog");
    }
};

QPlainTextEdit* input(QDialog* dialog, const char* field)
{
    // The name must be that of an existing MultiLineField in the dialog; a wrong one gives a null
    // pointer that is used at once.
    return dialog->findChild<MultiLineField*>(QLatin1String(field))->input();
}

void save(QDialog* dialog)
{
    dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
}

} // namespace

class ProductionAbnormalDetailPageTest : public QObject {
    Q_OBJECT
private slots:
    void editingFollowsTheStateTheFlagAndTheRights_data()
    {
        QTest::addColumn<QString>("item"); // JSON
        // Parsed as JSON like the item: true, 1 and "1" reach the page as a boolean, a number and
        // a text.
        QTest::addColumn<QString>("canManage");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("editable");
        const QString ended = R"({"is_open":false,"status":"resumed"})";
        // The state comes before the rights: while the pause is open, not even an admin may
        // correct it.
        QTest::newRow("open for an admin") << R"({"is_open":true})"
                                           << "true" << QStringList{} << "admin" << false;
        // The status alone is enough to count as not ended, although is_open is false.
        QTest::newRow("paused status for a manager")
            << R"({"is_open":false,"status":"paused"})"
            << "true" << QStringList{"production_abnormal_manage"} << "" << false;
        // From here the pause has ended and the flag is true, and any one of three permissions or
        // the admin role is enough by itself.
        QTest::newRow("ended, manager") << ended << "true" << QStringList{"production_abnormal_manage"} << "" << true;
        QTest::newRow("ended, module admin") << ended << "true" << QStringList{"module_admin"} << "" << true;
        QTest::newRow("ended, abnormal admin")
            << ended << "true" << QStringList{"production_abnormal_admin"} << "" << true;
        QTest::newRow("ended, role admin") << ended << "true" << QStringList{} << "admin" << true;
        // The flag must be a JSON true. A 1 or "1" does not count, whether the user has the
        // permission or the admin role.
        QTest::newRow("ended, flag 1") << ended << "1" << QStringList{"production_abnormal_manage"} << "" << false;
        QTest::newRow("ended, flag text 1") << ended << "\"1\"" << QStringList{} << "admin" << false;
        QTest::newRow("ended, production only") << ended << "true" << QStringList{"module_production"} << "" << false;
        // Ended by its order's close, not resumed: nothing to correct as a resumed pause.
        QTest::newRow("ended by a close, role admin") << R"({"is_open":false,"status":"force_closed"})"
                                                      << "true" << QStringList{} << "admin" << false;
    }
    void editingFollowsTheStateTheFlagAndTheRights()
    {
        QFETCH(QString, item);
        QFETCH(QString, canManage);
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(bool, editable);
        DetailScene scene;
        scene.open(Json::parse(item.toStdString()), Json::parse(canManage.toStdString()), permissions, role);
        QCOMPARE(scene.editOffered(), editable);
        // The hint has to agree with the button: the same condition that offers editing picks its
        // text.
        QCOMPARE(abnormalLabelTexts(scene.page, "hintLine"),
                 QStringList{appText(editable ? "abnormal_history_edit" : "abnormal_history_read_only")});
        if (!editable) {
            // Even pressed, it opens nothing.
            scene.page->findChild<QToolButton*>(QStringLiteral("editButton"))->click();
            QTest::qWait(50); // no dialog follows
            QVERIFY(scene.page->findChildren<QDialog*>(QStringLiteral("abnormalCorrectionDialog")).isEmpty());
        }
    }

    // A pause its order's close ended reads so, with the close as its end, and its process in
    // words; the history's card reads it so too.
    void aPauseEndedByACloseReadsEndedByTheClose()
    {
        DetailScene scene;
        const Json item = Json::parse(R"({"is_open":false,"status":"force_closed","reason_code":"tool_break",
            "control_no":"JC-1","machine_name":"7號車床","process_name":"FORCE_CLOSED",
            "paused_at":"2026-03-02 08:00:00","resumed_at":"2026-03-02 09:30:00","wall_pause_seconds":5400,
            "effective_pause_seconds":5400})");
        // Opened with the default manager rights and a true flag, so the missing edit button
        // further down is due to the status alone.
        scene.open(item);
        QCOMPARE(abnormalLabelTexts(scene.page, "statusWord"), QStringList{appText("abnormal_history_force_closed")});
        const QStringList lines = abnormalLabelTexts(scene.page, "detailLine");
        // The server sends the time of the close in resumed_at; the page shows that value under
        // the label for a close, and the label for a resumption must not appear.
        QVERIFY2(lines.contains(abnormalLine({{"abnormal_history_force_closed_at", "2026-03-02 09:30:00"}})),
                 qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(appText("setup_process") + QStringLiteral(u"：") + appText("force_closed_status")));
        QVERIFY(!lines.join('\n').contains(appText("abnormal_history_resumed_at")));
        QVERIFY(!scene.editOffered());
        // Built straight from the same item, without server or page, to compare the two views of
        // one record.
        ProductionAbnormalCard card(item, ProductionAbnormalCard::Delete::hidden);
        QCOMPARE(abnormalLabelTexts(&card, "statusWord"), QStringList{appText("abnormal_history_force_closed")});
        QVERIFY(!abnormalLabelTexts(&card, "recordLine").join('\n').contains(QStringLiteral("FORCE_CLOSED")));
    }

    void linesHideBlankValuesButNeverTheDurations()
    {
        DetailScene scene;
        // Each oddity here has its line, or lack of one, below. The blank drawing_no and the null
        // resume_note are left out, while stage_no 0 is a value and stays. 5400 seconds are 90
        // minutes, shown as 1 hour 30 minutes, and the missing effective_pause_seconds reads as 0
        // minutes. The 7 among the audits is not an object.
        scene.open(Json::parse(R"({"is_open":false,"reason_code":"tool_break","control_no":"JC-1","drawing_no":" ",
            "machine_name":"1號車床","process_name":"車床","stage_no":0,"paused_at":"2026-03-02 08:00:00",
            "started_by_name":"Budi","wall_pause_seconds":5400,"note":"斷刀","resume_note":null,
            "audits":[{"reason":"原因誤選","changed_by_name":"陳志明","created_at":"2026-03-03 09:00:00"},7,
                      {"changed_by_name":"林美玲"}]})"));
        QCOMPARE(abnormalLabelTexts(scene.page, "detailLine"),
                 (QStringList{abnormalLine({{"prod_job_no", "JC-1"}}), abnormalLine({{"setup_machine_no", "1號車床"}}),
                              abnormalLine({{"setup_process", "車床"}}), abnormalLine({{"setup_stage", "0"}}),
                              abnormalLine({{"prod_abnormal_started_at", "2026-03-02 08:00:00"}}),
                              abnormalLine({{"prod_abnormal_reported_by", "Budi"}}),
                              abnormalLine({{"abnormal_history_wall_time", "1 小時 30 分鐘"}}),
                              abnormalLine({{"abnormal_history_effective_time", "0 分鐘"}}),
                              abnormalLine({{"prod_abnormal_note", "斷刀"}})}));
        QCOMPARE(abnormalLabelTexts(scene.page, "reasonLabel"),
                 QStringList{appText("prod_abnormal_reason_tool_break")});
        // There is no status in this item; is_open being false is enough for the closed wording.
        QCOMPARE(abnormalLabelTexts(scene.page, "statusWord"), QStringList{appText("abnormal_history_closed")});
        // Two entries out of three: the 7 is skipped, and the audit without a reason keeps its
        // place with an empty text.
        QCOMPARE(abnormalLabelTexts(scene.page, "auditReason"), (QStringList{QStringLiteral(u"原因誤選"), QString()}));
        // Name and time are joined by a full-width space, which remains after the name when there
        // is no time.
        QCOMPARE(abnormalLabelTexts(scene.page, "auditBy"),
                 (QStringList{QStringLiteral(u"陳志明　2026-03-03 09:00:00"), QStringLiteral(u"林美玲　")}));
        QVERIFY(abnormalLabelTexts(scene.page, "noAudit").isEmpty());
    }

    void aFailedFirstLoadShowsAnEmptyEndedPause()
    {
        DetailScene scene;
        // The answer arrives but reports failure, so there is no item. The page must still finish
        // loading, or the wait below runs out.
        scene.server.on("GET", kAbnormalPath,
                        FakeServer::Response::json(R"({"success":false,"message_key":"abnormal_not_found"})"));
        Session session;
        scene.page = new ProductionAbnormalDetailPage(session, scene.api, 8);
        appPageRouteDetached(&scene.navigator, scene.page);
        QVERIFY(QTest::qWaitFor([&] { return ProductionAbnormalDetailPageProbe::loaded(scene.page); }, 5000));
        // The line holds the message key itself.
        QCOMPARE(abnormalLabelTexts(scene.page, "errorLine"), QStringList{"abnormal_not_found"});
        // Without a record the page falls back as for an empty item: the reason becomes "other",
        // the two durations read 0 minutes and the lines for other values are absent.
        QCOMPARE(abnormalLabelTexts(scene.page, "reasonLabel"), QStringList{appText("prod_abnormal_reason_other")});
        QCOMPARE(abnormalLabelTexts(scene.page, "detailLine"),
                 (QStringList{abnormalLine({{"abnormal_history_wall_time", "0 分鐘"}}),
                              abnormalLine({{"abnormal_history_effective_time", "0 分鐘"}})}));
        QCOMPARE(abnormalLabelTexts(scene.page, "hintLine"), QStringList{appText("abnormal_history_read_only")});
        QCOMPARE(abnormalLabelTexts(scene.page, "noAudit"), QStringList{appText("abnormal_history_no_audit")});
    }

    void aCorrectionChecksInOrderSendsTrimmedTextsAndReloads()
    {
        DetailScene scene;
        // Same path as the read but another method, so both answers stand side by side.
        scene.server.on("POST", kAbnormalPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(Json::parse(R"({"is_open":false,"note":"","resume_note":"換刀"})"));
        QDialog* dialog = scene.edit();
        QVERIFY(dialog);
        const QPointer<QDialog> guard(dialog); // deleted once closed
        // No code: "other" is chosen.
        QCOMPARE(dialog->findChild<QComboBox*>()->currentData().toString(), QStringLiteral("other"));
        // Ten is the plain list of reasons; a stored code outside it would add an eleventh.
        QCOMPARE(dialog->findChild<QComboBox*>()->count(), 10);
        QCOMPARE(input(dialog, "resumeNoteField")->toPlainText(), QStringLiteral(u"換刀"));
        // The dialog is a window of its own: its messages show over it.
        const ShownSnacks dialogSnacks(dialog);
        // First check: the correction needs a reason of its own, which is still empty. It comes
        // before the check of the note, which is empty too.
        save(dialog);
        QTRY_COMPARE(dialogSnacks.last(), appText("abnormal_history_manage_reason_required"));
        input(dialog, "correctionReasonField")->setPlainText(QStringLiteral("  選錯原因 "));
        // Second check: the correction reason is now filled, but the chosen "other" demands a
        // note.
        save(dialog);
        QTRY_COMPARE(dialogSnacks.last(), appText("prod_abnormal_other_note_required"));
        QVERIFY(scene.updates().isEmpty());
        input(dialog, "noteField")->setPlainText(QStringLiteral(" 停電 "));
        save(dialog);
        // The first load and the reload that follows a successful save.
        QTRY_COMPARE(scene.details().size(), 2);
        QCOMPARE(scene.updates().size(), 1);
        // Compared as text, so the order of the keys counts as well. The spaces typed around the
        // note and the correction reason are gone, and the untouched resume_note is sent along.
        QCOMPARE(
            QString::fromUtf8(scene.updates().first().body),
            QStringLiteral(u"{\"action\":\"update_abnormal\",\"abnormal_id\":8,\"reason_code\":\"other\","
                           u"\"note\":\"停電\",\"resume_note\":\"換刀\",\"reason\":\"選錯原因\",\"lang\":\"zh-TW\"}"));
        // Closed may mean deleted, which empties the guard, or just hidden; testing the guard
        // first avoids touching a deleted dialog.
        QTRY_VERIFY(!guard || !guard->isVisible());
    }

    void aStoredCodeOutsideTheListIsSentBackUnlessChanged()
    {
        DetailScene scene;
        scene.server.on("POST", kAbnormalPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(Json::parse(R"({"is_open":false,"reason_code":"coolant_leak","note":"漏"})"));
        QDialog* dialog = scene.edit();
        QVERIFY(dialog);
        // The ten usual reasons plus the stored one, which is added and selected. Otherwise
        // opening and saving the dialog would silently replace the code.
        QCOMPARE(dialog->findChild<QComboBox*>()->count(), 11);
        QCOMPARE(dialog->findChild<QComboBox*>()->currentData().toString(), QStringLiteral("coolant_leak"));
        // The one field left to fill, because the note is already in the record.
        input(dialog, "correctionReasonField")->setPlainText(QStringLiteral("補說明"));
        save(dialog);
        QTRY_COMPARE(scene.updates().size(), 1);
        QCOMPARE(jsonText(parseJsonObject(scene.updates().first().body).value(), "reason_code"),
                 QStringLiteral("coolant_leak"));
    }

    // A refusal changed nothing; a save whose answer was lost may have been applied, so the
    // record behind the dialog is read again, once, while the dialog keeps everything typed.
    void aRefusedOrFailedSaveKeepsTheDialogAndItsText_data()
    {
        QTest::addColumn<FakeServer::Response>("reply");
        QTest::addColumn<QString>("message");
        // Detail reads expected in the end, the first load included: 1 after a refusal, 2 when the
        // outcome of the save is unknown.
        QTest::addColumn<int>("reads");
        QTest::newRow("refused") << FakeServer::Response::json(
            R"({"success":false,"message_key":"abnormal_history_read_only"})")
                                 << appText("abnormal_history_read_only") << 1;
        // A body that is no JSON under status 500 tells nothing about whether the save was
        // applied, so it is treated like a lost answer.
        QTest::newRow("server error") << FakeServer::Response::json("oops", 500) << appText("system_connection_failed")
                                      << 2;
        for (const auto& [name, reply] : lostAnswers()) {
            QTest::newRow(name) << reply << appText("system_connection_failed") << 2;
        }
    }
    void aRefusedOrFailedSaveKeepsTheDialogAndItsText()
    {
        QFETCH(FakeServer::Response, reply);
        QFETCH(QString, message);
        QFETCH(int, reads);
        DetailScene scene;
        // Holds the answer back until releaseHeld, so that the dialog can be examined while the
        // save is under way. QFETCH gave a local copy, so the row itself is not changed.
        reply.held = true;
        scene.server.on("POST", kAbnormalPath, reply);
        scene.open(Json::parse(R"({"is_open":false,"reason_code":"tool_wear"})"));
        QDialog* dialog = scene.edit();
        QVERIFY(dialog);
        input(dialog, "correctionReasonField")->setPlainText(QStringLiteral("補說明"));
        const ShownSnacks dialogSnacks(dialog);
        save(dialog);
        // One request at a time: a second press while it runs sends nothing.
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->isEnabled());
        // A click on a disabled button does nothing in Qt, so just one request may reach the
        // server.
        save(dialog);
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_COMPARE(dialogSnacks.last(), message);
        QCOMPARE(scene.updates().size(), 1);
        QVERIFY(dialog->isVisible());
        // Usable again, so the user can retry with the text that is still there.
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->isEnabled());
        QCOMPARE(input(dialog, "correctionReasonField")->toPlainText(), QStringLiteral("補說明"));
        QTRY_COMPARE(scene.details().size(), reads);
        QTest::qWait(100); // no further read or save follows
        QCOMPARE(scene.details().size(), reads);
        QCOMPARE(scene.updates().size(), 1);
        // The second read belongs to the page behind; it must not close the dialog.
        QVERIFY(dialog->isVisible());
    }

    void aCancelledCorrectionSendsNothing()
    {
        DetailScene scene;
        scene.open(Json::parse(R"({"is_open":false,"reason_code":"tool_wear"})"));
        QDialog* dialog = scene.edit();
        QVERIFY(dialog);
        const QPointer<QDialog> guard(dialog); // deleted once closed
        dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QTRY_VERIFY(!guard || !guard->isVisible());
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.updates().isEmpty());
        // Still just the first load: cancelling does not read the record again either.
        QCOMPARE(scene.details().size(), 1);
    }
};

TOVRA_TEST(ProductionAbnormalDetailPageTest)
#include "production_abnormal_detail_page_test.moc"

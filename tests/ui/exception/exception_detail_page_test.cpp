/*
 * Checks the detail page of one NG record: what it draws from the reply, and how it corrects the
 * quantity or voids the record. Canned replies are registered on the fake server before
 * DetailScene opens the page, and opening waits until the page is idle, so a test may inspect it
 * straight away. Writes go to the same path as the detail read and are picked out by their action.
 * After a write that succeeded or whose answer could not be read, the page reads the record again,
 * so the tests count detail requests as well as writes.
 */
#include "core/exception/ng_lost_write.h"
#include "support/labelled_line.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/ng_page_support.h"

#include <QLineEdit>

namespace {

// Wraps an item in a successful reply. The item is pasted in unparsed, so it has to be valid JSON
// of its own.
QByteArray detailReply(const QByteArray& item, bool canEditQty = true)
{
    return R"({"success":true,"can_edit_qty":)" + QByteArray(canEditQty ? "true" : "false") + R"(,"item":)" + item
        + "}";
}

// The gaps here drive the fallbacks: process_label is null, so the ERP process name is shown;
// created_by_name is a blank and changed_by_name is null, so both read as unrecorded; start_at of
// the sample run is null and is left out of its line. The "x" among the audits is no object and
// gives no entry.
const QByteArray kOpenRecord = R"({"id":42,"ng_type":"setup","drawing_no":"D-1","control_no":"C-1","erp_qty":500,
    "process_label":null,"erp_process_name":"車削","total_stages":3,"stage_no":2,"machine_no":"MILL_02",
    "machine_label":"二號銑床","option_name":"刮傷","quantity":5,"can_void":true,"created_by_name":" ",
    "operator_name":"王","created_at":"2026-03-01 08:00","note":"n",
    "setup_run":{"id":7,"start_at":"2026-03-01 08:00"},
    "sample_run":{"id":9,"status":"進行中","machine_no":"MILL_02","operator_name":"王","start_at":null},
    "audits":[{"old_quantity":5,"new_quantity":3,"changed_at":"2026-03-02 09:00","changed_by_name":null},"x"]})";

// Three quantities compete: quantity 0, display_quantity 4 and voided_quantity 3. The page shows
// 4. can_void stays true, so a missing void button must come from is_voided.
const QByteArray kVoidedRecord = R"({"id":42,"ng_type":"production","drawing_no":"D-1","quantity":0,
    "is_voided":true,"display_quantity":4,"voided_quantity":3,"voided_by_name":"林美玲","voided_at":"2026-03-03",
    "void_reason":"重複","can_void":true})";

struct DetailScene : NgScene {
    ExceptionDetailPage* page = nullptr;

    // The record's order, read for the pieces a correction is judged by: 500, 5 of them NG.
    DetailScene()
    {
        server.on("GET", QStringLiteral("/api/setup_api.php"),
                  FakeServer::Response::json(R"({"success":true,"job":{"control_no":"C-1","quantity":500},)"
                                             R"("ng_records":[{"id":42,"stage_no":2,"quantity":5}]})"));
    }

    // Returns once the page has finished its first load. The type and id end up in the detail
    // request's query.
    void open(const QString& type = QStringLiteral("setup"), long long id = 42)
    {
        page = push(new ExceptionDetailPage(api, type, id));
        QVERIFY(idle());
    }
    bool idle() { return waitIdle<ExceptionDetailPageProbe>(page); }
    // Finds a field by object name and gives null if there is none, so callers rely on the page
    // creating its fields even when no record could be loaded.
    QLineEdit* field(const char* name) const { return page->findChild<QLineEdit*>(QLatin1String(name)); }
    // Asks about visibility relative to the page, so the answer does not depend on the window
    // itself being on screen.
    bool correctionShown() const { return field("qtyField")->isVisibleTo(page); }
    QPushButton* save() const { return page->findChild<QPushButton*>(QStringLiteral("saveQtyButton")); }
};

} // namespace

class ExceptionDetailPageTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheRecordInFull()
    {
        DetailScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(detailReply(kOpenRecord)));
        scene.open();
        // The whole query is compared, so a changed order of the parameters or an extra one fails
        // too.
        QCOMPARE(ngRequests(scene.server, "detail").first().rawQuery,
                 QByteArray("action=detail&ng_type=setup&id=42&lang=zh-TW"));
        QCOMPARE(shownTexts(scene.page, QStringLiteral("heading")), QStringList{"D-1"});
        // The list is exact: a further line would fail the test as well. The machine appears by
        // its label and not as MILL_02, and the record's operator has no line here.
        QCOMPARE(shownTexts(scene.page, QStringLiteral("factLine")),
                 (QStringList{labelledLine("exc_control", "C-1"), labelledLine("exc_erp_qty", "500"),
                              labelledLine("exc_process", "車削"), labelledLine("exc_total_stages", "3"),
                              labelledLine("exc_stage", "2"), labelledLine("exc_machine", "二號銑床"),
                              labelledLine("exc_type", appText("exc_setup_ng")), labelledLine("exc_reason", "刮傷"),
                              labelledLine("exc_qty", "5"),
                              labelledLine("stats_created_by", appText("stats_history_unrecorded")),
                              labelledLine("stats_created_at", "2026-03-01 08:00"), labelledLine("exc_note", "n")}));
        QCOMPARE(shownTexts(scene.page, QStringLiteral("runHeading")),
                 (QStringList{appText("exc_setup_run"), appText("exc_sample_run")}));
        // A run's line joins the parts it has. The setup run has just an id and a start, while the
        // sample run has no start but a status, a machine and an operator.
        QCOMPARE(shownTexts(scene.page, QStringLiteral("runLine")),
                 (QStringList{QStringLiteral(u"ID 7 ｜ 2026-03-01 08:00"),
                              QStringLiteral(u"ID 9 ｜ 進行中 ｜ ") + machineDisplayName(QStringLiteral("MILL_02"))
                                  + QStringLiteral(u" ｜ 王")}));
        // The one usable audit reads as old count to new count, 5 to 3.
        QCOMPARE(shownTexts(scene.page, QStringLiteral("auditTitle")), QStringList{QStringLiteral(u"5 → 3")});
        QCOMPARE(shownTexts(scene.page, QStringLiteral("auditLine")),
                 (QStringList{labelledLine("exc_changed_at", "2026-03-02 09:00"),
                              labelledLine("exc_changed_by", appText("stats_history_unrecorded"))}));
        QVERIFY(shownNamed(scene.page, QStringLiteral("voidedMark")).isEmpty());
        QCOMPARE(shownNamed(scene.page, QStringLiteral("voidButton")).size(), 1);
        QVERIFY(scene.correctionShown());
        QCOMPARE(scene.field("qtyField")->text(), QStringLiteral("5"));
    }

    void aVoidedRecordShowsItsVoidAndOffersNoChange()
    {
        DetailScene scene;
        // Editing is allowed by the reply, so the hidden correction below is due to the void and
        // not to a missing right.
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(detailReply(kVoidedRecord, true)));
        scene.open(QStringLiteral("production"));
        QCOMPARE(shownTexts(scene.page, QStringLiteral("voidedMark")), QStringList{appText("ng_voided")});
        const QStringList facts = shownTexts(scene.page, QStringLiteral("factLine"));
        QVERIFY(facts.contains(labelledLine("exc_qty", "4")));
        QVERIFY(facts.contains(labelledLine("ng_voided", "林美玲 2026-03-03")));
        // The void reason takes the note line, since this record has no note of its own.
        QVERIFY(facts.contains(labelledLine("exc_note", "重複")));
        QVERIFY(shownNamed(scene.page, QStringLiteral("voidButton")).isEmpty());
        QVERIFY(!scene.correctionShown());
        QVERIFY(shownNamed(scene.page, QStringLiteral("runHeading")).isEmpty());
        QCOMPARE(shownTexts(scene.page, QStringLiteral("auditEmpty")), QStringList{appText("exc_empty")});
    }

    void auditsMissingOrEmptyShowTheEmptyText_data()
    {
        QTest::addColumn<QByteArray>("audits");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray(R"(,"audits":[])");
        // An object in place of the list is treated like a missing list and not as a load failure.
        QTest::newRow("no list") << QByteArray(R"(,"audits":{"old_quantity":1})");
    }
    void auditsMissingOrEmptyShowTheEmptyText()
    {
        QFETCH(QByteArray, audits);
        DetailScene scene;
        // The row's text is spliced in behind the id, which is why the rows that have one start
        // with a comma.
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(detailReply(R"({"id":1)" + audits + "}")));
        scene.open();
        QCOMPARE(shownTexts(scene.page, QStringLiteral("auditEmpty")), QStringList{appText("exc_empty")});
        QVERIFY(shownNamed(scene.page, QStringLiteral("auditTitle")).isEmpty());
    }

    void corrections_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body"); // empty: nothing sent
        // Blanks around the number and the note are cut before sending: " 12 " goes out as the
        // number 12 and " fix " as "fix".
        QTest::newRow("trimmed number and note")
            << " 12 "
            << QByteArray(
                   R"({"action":"update_quantity","ng_type":"setup","id":42,"quantity":12,"note":"fix","lang":"zh-TW"})");
        // A record goes to 0 by its void: 0 and below are no count of pieces.
        QTest::newRow("zero sends nothing") << "0" << QByteArray();
        QTest::newRow("negative sends nothing") << "-3" << QByteArray();
        QTest::newRow("letters send nothing") << "abc" << QByteArray();
        QTest::newRow("a letter O for a zero sends nothing") << "1O" << QByteArray();
        // The blank typed here is a full-width space, not an ASCII one.
        QTest::newRow("blank sends nothing") << QStringLiteral(u"　") << QByteArray();
        QTest::newRow("fraction sends nothing") << "1.5" << QByteArray();
    }
    void corrections()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        DetailScene scene;
        // Both actions use one path, so replies are chosen by action. The refusal lets the
        // accepted row end without a reload that would refill the fields.
        answerNgActions(
            scene.server,
            {{"detail", FakeServer::Response::json(detailReply(kOpenRecord))},
             {"update_quantity", FakeServer::Response::json(R"({"success":false,"message_key":"exc_x"})")}});
        scene.open();
        scene.field("qtyField")->setText(typed);
        scene.field("noteField")->setText(QStringLiteral(" fix "));
        scene.save()->click();
        // Bad input is stopped on the page: the message appears and no update request reaches the
        // server.
        if (body.isEmpty()) {
            QTRY_COMPARE(scene.snack(), appText("setup_ng_qty_invalid"));
            QVERIFY(ngRequests(scene.server, "update_quantity").isEmpty());
            return;
        }
        // The server's message key has no text of its own here, so the key itself is shown.
        QTRY_COMPARE(scene.snack(), QStringLiteral("exc_x"));
        const auto posts = ngRequests(scene.server, "update_quantity");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().body, body);
        // A refusal keeps what was typed.
        QCOMPARE(scene.field("qtyField")->text(), typed);
    }

    void aSavedCorrectionShowsTheServersQuantity()
    {
        DetailScene scene;
        QByteArray corrected = kOpenRecord;
        // The opening quote in the pattern keeps the audit's "old_quantity":5 out of the
        // replacement, so just the record's own count becomes 11.
        corrected.replace(R"("quantity":5)", R"("quantity":11)");
        scene.server.onSequence(
            "GET", kExceptionPath,
            {FakeServer::Response::json(detailReply(kOpenRecord)), FakeServer::Response::json(detailReply(corrected))});
        // Holding the answer keeps the write running long enough to look at the busy state.
        scene.server.on("POST", kExceptionPath, heldReply(R"({"success":true})"));
        scene.open();
        scene.field("qtyField")->setText(QStringLiteral(" 12 "));
        scene.field("noteField")->setText(QStringLiteral(" fix "));
        scene.save()->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(ExceptionDetailPageProbe::busy(scene.page));
        QVERIFY(!scene.save()->isEnabled());
        QTest::mouseClick(scene.save(), Qt::LeftButton); // a double click writes once
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), appText("exc_qty_updated"));
        QTRY_COMPARE(ngRequests(scene.server, "detail").size(), 2);
        QVERIFY(scene.idle());
        QCOMPARE(ngRequests(scene.server, "update_quantity").size(), 1);
        // The user typed 12 but the second read says 11, and 11 is what the field shows: the
        // quantity is taken from the reloaded record and not from the input. The note is left as
        // typed, blanks included.
        QCOMPARE(scene.field("qtyField")->text(), QStringLiteral("11"));
        QCOMPARE(scene.field("noteField")->text(), QStringLiteral(" fix "));
        QVERIFY(scene.save()->isEnabled());
    }

    void writeFailuresSaySo_data()
    {
        QTest::addColumn<int>("failure"); // 0 silence, 1 HTML page
        QTest::newRow("time-out") << 0;
        QTest::newRow("not json") << 1;
    }
    void writeFailuresSaySo()
    {
        QFETCH(int, failure);
        DetailScene scene;
        // Shortens the time limit for this POST so that the time-out row need not wait the full
        // time. The optional keeps it in force until the test ends and leaves the other row at the
        // normal limit.
        std::optional<ScopedTimeLimitCut> divisor;
        if (failure == 0) {
            divisor.emplace("POST", kExceptionPath, ScopedTimeLimitCut::scaledDivisor());
        }
        // In the time-out row the reply is held and not released, so the page sees silence; in the
        // other row it gets text that is not JSON.
        answerNgActions(scene.server,
                        {{"detail", FakeServer::Response::json(detailReply(kOpenRecord))},
                         {"update_quantity", failure == 0 ? heldReply("{}") : FakeServer::Response::text("<html>")}});
        scene.open();
        // Nothing is typed, so the write sends the loaded quantity 5. The scene's order lists
        // record 42 at 5 as well, which is why the later message can report the correction as
        // settled.
        scene.save()->click();
        // Looks through all messages so far, because the settled text may already have replaced
        // this one as the latest.
        QTRY_VERIFY(scene.snacks.all().contains(appText("nas_connection_failed")));
        // The order read after it names what it holds: the record at the count sent.
        QTRY_COMPARE(scene.snack(), ngEntrySettledText(true, QStringLiteral("刮傷 5 PCS")));
        // The correction may have been saved: the record is read again.
        QTRY_COMPARE(ngRequests(scene.server, "detail").size(), 2);
        // A write cut off by the time-out may reach the server a turn after the re-read.
        QTRY_COMPARE(ngRequests(scene.server, "update_quantity").size(), 1);
    }

    void voidConfirmsThenReloads()
    {
        DetailScene scene;
        // The second reply is a record already voided, so what the page shows at the end proves
        // that it was read again.
        scene.server.onSequence("GET", kExceptionPath,
                                {FakeServer::Response::json(detailReply(kOpenRecord)),
                                 FakeServer::Response::json(detailReply(kVoidedRecord))});
        scene.server.on("POST", kExceptionPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open();
        shownNamed<QPushButton>(scene.page, QStringLiteral("voidButton")).first()->click();
        // The void waits on a confirmation: the click opens a dialog, and accepting it lets the
        // request go out.
        QVERIFY(answerConfirmDialog(true));
        QTRY_COMPARE(scene.snack(), appText("ng_void_success"));
        QTRY_COMPARE(ngRequests(scene.server, "detail").size(), 2);
        QVERIFY(scene.idle());
        // The void request carries no quantity and no reason, just the record's type and id and
        // the language.
        QCOMPARE(ngRequests(scene.server, "void_ng").first().body,
                 QByteArray(R"({"action":"void_ng","ng_type":"setup","id":42,"lang":"zh-TW"})"));
        QCOMPARE(shownTexts(scene.page, QStringLiteral("voidedMark")), QStringList{appText("ng_voided")});
        QVERIFY(shownNamed(scene.page, QStringLiteral("voidButton")).isEmpty());
        QVERIFY(!scene.correctionShown());
    }

    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QString>("errorKey");
        QTest::newRow("refusal") << QByteArray(R"({"success":false,"message_key":"exc_not_found"})") << "exc_not_found";
        // Success alone is not enough: an item that is an array counts as a failed load and gives
        // the general connection text, since the reply names no key.
        QTest::newRow("item no object") << QByteArray(R"({"success":true,"item":[1]})") << "nas_connection_failed";
    }
    void loadFailures()
    {
        QFETCH(QByteArray, failure);
        QFETCH(QString, errorKey);
        DetailScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(failure));
        // A failed load still ends in an idle page, so opening returns normally and the error can
        // be read at once.
        scene.open();
        QCOMPARE(shownTexts(scene.page, QStringLiteral("errorLine")), QStringList{appText(errorKey)});
        QVERIFY(shownNamed(scene.page, QStringLiteral("heading")).isEmpty());
        // The correction must stay hidden without a record, as there would be nothing to correct.
        QVERIFY(!scene.correctionShown());
    }
};

TOVRA_TEST(ExceptionDetailPageTest)
#include "exception_detail_page_test.moc"

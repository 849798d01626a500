/*
 * Drives the job detail page against a fake server and checks its writes: closing an order by
 * force and undoing it, closing a process for a time, completing a material quantity, correcting a
 * batch and changing the order's content. Most tests set the server's replies, open the page, wait
 * for the load, press a button and answer its dialog, then check the request body, the message and
 * how often the order was read again. A refused write leaves the order as loaded; one whose answer
 * is lost or unreadable makes the page read it again, because the server may have applied it.
 */
#include "core/exception/ng_lost_write.h"
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/destructive_confirmation.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/jobs/edit_batch_dialog.h"
#include "ui/jobs/job_detail_scene.h"
#include "ui/jobs/job_structure_dialog.h"
#include "ui/toolkit/theme.h"

#include "large_order.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// One route takes three writes, told apart by "action" in the body: temp_close_process,
// complete_material_qty and edit_batch. A reply set here answers whichever of them a test sends.
const QString kBatchPath = QStringLiteral("/process_batch.php");
// The forced close and its undo share this route as well; only the action in the body differs.
const QString kForceClosePath = QStringLiteral("/api/force_close_job_api.php");
const QString kStructurePath = QStringLiteral("/api/update_job_structure_api.php");

// An order with a material step, a running step with a finished batch, and a step to close.
QByteArray actionsOrder(const char* currentProcess = "車削")
{
    // The current process is pasted between two pieces of raw JSON without escaping, so it must
    // not hold quotes or backslashes. FORCE_CLOSED makes the page treat the order as closed by
    // force and offer the undo. Tests count on the positions: card 0 is process 56, the material,
    // and card 1 is process 57 with batch 9.
    return QByteArray(R"({"success":true,"job":{"id":"42","control_no":"C1","drawing_no":"D-1","quantity":100,
        "current_process":")")
        + currentProcess + R"(","current_process_code":"P1","status":"生產中"},"processes":[
        {"id":56,"process_order":1,"process_name":"材料","process_code":"材料","batches":[]},
        {"id":57,"process_order":2,"process_name":"車床","process_code":"A01","status_code":"進行中","processed_qty":30,
         "batches":[{"id":9,"job_process_id":57,"batch_no":"1","status_code":"已完成","status":"已完成",
                     "planned_qty":30,"ng_qty":2}]}]})";
}

// Confirms the page's confirmation dialog.
bool confirm(QWidget* page)
{
    // Without a visible dialog the answer is false, so callers wrap the call in QVERIFY and stop
    // there instead of pressing a null button.
    QDialog* dialog = visibleDialog(page, "confirmDialog");
    if (!dialog) {
        return false;
    }
    dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    return true;
}

// Gives the first shown button of that name, or null when none is shown. Tests use the null to
// check that an action is not offered; those that press the result directly must know that the
// button is there.
QPushButton* pageButton(QWidget* page, const char* name)
{
    const QList<QPushButton*> buttons = shown<QPushButton>(page, QLatin1String(name));
    return buttons.isEmpty() ? nullptr : buttons.first();
}

// The index counts the shown cards from the top and is not a process id. Only a closed card is
// toggled, since a toggle would close one that is already open. Pending events run before the card
// is returned, so that its controls are laid out when a test uses them.
JobDetailProcessCard* openCard(QWidget* page, int index)
{
    JobDetailProcessCard* card = shownCards(page).at(index);
    if (!card->isOpen()) {
        card->toggle();
    }
    QCoreApplication::processEvents();
    return card;
}

// Sets the order's reply before a test can open the page. A test that needs another order
// registers the same path again, and the later reply is the one served.
struct ActionScene : DetailScene {
    ActionScene() { server.on("GET", kJobDetailApiPath, FakeServer::Response::json(actionsOrder())); }
    // The first load is not a reload, hence the minus one; before the page has asked for anything
    // the result is -1.
    qsizetype reloads() const { return server.requestsTo(kJobDetailApiPath).size() - 1; }
};

} // namespace

class JobDetailActionsTest : public QObject {
    Q_OBJECT
private slots:
    void forceClosePostsTheNumberAsGiven()
    {
        ActionScene scene;
        scene.server.on("POST", kForceClosePath, FakeServer::Response::json(R"({"success":true})"));
        // The blanks around the number are there on purpose: the body below must carry " C1 "
        // untrimmed. The session has no cookie, which the header checks below rely on.
        scene.page = new JobDetailPage(QStringLiteral(" C1 "), Session{.role = QStringLiteral("admin")});
        scene.navigator.pushDetached(scene.page);
        QVERIFY(scene.waitLoaded());
        pageButton(scene.page, "forceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        QDialog* barcode = visibleDialog(scene.page, "closeBarcodeDialog");
        QVERIFY(barcode);
        // The barcode appears only after a successful reply, so the request has been recorded by
        // now and first() has something to return.
        const FakeServer::Request request = scene.server.requestsTo(kForceClosePath).first();
        QCOMPARE(request.body,
                 QByteArray(R"({"action":"force_close_job","control_no":" C1 ","operation_scope":"admin_recovery"})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Presence and value are checked apart: a session without a cookie still sends the header,
        // with nothing in it.
        QVERIFY(request.hasHeader("Cookie"));
        QCOMPARE(request.header("Cookie"), QByteArray());
        QVERIFY(!request.hasQuery(QStringLiteral("lang")));

        // The barcode comes first, the quiet reload after it.
        QTest::qWait(100); // nothing is read again while the barcode shows
        QCOMPARE(scene.reloads(), 0);
        // The order already counts as changed while the barcode shows, before any reload has
        // confirmed it.
        QVERIFY(JobDetailPageProbe(scene.page).changed());
        barcode->reject();
        QTRY_COMPARE(scene.reloads(), 1);
        QVERIFY(scene.waitLoaded());
        // The barcode is the whole answer to a successful close, so no message comes with it.
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    void forceCloseFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The text of the key wins over the server's own message: "gone" must not appear. The two
        // rows after this one take away first the key, so that the message shows, and then the
        // message too, which leaves the general failure text.
        QTest::newRow("key before message")
            << 200 << QByteArray(R"({"success":false,"message_key":"job_not_found","message":"gone"})")
            << QStringLiteral("找不到製令");
        QTest::newRow("message") << 200 << QByteArray(R"({"success":false,"message_key":"","message":"鎖定中"})")
                                 << QStringLiteral("鎖定中");
        QTest::newRow("empty key, no message")
            << 200 << QByteArray(R"({"success":false,"message_key":""})") << QStringLiteral(u"強制結案失敗");
        // The status outranks the body: a 500 fails even though its JSON says success. It still
        // counts as a refusal and not as an unreadable reply, so the order is not read again.
        QTest::newRow("500 with success")
            << 500 << QByteArray(R"({"success":true})") << QStringLiteral(u"強制結案失敗");
        QTest::newRow("HTML") << 200 << QByteArray("<html>") << QStringLiteral(u"系統連線失敗");
        // Valid JSON that is not an object counts as unreadable, just like HTML.
        QTest::newRow("a list") << 200 << QByteArray("[]") << QStringLiteral(u"系統連線失敗");
    }
    void forceCloseFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ActionScene scene;
        scene.server.on("POST", kForceClosePath, FakeServer::Response::json(body, status));
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        pageButton(scene.page, "forceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        QTRY_COMPARE(scene.snack(), shown);
        // Neither a refusal nor an unreadable reply marks the order as changed.
        QVERIFY(!JobDetailPageProbe(scene.page).changed());
        QVERIFY(scene.page->findChildren<QDialog*>(QStringLiteral("closeBarcodeDialog")).isEmpty());
        // A refusal changed nothing; a reply that cannot be read may hide a done close: the order is read again.
        const bool unknown = shown == appText("system_connection_failed");
        // The expected message decides the count: the HTML and list rows want one more read, the
        // four others none.
        QTRY_COMPARE(scene.reloads(), unknown ? 1 : 0);
        // After any of these failures the user can try again.
        QVERIFY(pageButton(scene.page, "forceCloseButton")->isEnabled());
    }

    // A refusal the server names by a key that no screen asks the texts for: with the texts route
    // down, the user still reads it in their own language, never as the key.
    void forceCloseRefusalReadsInTheUsersLanguageWithTheTextsDown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zh-TW") << QStringLiteral("zh-TW") << QStringLiteral(u"此製令已強制結案");
        QTest::newRow("id") << QStringLiteral("id") << QStringLiteral("Perintah kerja ini sudah ditutup paksa");
        QTest::newRow("vi") << QStringLiteral("vi") << QStringLiteral(u"Lệnh sản xuất này đã bị đóng cưỡng chế");
    }
    void forceCloseRefusalReadsInTheUsersLanguageWithTheTextsDown()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        ActionScene scene;
        // With this route answering 500 the server delivers no texts, so the wording checked below
        // has to come from the program itself.
        scene.server.on("", QStringLiteral("/api/language_api.php"), FakeServer::Response::text("down", 500));
        scene.server.on("POST", kForceClosePath,
                        FakeServer::Response::json(R"({"success":false,"message_key":"job_already_force_closed"})"));
        scene.page = new JobDetailPage(QStringLiteral("C1"),
                                       Session{.role = QStringLiteral("office"),
                                               .cookie = QStringLiteral("SID=secret"),
                                               .language = language,
                                               .permissions = {QStringLiteral("force_close_job")}});
        scene.navigator.pushDetached(scene.page);
        QVERIFY(scene.waitLoaded());
        // Shows that the page did ask for its texts and got the failure; without that request the
        // row would not be testing the fallback.
        QVERIFY(!scene.server.requestsTo(QStringLiteral("/api/language_api.php")).isEmpty());
        QCOMPARE(AppText::currentLanguage(), language);
        pageButton(scene.page, "forceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        QTRY_COMPARE(scene.snack(), shown);
        QCOMPARE(scene.reloads(), 0);
    }

    void cancelledConfirmationSendsNothing()
    {
        ActionScene scene;
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        pageButton(scene.page, "forceCloseButton")->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        // A request sent by mistake would need a moment to arrive; a check made at once could pass
        // before it does.
        QTest::qWait(100); // nothing is sent
        QVERIFY(scene.server.requestsTo(kForceClosePath).isEmpty());
    }

    // Closing a work order by force cannot be taken back by its user: its answer is red and
    // Return answers cancel, which reads in the user's language.
    void returnDoesNotForceClose()
    {
        applyTovraTheme(*qApp); // the screenshot shows the answers as the program draws them
        ActionScene scene;
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        // The mark sits on the page's button as well as on the dialog's answer, so the action
        // looks destructive before it is pressed.
        QVERIFY(pageButton(scene.page, "forceCloseButton")->property("destructive").toBool());
        pageButton(scene.page, "forceCloseButton")->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        // Taken while the dialog is still open, since the next call answers it with cancel.
        saveScreenshotWithDialog(scene.navigator, *dialog, QStringLiteral("job_detail_force_close_confirm.png"));
        returnCancelsDestructiveConfirmation(dialog, appText("dialog_cancel"));
        // A failed check inside a helper only leaves the helper. Without this test the function
        // would run on after the failure.
        if (QTest::currentTestFailed()) {
            return;
        }
        QTest::qWait(100); // nothing is sent
        QVERIFY(scene.server.requestsTo(kForceClosePath).isEmpty());
        QVERIFY(pageButton(scene.page, "forceCloseButton")->isEnabled());
    }

    void undoShowsItsMessageAndNoBarcode()
    {
        ActionScene scene;
        // Takes the place of the reply set by ActionScene, so the page opens on an order closed by
        // force and shows the undo button.
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(actionsOrder("FORCE_CLOSED")));
        scene.server.on("POST", kForceClosePath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        pageButton(scene.page, "undoForceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        // The undo answers with a message where the close shows a barcode, and the reload does not
        // wait for a dialog to be closed.
        QTRY_COMPARE(scene.snack(), appText("undo_force_close_success"));
        QTRY_COMPARE(scene.reloads(), 1);
        QCOMPARE(
            scene.server.requestsTo(kForceClosePath).first().body,
            QByteArray(R"({"action":"undo_force_close_job","control_no":"C1","operation_scope":"admin_recovery"})"));
        QVERIFY(scene.page->findChildren<QDialog*>(QStringLiteral("closeBarcodeDialog")).isEmpty());
    }

    // An undo refused while another order's work holds a machine the closed order's work held
    // names the machine and that order.
    void aRefusedUndoNamesTheMachineAndTheOrderThatHoldIt()
    {
        ActionScene scene;
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(actionsOrder("FORCE_CLOSED")));
        // The reply gives both a code and a name for the machine. The message must use the name,
        // so MILL_12 does not appear in the expected text.
        scene.server.on(
            "POST", kForceClosePath,
            FakeServer::Response::json(
                R"({"success":false,"message_key":"undo_force_close_machine_held","machine_code":"MILL_12",)"
                R"("machine_name":"十二號銑床","holder_control_no":"JC20261105-014"})"));
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        pageButton(scene.page, "undoForceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        QTRY_COMPARE(scene.snack(),
                     QStringLiteral(u"十二號銑床 目前有製令 JC20261105-014 的作業進行中，無法取消強制結案"));
    }

    // An undo whose answer is lost: the order read after it tells. Read open again, the undo is
    // said done, as when answered; still closed by force, or unread, the connection failure stays.
    void aLostUndoSaysWhatTheReadFound_data()
    {
        QTest::addColumn<QString>("read"); // "undone", "still closed" or "failed"
        QTest::addColumn<QString>("shown");
        QTest::newRow("undone") << "undone" << QStringLiteral(u"已取消強制結案");
        QTest::newRow("still closed") << "still closed" << QStringLiteral(u"系統連線失敗");
        QTest::newRow("read failed") << "failed" << QStringLiteral(u"系統連線失敗");
    }
    void aLostUndoSaysWhatTheReadFound()
    {
        QFETCH(QString, read);
        QFETCH(QString, shown);
        ActionScene scene;
        // Shared by both handlers: it turns true when the undo reaches the server, and from then
        // on the reads answer according to the row. They hold it by value, so it lives as long as
        // either of them.
        auto sent = std::make_shared<bool>(false);
        // The first load comes before the undo and therefore always gets the closed order.
        // Afterwards "still closed" keeps giving that one, "failed" breaks the connection, and
        // "undone" gives an order that runs again.
        scene.server.on("GET", kJobDetailApiPath, [sent, read](const FakeServer::Request&) {
            if (!*sent || read == QLatin1String("still closed")) {
                return FakeServer::Response::json(actionsOrder("FORCE_CLOSED"));
            }
            if (read == QLatin1String("failed")) {
                FakeServer::Response unread;
                unread.drop = true;
                return unread;
            }
            return FakeServer::Response::json(actionsOrder("車削"));
        });
        scene.server.on("POST", kForceClosePath, [sent](const FakeServer::Request&) {
            *sent = true;
            // The undo counts as received before its answer is dropped, so the page cannot tell
            // from the POST alone whether it took effect.
            FakeServer::Response lost;
            lost.drop = true;
            return lost;
        });
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        // Clears what the load may have said, because the whole list of messages is compared
        // below.
        scene.snacks.clear();
        pageButton(scene.page, "undoForceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        // Qt sends a read again by itself when its connection breaks before the answer: the server
        // may count a failed read more than once.
        QTRY_VERIFY(scene.reloads() >= 1);
        JobDetailPageProbe probe(scene.page);
        // The page's own state marks the end of the read; the number of requests cannot, since a
        // dropped read may be sent twice.
        QTRY_VERIFY(!probe.loadInFlight());
        if (read != QLatin1String("failed")) {
            QCOMPARE(scene.reloads(), 1);
        }
        // The connection failure first; the read's word, when it found the undo done, over it.
        QStringList said{QStringLiteral(u"系統連線失敗")};
        // The row "undone" expects two messages, the failure and then the success; the other two
        // rows expect the failure alone.
        if (shown != said.first()) {
            said << shown;
        }
        QCOMPARE(scene.snacks.all(), said);
        // Only a read that finds the order open again marks it as changed; a failed read proves
        // nothing.
        QCOMPARE(probe.changed(), read == QLatin1String("undone"));
        // However the read ends, the undo itself is not sent a second time.
        QCOMPARE(scene.server.requestsTo(kForceClosePath).size(), 1);
    }

    // The button stays off while the request runs, so a second close is never sent.
    void closeButtonIsOffWhileItsRequestRuns()
    {
        ActionScene scene;
        FakeServer::Response slow = FakeServer::Response::json(R"({"success":false})");
        // A held reply waits at the server until releaseHeld, which keeps the request running for
        // as long as the checks need.
        slow.held = true;
        scene.server.on("POST", kForceClosePath, slow);
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        QPushButton* button = pageButton(scene.page, "forceCloseButton");
        button->click();
        QVERIFY(confirm(scene.page));
        // One held reply means that the request has reached the server, so the busy state checked
        // next cannot end by itself.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(JobDetailPageProbe(scene.page).writeBusy());
        QVERIFY(!button->isEnabled());
        // Qt ignores click() on a disabled button, so this press must leave no trace in the count
        // at the end.
        button->click();
        scene.server.releaseHeld();
        QTRY_VERIFY(!JobDetailPageProbe(scene.page).writeBusy());
        // The same button comes back after the refusal, without a reload having rebuilt it.
        QVERIFY(button->isEnabled());
        QTest::qWait(100); // no second close follows
        QCOMPARE(scene.server.requestsTo(kForceClosePath).size(), 1);
    }

    void tempCloseShowsTheBarcodeThenReloads()
    {
        ActionScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(QStringLiteral("C1"), {QStringLiteral("temp_close_process")});
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = openCard(scene.page, 0);
        card->tempCloseButton()->click();
        QVERIFY(confirm(scene.page));
        QDialog* barcode = visibleDialog(scene.page, "closeBarcodeDialog");
        QVERIFY(barcode);
        QCOMPARE(scene.server.requestsTo(kBatchPath).first().body,
                 QByteArray(R"({"action":"temp_close_process","process_id":56,"operation_scope":"admin_recovery"})"));
        // The page already remembers the card that was open, before the reload that will build the
        // cards again.
        QCOMPARE(JobDetailPageProbe(scene.page).expandedProcessId(), std::optional<long long>(56));
        // As with the forced close, the order is not read while the barcode is up; closing the
        // dialog starts the read.
        QCOMPARE(scene.reloads(), 0);
        barcode->reject();
        QTRY_COMPARE(scene.reloads(), 1);
    }

    void tempCloseFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // Here a key without a message is not turned into its text: job_not_found gives the
        // general failure, while the forced close shows the text for the same key.
        QTest::newRow("only a key") << QByteArray(R"({"success":false,"message_key":"job_not_found"})")
                                    << QStringLiteral(u"暫時結案失敗");
        QTest::newRow("message") << QByteArray(R"({"success":false,"message":"有進行中的批次"})")
                                 << QStringLiteral("有進行中的批次");
        QTest::newRow("not JSON") << QByteArray("oops") << QStringLiteral(u"系統連線失敗");
    }
    void tempCloseFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ActionScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(body));
        scene.open(QStringLiteral("C1"), {QStringLiteral("temp_close_process")});
        QVERIFY(scene.waitLoaded());
        openCard(scene.page, 0)->tempCloseButton()->click();
        QVERIFY(confirm(scene.page));
        QTRY_COMPARE(scene.snack(), shown);
        // Only the row that is not JSON leaves the outcome open, so only that one reads the order
        // again.
        QTRY_COMPARE(scene.reloads(), shown == appText("system_connection_failed") ? 1 : 0);
    }

    void blankNumberShowsNoBarcodeAndStillReloads()
    {
        ActionScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true})"));
        // The page is opened with blanks while the loaded order carries C1. No barcode follows, so
        // the decision rests on the number the page was given and not on the one it loaded.
        scene.open(QStringLiteral("   "), {QStringLiteral("temp_close_process")});
        QVERIFY(scene.waitLoaded());
        openCard(scene.page, 0)->tempCloseButton()->click();
        QVERIFY(confirm(scene.page));
        // There is no barcode dialog to wait for, so the reload follows the close directly.
        QTRY_COMPARE(scene.reloads(), 1);
        QVERIFY(scene.page->findChildren<QDialog*>(QStringLiteral("closeBarcodeDialog")).isEmpty());
    }

    void materialInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qlonglong>("sent"); // 0: material_qty_invalid, nothing sent
        QTest::newRow("spaces") << " 12 " << 12LL;
        // The number is sent, not the typed text: 0012 goes out as 12.
        QTest::newRow("leading zeros") << "0012" << 12LL;
        // The 0 in the second column only marks a refusal; no quantity of 0 is ever expected in a
        // request.
        QTest::newRow("zero") << "0" << 0LL;
        QTest::newRow("negative") << "-3" << 0LL;
        QTest::newRow("decimal") << "1.5" << 0LL;
        QTest::newRow("empty") << "" << 0LL;
        // Twenty digits go beyond the largest 64-bit integer, 9223372036854775807. The input must
        // be refused and not wrapped into some other quantity.
        QTest::newRow("too large") << "99999999999999999999" << 0LL;
    }
    void materialInput()
    {
        QFETCH(QString, typed);
        QFETCH(qlonglong, sent);
        ActionScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":false})"));
        // An office user needs both rights for this step; with start_batch alone it is refused, as
        // a later test shows.
        scene.open(QStringLiteral("C1"), {QStringLiteral("start_batch"), QStringLiteral("complete_batch")});
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = openCard(scene.page, 0);
        // The text is typed key by key, so it passes through the field's own input handling as it
        // would for a user.
        QTest::keyClicks(card->materialField(), typed);
        card->materialButton()->click();
        if (sent == 0) {
            // The quantity is checked before the question is asked: a bad one brings the message
            // and no confirmation dialog.
            QTRY_COMPARE(scene.snack(), appText("material_qty_invalid"));
            QVERIFY(scene.page->findChildren<QDialog*>(QStringLiteral("confirmDialog")).isEmpty());
            return;
        }
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.server.requestsTo(kBatchPath).size(), 1);
        const QString body = QString::fromUtf8(scene.server.requestsTo(kBatchPath).first().body);
        // The request id changes from run to run, so the body is matched by a pattern. For a
        // quantity of 12 it starts with 56_12_, the process id and the quantity, and ends in
        // exactly 16 digits. The one arg() call fills both places marked %1.
        const QRegularExpression shape(
            QStringLiteral(R"(^\{"action":"complete_material_qty","process_id":56,"qty":%1,)"
                           R"("request_id":"56_%1_\d{16}","operation_scope":"erp_material"\}$)")
                .arg(sent));
        QVERIFY2(shape.match(body).hasMatch(), qPrintable(body));
        // Refused: the message falls back, the controls come back.
        QTRY_COMPARE(scene.snack(), appText("material_qty_failed"));
        // The card is looked up again, so the check holds even if the page has built its cards
        // anew.
        QTRY_VERIFY(shownCards(scene.page).first()->materialButton()->isEnabled());
    }

    void materialButtonIsOffWhileItsRequestRuns()
    {
        ActionScene scene;
        FakeServer::Response slow = FakeServer::Response::json(R"({"success":false,"message":"額度不足"})");
        slow.held = true;
        scene.server.on("POST", kBatchPath, slow);
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = openCard(scene.page, 0);
        QTest::keyClicks(card->materialField(), QStringLiteral("5"));
        card->materialButton()->click();
        QVERIFY(confirm(scene.page));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // The button says that it is working while the reply is held, and both it and the field
        // are off, so neither the quantity nor the press can be repeated.
        QTRY_COMPARE(card->materialButton()->text(), appText("material_qty_processing"));
        QVERIFY(!card->materialButton()->isEnabled());
        QVERIFY(!card->materialField()->isEnabled());
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), QStringLiteral("額度不足"));
        // After the refusal the old caption returns on the same card, and the server's message has
        // been shown as it came.
        QCOMPARE(card->materialButton()->text(), appText("confirm_material_qty_and_complete"));
        QCOMPARE(scene.server.requestsTo(kBatchPath).size(), 1);
    }

    void materialNeedsTheProcessAndBothRights_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QByteArray>("process");
        QTest::addColumn<QString>("shown");
        const QByteArray material = R"({"id":56,"process_code":"材料","process_name":"材料"})";
        // The process fits but complete_batch is missing. The message is the same as for a process
        // of the wrong kind.
        QTest::newRow("one right missing")
            << QStringList{"start_batch"} << material
            << QStringLiteral("僅能操作目前輪到的材料、放電、攻牙、倒角、鑽孔、尋牙或去毛邊製程");
        QTest::newRow("not material") << QStringList{"start_batch", "complete_batch"}
                                      << QByteArray(R"({"id":57,"process_code":"A01"})")
                                      << QStringLiteral(
                                             "僅能操作目前輪到的材料、放電、攻牙、倒角、鑽孔、尋牙或去毛邊製程");
        // A process without an id is dropped silently: the empty text stands for no message at
        // all, though both rights are there.
        QTest::newRow("without id") << QStringList{"start_batch", "complete_batch"}
                                    << QByteArray(R"({"process_code":"材料","process_name":"材料"})") << QString();
    }
    void materialNeedsTheProcessAndBothRights()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QByteArray, process);
        QFETCH(QString, shown);
        ActionScene scene;
        scene.open(QStringLiteral("C1"), permissions);
        QVERIFY(scene.waitLoaded());
        JobDetailPageProbe probe(scene.page);
        // A quantity waits under each id that the rows use, and under 0 in case a process without
        // an id is read that way. What stops the step is then the process or the rights, not an
        // empty quantity.
        probe.typeMaterial(0, QStringLiteral("5"));
        probe.typeMaterial(56, QStringLiteral("5"));
        probe.typeMaterial(57, QStringLiteral("5"));
        // The step is called directly, without a button, so its own checks of process and rights
        // have to hold even where the page would not offer it.
        awaitTask(probe.completeMaterialQty(Json::parse(process.toStdString())));
        QTest::qWait(50); // no dialog and no other message follow
        QCOMPARE(scene.snacks.all(), shown.isEmpty() ? QStringList() : QStringList{shown});
        QVERIFY(scene.page->findChildren<QDialog*>(QStringLiteral("confirmDialog")).isEmpty());
    }

    void confirmedMaterialReturnsToTheApplicationHome()
    {
        ActionScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true,"message":"已完成備料"})"));
        // Puts a named ERP home between the first page and the detail page, so the test can tell a
        // return to the very first page from a single step back.
        scene.navigator.pushDetached(new QWidget, QStringLiteral("erp_home"));
        scene.open(QStringLiteral("C1"), {}, QStringLiteral("admin"));
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = openCard(scene.page, 0);
        QTest::keyClicks(card->materialField(), QStringLiteral("120"));
        card->materialButton()->click();
        QVERIFY(confirm(scene.page));
        // The depth falls from three to one: the detail page and the ERP home below it both go.
        QTRY_COMPARE(scene.navigator.depth(), 1);
        // The server's message still appears although the page that sent the request has left the
        // stack.
        QTRY_COMPARE(scene.snack(), QStringLiteral("已完成備料"));
    }

    void batchCorrectionSendsTheDialogsQuantities()
    {
        ActionScene scene;
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_batch")});
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = openCard(scene.page, 1);
        shown<QPushButton>(card, QStringLiteral("editBatchButton")).first()->click();
        // The cast relies on the object name alone and keeps a null as null, so the check after it
        // covers a dialog that did not open.
        auto* dialog = static_cast<EditBatchDialog*>(visibleDialog(scene.page, "editBatchDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->qtyField()->text(), QStringLiteral("30"));
        QCOMPARE(dialog->ngField()->text(), QStringLiteral("2"));
        // The quantities are confirmed as they stand: a correction that changes nothing is still
        // sent, with the fields' texts turned into JSON numbers.
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.server.requestsTo(kBatchPath).size(), 1);
        QCOMPARE(scene.server.requestsTo(kBatchPath).first().body,
                 QByteArray(
                     R"({"action":"edit_batch","batch_id":9,"qty":30,"ng_qty":2,"operation_scope":"admin_recovery"})"));
        QTRY_COMPARE(scene.snack(), appText("edit_completed"));
        QTRY_COMPARE(scene.reloads(), 1);
        // The process of the corrected batch stays the open one over the reload, so the user comes
        // back to the same card.
        QCOMPARE(JobDetailPageProbe(scene.page).expandedProcessId(), std::optional<long long>(57));
    }

    void batchCorrectionChecksBeforeSending_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("ng");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NG empty") << "10"
                                  << ""
                                  << "ng_must_not_negative";
        QTest::newRow("NG above") << "10"
                                  << "11"
                                  << "ng_exceeds_processed";
        QTest::newRow("quantity 0") << "0"
                                    << "0"
                                    << "processing_qty_must_positive";
    }
    void batchCorrectionChecksBeforeSending()
    {
        QFETCH(QString, qty);
        QFETCH(QString, ng);
        // This local hides the helper of the same name, which is why the call below is written
        // ::shown.
        QFETCH(QString, shown);
        ActionScene scene;
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_batch")});
        QVERIFY(scene.waitLoaded());
        JobDetailProcessCard* card = openCard(scene.page, 1);
        ::shown<QPushButton>(card, QStringLiteral("editBatchButton")).first()->click();
        auto* dialog = static_cast<EditBatchDialog*>(visibleDialog(scene.page, "editBatchDialog"));
        QVERIFY(dialog);
        dialog->qtyField()->setText(qty);
        dialog->ngField()->setText(ng);
        // Accepting the dialog does not mean that the input is good: the page shows the refusal as
        // a message and sends nothing.
        dialog->accept();
        QTRY_COMPARE(scene.snack(), appText(shown));
        QVERIFY(scene.server.requestsTo(kBatchPath).isEmpty());
    }

    void batchCorrectionRefusalShowsTheMessage()
    {
        ActionScene scene;
        // As with the temporary close, a key without a message is not looked up: the general
        // failure text for corrections appears.
        scene.server.on("POST", kBatchPath,
                        FakeServer::Response::json(R"({"success":false,"message_key":"job_not_found"})"));
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_batch")});
        QVERIFY(scene.waitLoaded());
        ::shown<QPushButton>(openCard(scene.page, 1), QStringLiteral("editBatchButton")).first()->click();
        QDialog* dialog = visibleDialog(scene.page, "editBatchDialog");
        QVERIFY(dialog);
        dialog->accept();
        QTRY_COMPARE(scene.snack(), appText("edit_failed"));
        QCOMPARE(scene.reloads(), 0);
    }

    void contentChangeSendsTheCodesAndTheJobIdAsText()
    {
        ActionScene scene;
        scene.server.on("POST", kStructurePath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_job_structure")});
        QVERIFY(scene.waitLoaded());
        pageButton(scene.page, "editJobContentButton")->click();
        auto* dialog = static_cast<JobStructureDialog*>(visibleDialog(scene.page, "jobStructureDialog"));
        QVERIFY(dialog);
        // The field holds the process code A01 and not the name 車床 from the order. That is why the
        // body below carries A01 as process_name.
        QCOMPARE(dialog->drafts()[1].nameInput->text(), QStringLiteral("A01"));
        dialog->findChild<QPushButton*>(QStringLiteral("saveJobContentButton"))->click();
        QTRY_COMPARE(scene.server.requestsTo(kStructurePath).size(), 1);
        // The order gives its id as the text "42" and it goes back as text, while the process ids
        // stay numbers. The order names no vendors, so default_vendor is sent empty.
        QCOMPARE(scene.server.requestsTo(kStructurePath).first().body,
                 QByteArray(R"({"job_id":"42","quantity":100,"processes":[)"
                            R"({"id":56,"process_name":"材料","default_vendor":""},)"
                            R"({"id":57,"process_name":"A01","default_vendor":""}]})"));
        QTRY_COMPARE(scene.snack(), QStringLiteral("製令內容已更新"));
        QTRY_COMPARE(scene.reloads(), 1);
        QVERIFY(JobDetailPageProbe(scene.page).changed());
    }

    void contentChangeTimesOutAfterTenSeconds()
    {
        ActionScene scene;
        // Shortens the time limit for this route only, so that the test need not wait the full ten
        // seconds. It has to be in place before the request is sent, and as a local it ends with
        // the test.
        ScopedTimeLimitCut divisor("POST", kStructurePath, ScopedTimeLimitCut::scaledDivisor());
        ScopedTimeLimitCut::silence(scene.server, "POST", kStructurePath);
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_job_structure")});
        QVERIFY(scene.waitLoaded());
        QPushButton* button = pageButton(scene.page, "editJobContentButton");
        button->click();
        QDialog* dialog = visibleDialog(scene.page, "jobStructureDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("saveJobContentButton"))->click();
        // The dialog has gone and the change is on its way; the presses that follow fall into this
        // time.
        QTRY_VERIFY(JobDetailPageProbe(scene.page).writeBusy());
        // A second press while the change is sent opens nothing and sends nothing.
        QVERIFY(!button->isEnabled());
        button->click();
        QTest::qWait(50); // no dialog opens
        QVERIFY(scene.page->findChildren<QDialog*>(QStringLiteral("jobStructureDialog")).isEmpty());
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"系統連線失敗"));
        // A change that ran out of time is not sent again by the page.
        QTRY_COMPARE(scene.server.requestsTo(kStructurePath).size(), 1);
        // The timeout ends the write, so the button can be used again.
        QVERIFY(button->isEnabled());
    }

    void aContentChangeThatFailsReadsTheOrderAgainUnlessRefused_data()
    {
        QTest::addColumn<bool>("lost"); // the reply is lost after the change went out; else refused
        QTest::newRow("reset after the change") << true;
        QTest::newRow("refused") << false;
    }
    void aContentChangeThatFailsReadsTheOrderAgainUnlessRefused()
    {
        QFETCH(bool, lost);
        ActionScene scene;
        FakeServer::Response answer = FakeServer::Response::json(R"({"success":false,"message":"製程已有紀錄"})", 200);
        // In the lost row the connection breaks and the JSON never arrives; in the other the same
        // answer comes as a plain refusal.
        answer.drop = lost;
        scene.server.on("POST", kStructurePath, answer);
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_job_structure")});
        QVERIFY(scene.waitLoaded());
        // The server took the change: the order now reads 120.
        QByteArray changed = actionsOrder();
        // The text searched for must match actionsOrder exactly. If it is not found, replace()
        // changes nothing and the second read would give 100 again.
        changed.replace(R"("quantity":100)", R"("quantity":120)");
        // Set only after the first load, so the page holds 100 and can learn of 120 only by
        // reading again.
        scene.server.on("GET", kJobDetailApiPath, FakeServer::Response::json(changed));
        pageButton(scene.page, "editJobContentButton")->click();
        QDialog* dialog = visibleDialog(scene.page, "jobStructureDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("saveJobContentButton"))->click();
        QTRY_VERIFY(!scene.snack().isEmpty());
        QCOMPARE(scene.server.requestsTo(kStructurePath).size(), 1);
        if (lost) {
            QCOMPARE(scene.snacks.last(), appText("system_connection_failed"));
            QTRY_COMPARE(scene.reloads(), 1);
            QTRY_COMPARE(jsonText(*JobDetailPageProbe(scene.page).data().job, "quantity"), QStringLiteral("120"));
        } else {
            QCOMPARE(scene.snacks.last(), QStringLiteral("製程已有紀錄"));
            QTest::qWait(50); // no read follows a refusal
            // A read sent after the refusal would be on its way by now: let it land first.
            ServerScene::settleRequests();
            QCOMPARE(scene.reloads(), 0);
            // The server would answer 120 by now, so the 100 still on the page confirms that no
            // read took place.
            QCOMPARE(jsonText(*JobDetailPageProbe(scene.page).data().job, "quantity"), QStringLiteral("100"));
        }
        // Whichever way it failed, the write is over and the page no longer counts as busy.
        QVERIFY(!JobDetailPageProbe(scene.page).writeBusy());
    }

    // A refresh runs when a write ends; its reply, held back, was read before the write. The read
    // after the write follows it, so the page ends showing the server's figures, not the refresh's,
    // and, when the write's answer was lost, saying what that read found.
    void aWriteDuringARefreshEndsWithTheServersFigures_data()
    {
        QTest::addColumn<bool>("lost"); // the write's answer is lost after the server applied it
        QTest::newRow("done") << false;
        QTest::newRow("answer lost") << true;
    }
    void aWriteDuringARefreshEndsWithTheServersFigures()
    {
        QFETCH(bool, lost);
        ActionScene scene;
        // The reads are built from this flag at the moment they arrive: the order is closed by
        // force until the undo comes in and open afterwards.
        auto undone = std::make_shared<bool>(false);
        auto reads = std::make_shared<int>(0);
        scene.server.on("GET", kJobDetailApiPath, [undone, reads](const FakeServer::Request&) {
            FakeServer::Response order = FakeServer::Response::json(actionsOrder(*undone ? "車削" : "FORCE_CLOSED"));
            // Only the second read, the refresh, is held. The first load and the read after the
            // write, numbers one and three, are answered at once.
            order.held = ++*reads == 2;
            return order;
        });
        scene.server.on("POST", kForceClosePath, [undone, lost](const FakeServer::Request&) {
            *undone = true;
            FakeServer::Response answer = FakeServer::Response::json(R"({"success":true})");
            answer.drop = lost;
            return answer;
        });
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        JobDetailPageProbe probe(scene.page);
        QVERIFY(probe.data().isJobForceClosed());
        probe.refresh();
        // The refresh has to reach the server before the undo is pressed. Only then does its held
        // reply show the order as it was before the write.
        QTRY_COMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 2);
        pageButton(scene.page, "undoForceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        QTRY_COMPARE(scene.server.requestsTo(kForceClosePath).size(), 1);
        // The refresh's reply comes once the write has ended.
        QTRY_VERIFY(!probe.writeBusy());
        // The write has ended while the old read still hangs, which is the situation this test is
        // about.
        QVERIFY(probe.loadInFlight());
        QCOMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        // The third read comes only after the held reply is let go, and it must also be finished
        // before the page is judged. Had the refresh's reply won, the order would still read as
        // closed by force.
        QTRY_VERIFY_WITH_TIMEOUT(scene.server.requestsTo(kJobDetailApiPath).size() == 3 && !probe.loadInFlight(), 5000);
        QVERIFY(!probe.data().isJobForceClosed());
        QVERIFY(pageButton(scene.page, "forceCloseButton"));
        // The undo button has to be gone as well: the buttons follow the figures of the last read.
        QVERIFY(!pageButton(scene.page, "undoForceCloseButton"));
        // Found undone, a lost answer ends as the undo does: the last word matches the server.
        QTRY_COMPARE(scene.snacks.last(), appText("undo_force_close_success"));
    }

    // The view stays where it was over the read after a write, though the read's order moves
    // every card (a process added in front): they are built again over several turns, and the
    // column, short meanwhile, must not pull the view towards its end.
    void theReadAfterAWriteKeepsTheScrollPosition()
    {
        ActionScene scene;
        // Thirty processes make the column much taller than the view; with the one added below, 31
        // cards are expected after the write.
        devserver::Json order = devserver::largeJobOrder("C1", 30, 200);
        order["success"] = true;
        devserver::Json after = order;
        // A copy of the first process goes to the front under an id of its own. Its batches are
        // emptied, since otherwise the same batches would appear under two processes.
        devserver::Json added = after["processes"][0];
        added["id"] = 999;
        added["batches"] = devserver::Json::array();
        after["processes"].insert(after["processes"].begin(), added);
        auto written = std::make_shared<bool>(false);
        const QByteArray before = QByteArray::fromStdString(order.dump());
        const QByteArray changed = QByteArray::fromStdString(after.dump());
        scene.server.on("GET", kJobDetailApiPath, [written, before, changed](const FakeServer::Request&) {
            return FakeServer::Response::json(*written ? changed : before);
        });
        scene.server.on("POST", kBatchPath, [written](const FakeServer::Request&) {
            *written = true;
            // The correction is taken as written but its answer is lost, so the page has to read
            // the order again and gets the longer one.
            FakeServer::Response lost;
            lost.drop = true;
            return lost;
        });
        scene.open(QStringLiteral("C1"), {QStringLiteral("edit_batch")});
        QVERIFY(scene.waitLoaded());
        // A card well down the list: the view must sit far enough from the top for a jump to show.
        JobDetailProcessCard* card = shownCards(scene.page).at(12);
        card->toggle();
        QCoreApplication::processEvents();
        // The button exists only if this process has a batch to correct; first() on an empty list
        // would break the test further down.
        QVERIFY(!shown<QPushButton>(card, QStringLiteral("editBatchButton")).isEmpty());
        auto* scroll = scene.page->findChild<QScrollArea*>(QStringLiteral("jobDetailScroll"));
        // The top of the card measured within the scrolled content is also the scroll value that
        // brings it to the top of the view.
        const int position = card->mapTo(scroll->widget(), QPoint()).y();
        QVERIFY(position > 2 * scroll->viewport()->height());
        scroll->verticalScrollBar()->setValue(position);
        // A scroll bar cuts a value down to its maximum. The check makes sure that the view really
        // reached the card.
        QCOMPARE(scroll->verticalScrollBar()->value(), position);

        shown<QPushButton>(card, QStringLiteral("editBatchButton")).first()->click();
        QDialog* dialog = visibleDialog(scene.page, "editBatchDialog");
        QVERIFY(dialog);
        // Read before the dialog is confirmed, because the last message is built from these texts.
        // Nothing is altered in the fields, so the order read afterwards holds the same quantities
        // and the correction counts as done.
        const QString qty = dialog->findChild<QLineEdit*>(QStringLiteral("editBatchQtyField"))->text();
        const QString ng = dialog->findChild<QLineEdit*>(QStringLiteral("editBatchNgField"))->text();
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.reloads(), 1);
        QVERIFY(scene.waitLoaded());
        // The cards arrive over several turns of the event loop; the position is worth comparing
        // only once all 31 are there.
        QTRY_COMPARE(shownCards(scene.page).size(), 31);
        QCoreApplication::processEvents();
        // The scroll value stays the same in pixels, although the added process has pushed the
        // edited card further down.
        QCOMPARE(scroll->verticalScrollBar()->value(), position);
        // The connection's failure, then what the read found: the batch holds the correction.
        QVERIFY(scene.snacks.all().contains(appText("system_connection_failed")));
        QCOMPARE(scene.snacks.last(),
                 ngEntrySettledText(true,
                                    appText("edit_batch") + QLatin1Char(' ') + qty + QStringLiteral(" PCS, NG ") + ng
                                        + QStringLiteral(" PCS")));
    }

    // A close or a correction left running: the page goes at once, the late reply finds it gone.
    void leavingDuringAWriteChangesNothing()
    {
        ActionScene scene;
        FakeServer::Response slow = FakeServer::Response::json(R"({"success":true})");
        slow.held = true;
        scene.server.on("POST", kForceClosePath, slow);
        scene.open(QStringLiteral("C1"), {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        pageButton(scene.page, "forceCloseButton")->click();
        QVERIFY(confirm(scene.page));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.navigator.pop(false);
        // The page must really be destroyed before the reply is released, or the late answer would
        // still find it.
        QTRY_VERIFY(!scene.page);
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        // Only the first page is left: a barcode or a reload after the late success would mean
        // that the reply had still been acted on.
        QCOMPARE(scene.navigator.depth(), 1);
        // The single read is the first load.
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 1);
    }

    // Every action against the stand-in, drawn for a person to look at.
    void seededActionsScreenshots()
    {
        StandInScene scene(QSize(1280, 720));
        QVERIFY(scene.port > 0);
        {
            // The server's state is changed under its mutex, and the inner block gives the lock
            // back before the page sends its first request.
            std::lock_guard lock(scene.standIn.state().mutex);
            // The session is named like the value in the page's cookie, so the page's requests
            // belong to a session the server knows.
            scene.standIn.state().sessions["demo"] = "A001";
        }
        auto* page =
            new JobDetailPage(QStringLiteral("JC20261015-007"),
                              Session{.role = QStringLiteral("admin"), .cookie = QStringLiteral("PHPSESSID=demo")});
        scene.navigator.pushDetached(page);
        QVERIFY(QTest::qWaitFor([&] { return !JobDetailPageProbe(page).loading(); }, 5000));
        QCoreApplication::processEvents();
        // The third card; the wait further down looks at the process with the same index.
        JobDetailProcessCard* grinding = openCard(page, 2);
        QVERIFY(grinding->tempCloseButton());
        grinding->tempCloseButton()->click();
        QVERIFY(confirm(page));
        QDialog* barcode = visibleDialog(page, "closeBarcodeDialog");
        QVERIFY(barcode);
        QCoreApplication::processEvents();
        saveScreenshot(*barcode, QStringLiteral("job_detail_temp_close_barcode.png"));
        barcode->reject();
        // The new status can only come from reading the order again, so this waits for the close
        // and the reload after it together.
        QVERIFY(QTest::qWaitFor(
            [&] { return jsonText(*JobDetailPageProbe(page).data().processes.at(2), "status_code") == "暫時結案"; },
            5000));
        // The read after the close builds its cards over several turns.
        QTRY_VERIFY(!JobDetailPageProbe(page).loadInFlight() && !JobDetailPageProbe(page).cardsPending());
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator, QStringLiteral("job_detail_after_temp_close.png"));
    }
};

TOVRA_TEST(JobDetailActionsTest)
#include "job_detail_actions_test.moc"

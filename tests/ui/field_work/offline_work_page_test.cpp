/*
 * Drives the off-line work page with Qt Test against a fake HTTP server. A test registers its
 * canned replies, opens the page for one work scope, waits for the order to be read, acts on the
 * visible widgets, and then compares the texts shown, the requests the server recorded and the
 * navigator's depth. Replies have to be registered before the page is opened, because opening it
 * sends the first read. A depth of 2 means the page is still open, and 1 means it has gone back to
 * the home screen. Each test builds its own scene, so tests share only the constant paths and step
 * fragments. A function ending in _data supplies the rows for the test of the same name.
 */
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/destructive_confirmation.h"
#include "support_ui/screenshot.h"
#include "ui/exception/ng_count_dialog.h"
#include "ui/field_work/offline_work_scene.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QDialog>
#include <QRegularExpression>
#include <QTest>

namespace {

// The order is read by GET from the first path. Starting a batch, completing material, finishing
// and the temporary close all post to the second and differ only by the "action" field. The force
// close has a path of its own, so a test can count it separately.
const QString kDetailPath = QStringLiteral("/api/job_detail_api.php");
const QString kBatchPath = QStringLiteral("/process_batch.php");
const QString kForceClosePath = QStringLiteral("/api/force_close_job_api.php");

// One order: a step in the given state after a closed one.
QByteArray orderWith(const QByteArray& step)
{
    // The step is pasted as raw JSON after the comma that follows step 14, so it must hold at
    // least one object. Several steps are passed by joining them with ",". Step 14 is already
    // completed and gets no tile, so tests count tiles from the pasted steps only.
    return R"({"success":true,"job":{"control_no":"J1","drawing_no":"D-9","quantity":50},"processes":[
        {"id":14,"process_order":1,"process_code":"A01","status_code":"已完成"},)"
        + step + "]}";
}

// A step area 2 can work on: with no status and 5 pieces available it offers a start, and the
// quantity field is filled with 5. The 3 processed pieces appear only in the tile's subtitle.
const QByteArray kOfflineStep =
    R"({"id":15,"process_order":2,"process_code":"A40","process_name":"放電","available_now":5,"processed_qty":3})";
// The process code alone makes this a material step. It is completed by quantity in one request
// instead of starting a batch, and both scopes may do it.
const QByteArray kMaterialStep =
    R"({"id":15,"process_order":2,"process_code":"材料","process_name":"材料","available_now":5})";
// Nothing is available, but a batch is running, so the page offers the finish and not the start.
// The planned 5 pieces are also the upper limit for the NG count, and the textual id "b7" must
// come back unchanged in the finish request.
const QByteArray kRunningStep = R"({"id":15,"process_order":2,"process_code":"A40","available_now":0,
    "batches":[{"id":"b7","status_code":"進行中","planned_qty":5,"started_by":"王","started_at":"2026-12-14 09:00"}]})";
// A step of the other scope: it can be worked in area 1, while area 2 shows its tile disabled.
const QByteArray kOutsourcedStep =
    R"({"id":16,"process_order":3,"process_code":"C20","process_name":"委外研磨","available_now":8})";

// Reports failure by its return value because a QVERIFY in a helper would leave only the helper,
// not the test; callers wrap the call in QVERIFY. It looks for the dialog right after the click
// that opens it, so the page has to open its dialogs without blocking in a nested event loop.
bool clickIn(QWidget* page, const char* dialogName, const char* buttonName)
{
    QDialog* dialog = visibleDialog(page, dialogName);
    if (!dialog) {
        return false;
    }
    dialog->findChild<QPushButton*>(QLatin1String(buttonName))->click();
    return true;
}

// Answers the NG question and, with NG, types the count and confirms it.
bool answerNg(QWidget* page, const QString& typedCount)
{
    // A null string stands for "no NG". An empty but non-null string would take the other branch
    // and be typed into the count field.
    if (typedCount.isNull()) {
        return clickIn(page, "completeAskNgDialog", "noNgButton");
    }
    if (!clickIn(page, "completeAskNgDialog", "hasNgButton")) {
        return false;
    }
    auto* dialog = qobject_cast<NgCountDialog*>(visibleDialog(page, "ngCountDialog"));
    if (!dialog) {
        return false;
    }
    // The count has to start at "0". This is checked before the text is replaced, since afterwards
    // the starting value can no longer be seen.
    if (dialog->field()->text() != QLatin1String("0")) {
        return false;
    }
    dialog->field()->setText(typedCount);
    dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    return true;
}

// Titles come in the order in which the tiles are found. An empty list means that no tile is
// shown, which is how the error cases check that the order's steps stay hidden.
QStringList tileTitles(QWidget* page)
{
    QStringList out;
    for (OfflineProcessTile* tile : shownIn<OfflineProcessTile>(page)) {
        out << tile->values().title;
    }
    return out;
}

// The row is a position among the visible value labels, so a row added or hidden further up shifts
// every later index used in the tests. A row past the end gives a null string, and the comparison
// then fails instead of reading out of range.
QString infoValue(QWidget* page, int row)
{
    const QList<QLabel*> values = shownIn<QLabel>(page, QStringLiteral("infoValue"));
    return row < values.size() ? values.at(row)->text() : QString();
}

} // namespace

class OfflineWorkPageTest : public QObject {
    Q_OBJECT
private slots:
    void readFailuresShowTheConnectionCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The server's own message is not shown for a failed read: this row expects the same fixed
        // connection text as the others.
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":false,"message":"找不到製令"})");
        // The body is a perfectly good order, so only the status can make this read fail. Starting
        // a batch differs: there a 500 with a success body still counts as done.
        QTest::newRow("500") << 500 << orderWith(kOfflineStep);
        // Valid JSON with success set is not enough; "job" has to be an object, and here it is a
        // string.
        QTest::newRow("job no map") << 200 << QByteArray(R"({"success":true,"job":"J1"})");
        QTest::newRow("HTML") << 200 << QByteArray("<html>");
    }
    void readFailuresShowTheConnectionCard()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(body, status));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        QCOMPARE(OfflineWorkPageProbe(scene.page).errorText(), QStringLiteral(u"系統連線失敗"));
        QCOMPARE(shownIn<QLabel>(scene.page, QStringLiteral("errorText")).first()->text(),
                 QStringLiteral(u"系統連線失敗"));
        if (QByteArray(QTest::currentDataTag()) == "HTML") {
            saveScreenshot(scene.navigator, QStringLiteral("offline_work_connection_failed.png"));
        }
        QVERIFY(tileTitles(scene.page).isEmpty());
        QVERIFY(!shownButton(scene.page, "startButton"));

        // The read names the order and the language in its query. The scene was opened without a
        // session cookie, so the header must be absent altogether and not merely empty.
        const FakeServer::Request request = scene.server.requestsTo(kDetailPath).first();
        QCOMPARE(request.rawQuery, QByteArray("control_no=J1&lang=zh-TW"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Cookie"));
    }

    void everyStepClosed()
    {
        OfflineScene scene;
        // This step carries its state in "status" and not in "status_code"; both fields are
        // understood. A temporarily closed step counts as closed, so together with the completed
        // step 14 nothing is left to work on.
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(R"({"id":15,"status":"暫時結案"})")));
        scene.open(ProcessWorkScope::area1Other, {}, QStringLiteral("admin"), QStringLiteral("SID=1"));
        QVERIFY(scene.waitLoaded());
        // The notice that all is done goes through the same error text as a failed read, so only
        // the wording tells the two apart. Even an admin gets no force close here.
        QCOMPARE(OfflineWorkPageProbe(scene.page).errorText(), QStringLiteral(u"此製令的所有製程均已完成。"));
        QVERIFY(tileTitles(scene.page).isEmpty());
        QVERIFY(!shownButton(scene.page, "forceCloseButton"));
        QCOMPARE(scene.server.requestsTo(kDetailPath).first().header("Cookie"), QByteArray("SID=1"));
    }

    // What the screen shows of a step in each state, and the one action area it offers.
    void theStepsAndTheActionArea()
    {
        OfflineScene scene;
        scene.server.on("GET", kDetailPath,
                        FakeServer::Response::json(orderWith(kOfflineStep + "," + kOutsourcedStep)));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        // Step 14 is left out because it is completed. The step of the other scope stays in the
        // list, disabled, and its subtitle says where it is worked.
        QCOMPARE(tileTitles(scene.page), (QStringList{QStringLiteral(u"放電"), QStringLiteral(u"委外研磨")}));
        const QList<OfflineProcessTile*> tiles = shownIn<OfflineProcessTile>(scene.page);
        QVERIFY(tiles[0]->values().selected && tiles[0]->isEnabled());
        // The first number is processed_qty and the second is available_now. Step 15 has 3 and 5,
        // and the 5 is also what the quantity field starts with.
        QCOMPARE(tiles[0]->values().subtitle, QStringLiteral(u"已加工 3 PCS｜目前可加工 5 PCS"));
        QVERIFY(!tiles[1]->isEnabled());
        QCOMPARE(tiles[1]->values().subtitle, QStringLiteral(u"請由一區／委外製程操作"));
        // Row 0 is the order's number, row 2 its total quantity and row 5 what the selected step
        // has available now.
        QCOMPARE(infoValue(scene.page, 0), QStringLiteral("J1"));
        QCOMPARE(infoValue(scene.page, 2), QStringLiteral("50 PCS"));
        QCOMPARE(infoValue(scene.page, 5), QStringLiteral("5 PCS"));
        QCOMPARE(OfflineWorkPageProbe(scene.page).quantityField()->text(), QStringLiteral("5"));
        QCOMPARE(shownButton(scene.page, "startButton")->text(), QStringLiteral(u"開始作業"));
        QVERIFY(!shownButton(scene.page, "finishButton"));
        QVERIFY(shownIn<QFrame>(scene.page, QStringLiteral("outsideScopeCard")).isEmpty());

        // The other scope's step in area 1: its tile is the one to work there.
        OfflineScene area1;
        area1.server.on("GET", kDetailPath,
                        FakeServer::Response::json(orderWith(kOfflineStep + "," + kOutsourcedStep)));
        area1.open(ProcessWorkScope::area1Other);
        QVERIFY(area1.waitLoaded());
        // The order is the same as above, but the selection passes over step 15, which comes
        // first, and lands on 16, the first one this scope can work on.
        QCOMPARE(OfflineWorkPageProbe(area1.page).selectedProcessId(), 16LL);
        QCOMPARE(shownIn<OfflineProcessTile>(area1.page)[0]->values().subtitle,
                 QStringLiteral(u"請由二區現場製程操作"));
    }

    void nothingToWork_data()
    {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<QString>("card");
        // Five pieces are available, so only the process code, which does not belong to area 2,
        // keeps this step from being worked.
        QTest::newRow("outside the scope")
            << QByteArray(R"({"id":15,"process_code":"A01","available_now":5})") << "outsideScopeCard";
        // The code belongs to area 2, but there is neither available_now nor a batch. An absent
        // count is treated as nothing available, so the step waits.
        QTest::newRow("waiting for the step before")
            << QByteArray(R"({"id":15,"process_code":"A40"})") << "waitingCard";
    }
    void nothingToWork()
    {
        QFETCH(QByteArray, step);
        QFETCH(QString, card);
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(step)));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        // With no workable step the page still selects the open one, so that a card can give the
        // reason. Its tile is disabled and no action button is shown.
        QCOMPARE(OfflineWorkPageProbe(scene.page).selectedProcessId(), 15LL);
        QCOMPARE(shownIn<QFrame>(scene.page, card).size(), 1);
        QVERIFY(!shownButton(scene.page, "startButton"));
        QVERIFY(!shownButton(scene.page, "finishButton"));
        QVERIFY(!shownIn<OfflineProcessTile>(scene.page).first()->isEnabled());
    }

    // The body column is a regular expression, hence the escaped braces. Material requests carry a
    // request_id ending in 16 digits that the test cannot know beforehand, while start_batch
    // requests have none.
    void startSendsTheStepsRequest_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("body");
        QTest::newRow("material in area 1")
            << int(ProcessWorkScope::area1Other) << kMaterialStep << "5"
            << R"(\{"action":"complete_material_qty","process_id":15,"qty":5,"request_id":"area1-material-15-\d{16}","operation_scope":"area1_other"\})";
        // Spaces around the number are dropped, so " 4 " is sent as 4. It also shows that a part
        // of the 5 available pieces may be started.
        QTest::newRow("off-line step in area 2")
            << int(ProcessWorkScope::area2Offline) << kOfflineStep << " 4 "
            << R"(\{"action":"start_batch","process_id":15,"qty":4,"operation_scope":"area2_offline"\})";
        // The id goes back in the type in which it came, here as the text "15". The textual
        // available_now is read as a number and qty is sent as a number.
        QTest::newRow("id as text, all available")
            << int(ProcessWorkScope::area2Offline)
            << QByteArray(R"({"id":"15","process_code":"A50","available_now":"5"})") << "5"
            << R"(\{"action":"start_batch","process_id":"15","qty":5,"operation_scope":"area2_offline"\})";
        // Both the request_id prefix and operation_scope follow the scope the page was opened
        // with, not the step: the same material step gives "area1-material-15-" in the first row
        // and "area2-material-15-" here.
        QTest::newRow("material in area 2")
            << int(ProcessWorkScope::area2Offline) << kMaterialStep << "1"
            << R"(\{"action":"complete_material_qty","process_id":15,"qty":1,"request_id":"area2-material-15-\d{16}","operation_scope":"area2_offline"\})";
    }
    void startSendsTheStepsRequest()
    {
        QFETCH(int, scope);
        QFETCH(QByteArray, step);
        QFETCH(QString, typed);
        QFETCH(QString, body);
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(step)));
        // The status is not looked at.
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true})", 500));
        scene.open(ProcessWorkScope(scope), {}, QStringLiteral("worker"), QStringLiteral("SID=2"));
        QVERIFY(scene.waitLoaded());
        OfflineWorkPageProbe(scene.page).quantityField()->setText(typed);
        QPushButton* start = shownButton(scene.page, "startButton");
        QCOMPARE(start->text(),
                 step == kMaterialStep ? QStringLiteral(u"確認材料數量並完成") : QStringLiteral(u"開始作業"));
        start->click();
        // The button is disabled within the click itself, before any reply can arrive, so a second
        // press cannot send the request again.
        QVERIFY(!start->isEnabled());
        // Back at the system home, without a message.
        QTRY_COMPARE(scene.navigator.depth(), 1);
        // The scene's pointer turns null when the page is destroyed, so this proves that the page
        // is gone and not merely covered.
        QVERIFY(!scene.page);
        QCOMPARE(scene.snacks.all(), QStringList());
        const QList<FakeServer::Request> requests = scene.server.requestsTo(kBatchPath);
        QCOMPARE(requests.size(), 1);
        // The anchored pattern must match the whole body, so an additional or reordered field
        // fails the test. On failure the body that was really sent is printed.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(body))
                     .match(QString::fromUtf8(requests.first().body))
                     .hasMatch(),
                 requests.first().body.constData());
        QCOMPARE(requests.first().header("Cookie"), QByteArray("SID=2"));
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
    }

    void startRefusesAQuantityBeforeSending_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Empty, zero, unreadable and negative input all count as "not above 0" and share one
        // message. The upper limit is the step's available 5, so 6 is the smallest number refused
        // for being too large.
        const QString none = QStringLiteral(u"本批加工數量必須大於 0");
        QTest::newRow("empty") << "" << none;
        QTest::newRow("zero") << "0" << none;
        QTest::newRow("not a number") << "x" << none;
        QTest::newRow("negative") << "-2" << none;
        QTest::newRow("one above") << "6" << QStringLiteral(u"本批最多只能投入 5 PCS");
    }
    void startRefusesAQuantityBeforeSending()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        OfflineScene scene;
        // Low enough that "開始作業" stands at the window's foot, where the message would go.
        scene.navigator.resize(1280, 640);
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kOfflineStep)));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        OfflineWorkPageProbe(scene.page).quantityField()->setText(typed);
        shownButton(scene.page, "startButton")->click();
        QTRY_COMPARE(scene.snack(), shown);
        // The message leaves "開始作業" free to press once the number is mended.
        QPushButton* start = shownButton(scene.page, "startButton");
        // The button's rectangle is moved into window coordinates, because its own geometry is
        // relative to its parent and could not be compared with the message bar's.
        const QRect startOnWindow(start->mapTo(start->window(), QPoint()), start->size());
        // The button must be visible at its full height first. If it were partly scrolled out of
        // view, it could miss the message bar without being free to press.
        QVERIFY(start->visibleRegion().boundingRect().height() == start->height());
        QVERIFY(!start->window()->findChild<SnackBar*>()->geometry().intersects(startOnWindow));
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.server.requestsTo(kBatchPath).isEmpty());
        QCOMPARE(scene.navigator.depth(), 2);
    }

    void failedStarts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The "Exception: " prefix is cut off, and the rest of the server's message is shown as it
        // is.
        QTest::newRow("refused with a message")
            << 200 << QByteArray(R"({"success":false,"message":"Exception: 上一製程尚未完成"})")
            << QStringLiteral(u"上一製程尚未完成");
        QTest::newRow("refused without one")
            << 200 << QByteArray(R"({"success":false})") << QStringLiteral(u"開始作業失敗");
        // A body that is valid JSON but no object is reported as a format error, whereas the HTML
        // page of the next row is reported as a failed connection.
        QTest::newRow("a list") << 200 << QByteArray("[1]") << QStringLiteral(u"伺服器回應格式錯誤");
        QTest::newRow("HTML") << 502 << QByteArray("<html>") << QStringLiteral(u"系統連線失敗");
    }
    void failedStarts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kOfflineStep)));
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(body, status));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        QPushButton* start = shownButton(scene.page, "startButton");
        start->click();
        QTRY_COMPARE(scene.snack(), shown);
        // After a failed start the page stays open with the button enabled and the quantity kept,
        // so the user can try again without typing.
        QVERIFY(start->isEnabled());
        QCOMPARE(scene.navigator.depth(), 2);
        QCOMPARE(OfflineWorkPageProbe(scene.page).quantityField()->text(), QStringLiteral("5"));
    }

    // The reply is held back so that the first request is certainly still running when Enter is
    // pressed. It is a refusal on purpose: a success would close the page, while a refusal leaves
    // a message to wait for before the requests are counted.
    void aStartIsSentOnce()
    {
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kOfflineStep)));
        FakeServer::Response slow = FakeServer::Response::json(R"({"success":false,"message":"忙碌"})");
        slow.held = true;
        scene.server.on("POST", kBatchPath, slow);
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        QPushButton* start = shownButton(scene.page, "startButton");
        start->click();
        QVERIFY(OfflineWorkPageProbe(scene.page).busy());
        // The busy flag is set within the click, but the request reaches the server later. Waiting
        // for it here makes sure that Enter falls between the request and its reply.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // Enter in the field while the first request runs.
        QTest::keyClick(OfflineWorkPageProbe(scene.page).quantityField(), Qt::Key_Return);
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"忙碌"));
        QCOMPARE(scene.server.requestsTo(kBatchPath).size(), 1);
    }

    void finishAsksForNg_data()
    {
        QTest::addColumn<QString>("typed"); // null: no NG
        // An empty value means that the input must be refused and nothing posted. Any other value
        // is compared with the body byte for byte, including the order of the fields.
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("no NG")
            << QString()
            << QByteArray(
                   R"({"action":"complete_batch","batch_id":"b7","ng_qty":0,"operation_scope":"area2_offline"})");
        QTest::newRow("NG 3")
            << QStringLiteral(" 3 ")
            << QByteArray(
                   R"({"action":"complete_batch","batch_id":"b7","ng_qty":3,"operation_scope":"area2_offline"})");
        QTest::newRow("NG 0 confirmed")
            << QStringLiteral("0")
            << QByteArray(
                   R"({"action":"complete_batch","batch_id":"b7","ng_qty":0,"operation_scope":"area2_offline"})");
        // The limit includes the batch size: with 5 planned pieces, 5 NG is accepted, and 6 in the
        // last row is the first count refused.
        QTest::newRow("NG 5, the whole batch")
            << QStringLiteral("5")
            << QByteArray(
                   R"({"action":"complete_batch","batch_id":"b7","ng_qty":5,"operation_scope":"area2_offline"})");
        QTest::newRow("text") << QStringLiteral("abc") << QByteArray();
        QTest::newRow("negative") << QStringLiteral("-3") << QByteArray();
        // More NG than the batch's 5 pieces cannot be true.
        QTest::newRow("NG 6") << QStringLiteral("6") << QByteArray();
    }
    void finishAsksForNg()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kRunningStep)));
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        QVERIFY(!shownButton(scene.page, "startButton"));
        // While a batch runs, rows 6 and 7 are added: its planned quantity and who started it. The
        // 5 here comes from planned_qty, as this step has 0 available.
        QCOMPARE(infoValue(scene.page, 6), QStringLiteral("5 PCS"));
        QCOMPARE(infoValue(scene.page, 7), QStringLiteral(u"王"));
        shownButton(scene.page, "finishButton")->click();
        QVERIFY(answerNg(scene.page, typed));
        if (sent.isEmpty()) {
            // toLongLong gives 0 for "abc" and -3 for "-3", so only the "NG 6" row waits for the
            // message about too many NG pieces. For the other two only the lack of a request is
            // checked.
            if (typed.toLongLong() > 0) {
                QTRY_COMPARE(scene.snack(), appText("ng_exceeds_processed"));
            }
            QTest::qWait(100); // nothing is sent
            QVERIFY(scene.server.requestsTo(kBatchPath).isEmpty());
            QCOMPARE(scene.navigator.depth(), 2);
            QVERIFY(shownButton(scene.page, "finishButton")->isEnabled());
            return;
        }
        QTRY_COMPARE(scene.navigator.depth(), 1);
        QCOMPARE(scene.server.requestsTo(kBatchPath).first().body, sent);
        // The reply carries no message, so the page falls back to its own wording. The message is
        // still shown after the page has closed.
        QCOMPARE(scene.snack(), QStringLiteral(u"本批已完成"));
    }

    void cancelledFinishSendsNothing()
    {
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kRunningStep)));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        shownButton(scene.page, "finishButton")->click();
        QDialog* ask = visibleDialog(scene.page, "completeAskNgDialog");
        QVERIFY(ask);
        // Rejecting is what Escape does in a QDialog. It must count as neither "NG" nor "no NG",
        // as both of those lead towards finishing the batch.
        ask->reject();
        QTest::qWait(100); // nothing is sent
        QVERIFY(scene.server.requestsTo(kBatchPath).isEmpty());
    }

    // Counterpart to the finish without a message: when a successful reply brings its own text,
    // that text replaces the built-in one.
    void finishShowsTheServersMessage()
    {
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kRunningStep)));
        scene.server.on("POST", kBatchPath,
                        FakeServer::Response::json(R"({"success":true,"message":"已結束第 1 批"})"));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        shownButton(scene.page, "finishButton")->click();
        QVERIFY(answerNg(scene.page, QString()));
        QTRY_COMPARE(scene.navigator.depth(), 1);
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"已結束第 1 批"));
    }

    // Area 2 never offers a close, whoever uses it; area 1 offers each by its right, on its steps.
    void closingButtons_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("shown"); // t: temporary close, f: force close; upper case enabled
        QTest::newRow("area 2, admin") << int(ProcessWorkScope::area2Offline) << kOfflineStep << QStringList()
                                       << "admin"
                                       << "";
        // The admin role is enough for both closes, although the permission list is empty.
        QTest::newRow("area 1, admin") << int(ProcessWorkScope::area1Other) << kOutsourcedStep << QStringList()
                                       << "admin"
                                       << "TF";
        QTest::newRow("area 1, force close only")
            << int(ProcessWorkScope::area1Other) << kOutsourcedStep << QStringList{"force_close_job"} << "worker"
            << "F";
        QTest::newRow("area 1, no rights")
            << int(ProcessWorkScope::area1Other) << kOutsourcedStep << QStringList() << "worker"
            << "";
        // A running batch blocks only the temporary close, which stays visible but disabled; the
        // force close remains enabled. The worker holds both rights, so the lower-case t comes
        // from the batch and not from a lacking permission.
        QTest::newRow("area 1, running batch")
            << int(ProcessWorkScope::area1Other)
            << QByteArray(R"({"id":16,"process_code":"C20","batches":[{"id":3,"status":"進行中"}]})")
            << QStringList{"temp_close_process", "force_close_job"} << "worker"
            << "tF";
        // Even an admin in area 1 gets no close here, because the selected step belongs to area 2.
        QTest::newRow("area 1, step of area 2")
            << int(ProcessWorkScope::area1Other) << kOfflineStep << QStringList() << "admin"
            << "";
    }
    void closingButtons()
    {
        QFETCH(int, scope);
        QFETCH(QByteArray, step);
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(QString, shown);
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(step)));
        scene.open(ProcessWorkScope(scope), permissions, role);
        QVERIFY(scene.waitLoaded());
        // The letters are added in a fixed order, temporary close first, and a button that is not
        // shown adds none. A disabled temporary close beside an enabled force close therefore
        // gives "tF", and no buttons give an empty string.
        QString seen;
        if (QPushButton* button = shownButton(scene.page, "tempCloseButton")) {
            seen += button->isEnabled() ? QLatin1Char('T') : QLatin1Char('t');
        }
        if (QPushButton* button = shownButton(scene.page, "forceCloseButton")) {
            seen += button->isEnabled() ? QLatin1Char('F') : QLatin1Char('f');
        }
        QCOMPARE(seen, shown);
    }

    void tempCloseReloadsAndChoosesAgain()
    {
        OfflineScene scene;
        const QByteArray second = R"({"id":17,"process_order":4,"process_code":"C21","available_now":2})";
        // The replies are given in turn: at the first read steps 16 and 17 are both open, at the
        // second 16 is temporarily closed. The page must then drop its selection of 16 and choose
        // 17.
        scene.server.onSequence(
            "GET", kDetailPath,
            {FakeServer::Response::json(orderWith(kOutsourcedStep + "," + second)),
             FakeServer::Response::json(orderWith(R"({"id":16,"status_code":"暫時結案"},)" + second))});
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":true})"));
        scene.open(ProcessWorkScope::area1Other, {QStringLiteral("temp_close_process")});
        QVERIFY(scene.waitLoaded());
        QCOMPARE(OfflineWorkPageProbe(scene.page).selectedProcessId(), 16LL);
        shownButton(scene.page, "tempCloseButton")->click();
        QVERIFY(clickIn(scene.page, "confirmDialog", "confirmButton"));
        // The second read has to reach the server before waitLoaded is called, since the page is
        // already loaded from the first one and the wait could end too early.
        QTRY_COMPARE(scene.server.requestsTo(kDetailPath).size(), 2);
        QVERIFY(scene.waitLoaded());
        // The close is sent with the scope "admin_recovery", not with the "area1_other" that
        // ordinary work in area 1 sends.
        QCOMPARE(scene.server.requestsTo(kBatchPath).first().body,
                 QByteArray(R"({"action":"temp_close_process","process_id":16,"operation_scope":"admin_recovery"})"));
        QCOMPARE(scene.snack(), appText("temp_close_process_success"));
        QCOMPARE(OfflineWorkPageProbe(scene.page).selectedProcessId(), 17LL);
        QCOMPARE(scene.navigator.depth(), 2);
    }

    // The reply has only a key for which no text is expected, so the general failure text is
    // shown. Nothing was closed, so the order is not read again and the count stays at the opening
    // read.
    void tempCloseRefusal()
    {
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kOutsourcedStep)));
        scene.server.on("POST", kBatchPath, FakeServer::Response::json(R"({"success":false,"message_key":"x"})"));
        scene.open(ProcessWorkScope::area1Other, {QStringLiteral("temp_close_process")});
        QVERIFY(scene.waitLoaded());
        shownButton(scene.page, "tempCloseButton")->click();
        QVERIFY(clickIn(scene.page, "confirmDialog", "confirmButton"));
        QTRY_COMPARE(scene.snack(), appText("temp_close_process_failed"));
        QCOMPARE(scene.server.requestsTo(kDetailPath).size(), 1);
    }

    void forceClose_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        // Counts all reads of the order, including the one on opening: 1 means that the page kept
        // what it had, 2 that it read the order again after the reply.
        QTest::addColumn<int>("reads");
        QTest::newRow("closed") << QByteArray(R"({"success":true})") << QStringLiteral(u"製令已強制結案") << 2;
        // The key decides the text, and the server's "gone" is not shown. Without a key, as in the
        // next row, the general failure text is used and the message is still left out, unlike a
        // refused start, which shows the server's message.
        QTest::newRow("refused with a key")
            << QByteArray(R"({"success":false,"message_key":"job_not_found","message":"gone"})")
            << QStringLiteral(u"找不到製令") << 1;
        QTest::newRow("refused without one")
            << QByteArray(R"({"success":false,"message":"gone"})") << QStringLiteral(u"強制結案失敗") << 1;
        // A reply that cannot be read may hide a done close: the order is read again.
        QTest::newRow("a list") << QByteArray("[1]") << QStringLiteral(u"系統連線失敗") << 2;
        QTest::newRow("HTML") << QByteArray("<p>") << QStringLiteral(u"系統連線失敗") << 2;
    }
    void forceClose()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(int, reads);
        OfflineScene scene;
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kOutsourcedStep)));
        scene.server.on("POST", kForceClosePath, FakeServer::Response::json(reply));
        scene.open(ProcessWorkScope::area1Other, {QStringLiteral("force_close_job")});
        QVERIFY(scene.waitLoaded());
        shownButton(scene.page, "forceCloseButton")->click();
        QVERIFY(clickIn(scene.page, "confirmDialog", "confirmButton"));
        QTRY_COMPARE(scene.snack(), shown);
        QTRY_COMPARE(scene.server.requestsTo(kDetailPath).size(), reads);
        QCOMPARE(scene.server.requestsTo(kForceClosePath).first().body,
                 QByteArray(R"({"action":"force_close_job","control_no":"J1","operation_scope":"admin_recovery"})"));
        QCOMPARE(scene.server.requestsTo(kForceClosePath).first().header("Content-Type"),
                 QByteArray("application/json"));
    }

    // The force close is asked in red, Return answers cancel, and the cancel is the user's
    // language like the rest of the question.
    void returnDoesNotForceClose_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("zh-TW") << QStringLiteral("zh-TW") << QStringLiteral(u"取消");
        QTest::newRow("id") << QStringLiteral("id") << QStringLiteral("Batal");
        QTest::newRow("vi") << QStringLiteral("vi") << QStringLiteral(u"Hủy");
    }
    void returnDoesNotForceClose()
    {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        applyTovraTheme(*qApp); // the screenshot shows the answers as the program draws them
        OfflineScene scene;
        // Only the Indonesian row gets texts from the server, and they hold just the button and
        // the question. "Batal" is not among them, so the cancel has to come from the built-in
        // texts even when others were loaded.
        if (language == QLatin1String("id")) {
            scene.server.on("", QStringLiteral("/api/language_api.php"),
                            FakeServer::Response::json(R"({"status":"ok","translations":{"force_close_job":)"
                                                       R"("Tutup paksa","confirm_force_close_job":)"
                                                       R"("Tutup paksa perintah kerja ini?"}})"));
        }
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kOutsourcedStep)));
        // The page is built by hand here because the session needs a language of its own. It is
        // then pushed onto the navigator, so the rest works as with an opened scene.
        scene.page = new OfflineWorkPage(
            QStringLiteral("J1"),
            Session{.role = QStringLiteral("worker"), .language = language, .permissions = {"force_close_job"}},
            ProcessWorkScope::area1Other);
        scene.navigator.pushDetached(scene.page);
        QVERIFY(scene.waitLoaded());
        shownButton(scene.page, "forceCloseButton")->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        if (language == QLatin1String("id")) {
            saveScreenshotWithDialog(scene.navigator, *dialog, QStringLiteral("offline_force_close_confirm_id.png"));
        }
        returnCancelsDestructiveConfirmation(dialog, cancel);
        // A failed check inside the helper returns only from the helper, so the test has to ask
        // for the failure itself and stop.
        if (QTest::currentTestFailed()) {
            return;
        }
        QTest::qWait(100); // nothing is sent
        QVERIFY(scene.server.requestsTo(kForceClosePath).isEmpty());
        QVERIFY(shownButton(scene.page, "forceCloseButton")->isEnabled());
    }

    // The screen's own words are the user's language: its built-in ones while its texts fail
    // (only the order's data may be Chinese), the server's once they come, also where they were
    // drawn before the texts arrived.
    void ownWordsAreTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("texts");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("id, texts failing")
            << QStringLiteral("id") << QByteArray()
            << QStringLiteral("Area 2 | Proses offline — cukup pindai QR perintah kerja, mesin tidak perlu dipindai")
            << QStringLiteral("Mulai kerja") << QStringLiteral("Sudah diproses 3 PCS | bisa diproses 5 PCS");
        QTest::newRow("vi, texts failing")
            << QStringLiteral("vi") << QByteArray()
            << QStringLiteral(u"Khu 2 | Công đoạn ngoại tuyến — chỉ cần quét QR lệnh sản xuất, không cần quét máy")
            << QStringLiteral(u"Bắt đầu làm") << QStringLiteral(u"Đã gia công 3 PCS | có thể gia công 5 PCS");
        // The server's texts win over the built-in ones, and their placeholders are filled in:
        // {done} becomes 3 and {left} becomes 5, which gives "3／5".
        QTest::newRow("zh-TW, the server's")
            << QStringLiteral("zh-TW")
            << QByteArray(R"({"status":"ok","translations":{"offline_work_banner_area2":"二區（伺服器）",)"
                          R"("offline_work_start":"開工","offline_work_tile_progress":"{done}／{left}"}})")
            << QStringLiteral(u"二區（伺服器）") << QStringLiteral(u"開工") << QStringLiteral(u"3／5");
    }
    void ownWordsAreTheUsersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, texts);
        QFETCH(QString, banner);
        QFETCH(QString, start);
        QFETCH(QString, subtitle);
        OfflineScene scene;
        // Empty texts stand for a failing language service, answered with 500; the page then has
        // to manage with its built-in words.
        scene.server.on("", QStringLiteral("/api/language_api.php"),
                        texts.isEmpty() ? FakeServer::Response::json("{}", 500) : FakeServer::Response::json(texts));
        scene.server.on("GET", kDetailPath,
                        FakeServer::Response::json(orderWith(kOfflineStep + "," + kOutsourcedStep)));
        scene.page =
            new OfflineWorkPage(QStringLiteral("J1"), Session{.role = QStringLiteral("worker"), .language = language},
                                ProcessWorkScope::area2Offline);
        scene.navigator.pushDetached(scene.page);
        QVERIFY(scene.waitLoaded());
        QCOMPARE(shownIn<QLabel>(scene.page, QStringLiteral("scopeBannerText")).value(0)->text(), banner);
        QCOMPARE(shownButton(scene.page, "startButton")->text(), start);
        QCOMPARE(shownIn<OfflineProcessTile>(scene.page).value(0)->values().subtitle, subtitle);
        // The search for Chinese characters below makes sense only for the other languages, as in
        // this one the page's own words are Chinese.
        if (language == QLatin1String("zh-TW")) {
            return;
        }
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        // The two process names come from the order and may stay Chinese. A label is let through
        // only if its whole text is one of them, so a Chinese name mixed into a sentence would
        // still fail. Buttons get no such exception.
        const QStringList data{QStringLiteral(u"放電"), QStringLiteral(u"委外研磨")};
        for (QLabel* label : shownIn<QLabel>(scene.page)) {
            QVERIFY2(data.contains(label->text()) || !label->text().contains(han), qPrintable(label->text()));
        }
        for (QPushButton* button : shownIn<QPushButton>(scene.page)) {
            QVERIFY2(!button->text().contains(han), qPrintable(button->text()));
        }
    }

    // The NG count a finish asks for is worded in the user's language with the texts failing,
    // as is the running batch's card.
    void ngCountIsTheUsersLanguage()
    {
        OfflineScene scene;
        scene.server.on("", QStringLiteral("/api/language_api.php"), FakeServer::Response::json("{}", 500));
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kRunningStep)));
        scene.page = new OfflineWorkPage(QStringLiteral("J1"),
                                         Session{.role = QStringLiteral("worker"), .language = QStringLiteral("id")},
                                         ProcessWorkScope::area2Offline);
        scene.navigator.pushDetached(scene.page);
        QVERIFY(scene.waitLoaded());
        QCOMPARE(shownButton(scene.page, "finishButton")->text(), QStringLiteral("Selesaikan kerja"));
        shownButton(scene.page, "finishButton")->click();
        QVERIFY(clickIn(scene.page, "completeAskNgDialog", "hasNgButton"));
        auto* dialog = qobject_cast<NgCountDialog*>(visibleDialog(scene.page, "ngCountDialog"));
        QVERIFY(dialog);
        // The language service answers 500 in this test, so the title and both buttons can only
        // come from the built-in Indonesian texts.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Catat jumlah NG"));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), QStringLiteral("Batal"));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->text(),
                 QStringLiteral("Konfirmasi selesai"));
        dialog->reject();
        QTest::qWait(100); // nothing is sent
        QVERIFY(scene.server.requestsTo(kBatchPath).isEmpty());
    }

    void tappingATileSelectsItsStep()
    {
        OfflineScene scene;
        const QByteArray second = R"({"id":17,"process_order":3,"process_code":"A50","available_now":"9"})";
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(orderWith(kOfflineStep + "," + second)));
        scene.open(ProcessWorkScope::area2Offline);
        QVERIFY(scene.waitLoaded());
        // A quantity typed for step 15 must not carry over to the tapped step: the 2 is replaced
        // by 9, everything step 17 has available, which here arrives as text.
        OfflineWorkPageProbe(scene.page).quantityField()->setText(QStringLiteral("2"));
        OfflineProcessTile* tile = shownIn<OfflineProcessTile>(scene.page).at(1);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(OfflineWorkPageProbe(scene.page).selectedProcessId(), 17LL);
        QCOMPARE(OfflineWorkPageProbe(scene.page).quantityField()->text(), QStringLiteral("9"));
        QCoreApplication::processEvents();
        // The tile is looked up again after the pending events have run, so the check does not
        // rely on the old pointer outliving a redraw.
        QVERIFY(shownIn<OfflineProcessTile>(scene.page).at(1)->values().selected);
        // The same step stays selected through a reload.
        OfflineWorkPageProbe(scene.page).refresh();
        QTRY_COMPARE(scene.server.requestsTo(kDetailPath).size(), 2);
        QVERIFY(scene.waitLoaded());
        // Step 15 comes first and can still be worked, so a page that chose afresh after the
        // reload would be back at 15. Getting 17 shows that the user's choice was kept.
        QCOMPARE(OfflineWorkPageProbe(scene.page).selectedProcessId(), 17LL);
    }

    // The page left while its read runs: the late reply finds it gone.
    void leftWhileReading()
    {
        OfflineScene scene;
        FakeServer::Response slow = FakeServer::Response::json(orderWith(kOfflineStep));
        slow.held = true;
        scene.server.on("GET", kDetailPath, slow);
        scene.open(ProcessWorkScope::area2Offline);
        // The request must have reached the server before the page is left; otherwise the test
        // would not cover a read that is still running.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.navigator.pop(false);
        QTRY_VERIFY(!scene.page);
        // The reply is let go only after the page has been destroyed, so a reply handler that
        // still used the page would run into the deleted object here.
        scene.server.releaseHeld();
        scene.settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        QCOMPARE(scene.navigator.depth(), 1);
    }
};

TOVRA_TEST(OfflineWorkPageTest)
#include "offline_work_page_test.moc"

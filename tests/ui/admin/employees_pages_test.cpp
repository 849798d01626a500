/*
 * Drives the employee list page and the language page against a fake server and checks which
 * requests go out and what is drawn from the replies. EmployeesScene supplies the server and the
 * navigator; a test registers its canned replies first and then opens a page, because opening it
 * starts the first read. Reads and writes share one API path, so the scene's helpers tell them
 * apart by method. Where nothing should happen, a test waits a moment before it counts, since a
 * count taken at once would pass too early.
 */
#include "support/api_paths.h"
#include "support/test_registry.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/window_input.h"
#include "ui/admin/admin_language_page.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/admin/employee_language_row.h"
#include "ui/admin/employees_page.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace {

// Five entries give four employees: the bare 7 is no object and is passed over. Ids come as
// numbers and as text, is_active as a bool and as 1, and one entry has no language. The entries
// are not in role order, which lets a test see that the page groups them itself.
const QByteArray kList = R"({"status":"ok","success":true,"employees":[
    {"id":4,"employee_name":"阿明","employee_code":"W001","role":"worker","is_active":true,"language":"vi"},
    {"id":"1","employee_name":"陳志明","employee_code":"A001","role":"admin","is_active":1,"language":"fr"},
    {"id":9,"employee_name":"Jean","employee_code":"F001","role":"foreman","is_active":true},
    7,
    {"id":2,"employee_name":"林美玲","employee_code":"O001","role":"office","is_active":false,"language":"id"}]})";

Session employeesAdminSession()
{
    Session session;
    session.role = QStringLiteral("admin");
    session.cookie = QStringLiteral("PHPSESSID=emp");
    return session;
}

struct EmployeesScene : PageScene {
    // Takes a new page and hands it back with its own type, so a test can create, push and keep it
    // in one line.
    template <typename Page>
    Page* open(Page* page)
    {
        navigator.pushDetached(page);
        return page;
    }
    // Writes go to the same path, so a count by path alone would mix a POST with the reload that
    // follows it.
    QList<FakeServer::Request> reads() const
    {
        QList<FakeServer::Request> out;
        for (const FakeServer::Request& request : server.requestsTo(kEmployeesApiPath)) {
            if (request.method == "GET") {
                out << request;
            }
        }
        return out;
    }
    // Leaves out requests with an id query, so that a read for a single employee does not pass for
    // a reload of the list.
    int listReads() const
    {
        int count = 0;
        for (const FakeServer::Request& request : reads()) {
            count += request.hasQuery(QStringLiteral("id")) ? 0 : 1;
        }
        return count;
    }
    QList<FakeServer::Request> writes() const
    {
        QList<FakeServer::Request> out;
        for (const FakeServer::Request& request : server.requestsTo(kEmployeesApiPath)) {
            if (request.method == "POST") {
                out << request;
            }
        }
        return out;
    }
};

// Returns the visible role headings in the order of the widget tree, with a leading "#". The cast
// is unchecked: a widget named roleLabel has to be a QLabel.
QStringList groupedNames(QWidget* page)
{
    QStringList out;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page)) {
            continue;
        }
        if (widget->objectName() == QLatin1String("roleLabel")) {
            out << QStringLiteral("#") + static_cast<QLabel*>(widget)->text();
        }
    }
    return out;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
// The scene is built inside the test body, so request counts start from zero on every run.
class EmployeesPagesTest : public QObject {
    Q_OBJECT
private slots:
    void listIsReadWithOnlyTheCookieAndGroupedByRole()
    {
        EmployeesScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(kList));
        auto* page = scene.open(new EmployeesPage(employeesAdminSession(), QStringLiteral("admin_people"), false));
        QTRY_COMPARE(shownNamed(page, QStringLiteral("employeeCard")).size(), 4);
        const auto reads = scene.reads();
        QCOMPARE(reads.size(), 1);
        // The list request has no query and, as a GET without a body, no Content-Type; the cookie
        // alone carries the session.
        QVERIFY(reads.first().rawQuery.isEmpty());
        QCOMPARE(reads.first().header("Cookie"), QByteArray("PHPSESSID=emp"));
        QVERIFY(!reads.first().hasHeader("Content-Type"));
        // Four cards stand under three headings: the foreman gets none of his own. Admin comes
        // first although the reply starts with a worker.
        QCOMPARE(
            groupedNames(page),
            (QStringList{"#" + appText("role_admin"), "#" + appText("role_office"), "#" + appText("role_worker")}));
        // The number 1 is no active flag.
        QCOMPARE(shownTexts(page, QStringLiteral("roleAndState")).first(),
                 appText("role_admin") + "｜" + appText("account_inactive"));
        // Opened with admin_people and false the page offers this button; opened with
        // admin_permissions and true, as in the next test, it does not even create it.
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("createEmployeeButton"))->isVisible());
    }

    // The cards column separates a failure from an empty list: 4 means that the cards of the first
    // read stay, 0 that they are cleared.
    void failedReadsKeepTheListAndNameTheirKey_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("cards");
        // A 200 with success true still counts as failed when status is not "ok".
        QTest::newRow("status not ok") << 200 << QByteArray(R"({"status":"x","success":true,"employees":[]})")
                                       << "nas_connection_failed" << 4;
        QTest::newRow("refused with key")
            << 403 << QByteArray(R"({"success":false,"message_key":"employees_no_permission"})")
            << "employees_no_permission" << 4;
        QTest::newRow("employees not a list")
            << 200 << QByteArray(R"({"status":"ok","success":true,"employees":"x"})") << "nas_connection_failed" << 4;
        // A null list in a good reply means no employees, while the text "x" in the row above is a
        // failure.
        QTest::newRow("empty success") << 200 << QByteArray(R"({"status":"ok","success":true,"employees":null})")
                                       << "employees_empty" << 0;
    }
    void failedReadsKeepTheListAndNameTheirKey()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, cards);
        EmployeesScene scene;
        // The first GET gets the good list and the second, sent by F5, gets the row's reply, so
        // there are cards to keep or to lose.
        scene.server.onSequence("GET", kEmployeesApiPath,
                                {FakeServer::Response::json(kList), FakeServer::Response::json(body, status)});
        auto* page = scene.open(new EmployeesPage(employeesAdminSession(), QStringLiteral("admin_permissions"), true));
        QTRY_COMPARE(shownNamed(page, QStringLiteral("employeeCard")).size(), 4);
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("createEmployeeButton")));
        QTest::keyClick(page, Qt::Key_F5);
        QTRY_COMPARE(shownTexts(page, QStringLiteral("messageLine")), QStringList{appText(message)});
        // Rebuilt cards show on the next turn of the event loop.
        QTRY_COMPARE(shownNamed(page, QStringLiteral("employeeCard")).size(), cards);
    }

    void theLatestReadWins()
    {
        EmployeesScene scene;
        FakeServer::Response slow = FakeServer::Response::json(kList);
        // A held reply stays back until releaseHeld(), which lets the second read overtake the
        // first.
        slow.held = true;
        scene.server.onSequence("GET", kEmployeesApiPath,
                                {slow, FakeServer::Response::json(R"({"status":"ok","success":true,"employees":[]})")});
        auto* page = scene.open(new EmployeesPage(employeesAdminSession(), QStringLiteral("admin_people"), false));
        // F5 must wait until the first request has reached the server. Replies are handed out in
        // order of arrival, so the requests could otherwise swap theirs.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QTest::keyClick(page, Qt::Key_F5);
        QTRY_COMPARE(shownTexts(page, QStringLiteral("messageLine")), QStringList{appText("employees_empty")});
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        // The late reply lists four employees, so four cards here would mean that it had replaced
        // the newer, empty list.
        QCOMPARE(shownNamed(page, QStringLiteral("employeeCard")).size(), 0);
    }

    void anEditThatChangedDataReloads()
    {
        EmployeesScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(kList));
        auto* page = scene.open(new EmployeesPage(employeesAdminSession(), QStringLiteral("admin_people"), false));
        QTRY_COMPARE(shownNamed(page, QStringLiteral("employeeCard")).size(), 4);
        // Opens the first card's edit page and pops it with the given result, which tells the list
        // page whether to read again. The edit page is waited for, so that the pop removes it and
        // not the list page.
        const auto openFirstAndPop = [&](const QVariant& result) {
            // A reload rebuilds the list: its cards are waited for.
            QTRY_COMPARE(shownNamed(page, QStringLiteral("employeeCard")).size(), 4);
            QTest::mouseClick(shownNamed(page, QStringLiteral("employeeCard")).first(), Qt::LeftButton);
            QTRY_VERIFY(qobject_cast<EmployeeEditPage*>(scene.navigator.topPage()));
            scene.navigator.pop(result);
            QTest::qWait(100); // a pop that changed nothing reads nothing
        };
        // False and an empty result leave the count at 1, the read made on opening. The text
        // "deleted" then raises it to 2 and true to 3.
        openFirstAndPop(false);
        openFirstAndPop(QVariant());
        QCOMPARE(scene.listReads(), 1);
        openFirstAndPop(QStringLiteral("deleted"));
        QTRY_COMPARE(scene.listReads(), 2);
        openFirstAndPop(true);
        QTRY_COMPARE(scene.listReads(), 3);
    }

    void languageWritesPostTheListedIdAndReload()
    {
        EmployeesScene scene;
        // The language page accepts this list although status is "x", which the employee list page
        // treats as a failure. The bare 3 is passed over, which leaves one row.
        const QByteArray list = R"({"status":"x","success":true,"employees":[
            {"id":"4","employee_name":"阿明","employee_code":"W001","role":"worker","language":"fr"}, 3]})";
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(list));
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json("{}", 500));
        auto* page = scene.open(new AdminLanguagePage(employeesAdminSession()));
        QTRY_COMPARE(page->findChildren<EmployeeLanguageRow*>().size(), 1);
        auto* row = page->findChildren<EmployeeLanguageRow*>().first();
        // The listed "fr" is not among the choices, so the selector falls back to zh-TW.
        QCOMPARE(row->selector()->currentData().toString(), QStringLiteral("zh-TW"));
        QTRY_VERIFY(row->isSideBySide());
        QCOMPARE(row->selector()->maximumWidth(), EmployeeLanguageRow::kSelectorMaxWidth);
        // Emitting the signal stands in for a user's pick without opening the popup. Index 2 is
        // "vi", as the posted body shows.
        emit row->selector()->activated(2);
        // Checked before the event loop runs again: the selector has to be locked during the
        // signal itself, or a second pick could go out before the first is answered.
        QVERIFY(!row->selector()->isEnabled());
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QTRY_COMPARE(scene.reads().size(), 2);
        const auto writes = scene.writes();
        QCOMPARE(writes.size(), 1);
        // The id goes back as the text "4", just as it was listed, and not as a number.
        QCOMPARE(writes.first().body, QByteArray(R"({"action":"set_language","employee_id":"4","language":"vi"})"));
        // The quote in the pattern matters: "language" does not match it, but a separate "lang"
        // field would.
        QVERIFY(!writes.first().body.contains("lang\""));
    }

    // A wheel notch over a language selector nobody clicked scrolls the list and sends nothing
    // (one notch once saved an employee's language).
    void wheelOverALanguageSelectorSendsNothing()
    {
        EmployeesScene scene;
        // The low window makes four rows overflow, so that the list has somewhere to scroll.
        scene.navigator.resize(900, 300);
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(kList));
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(R"({"success":true})"));
        auto* page = scene.open(new AdminLanguagePage(employeesAdminSession()));
        QTRY_COMPARE(shownNamed<EmployeeLanguageRow>(page, QStringLiteral("employeeLanguageRow")).size(), 4);
        // A QPointer turns null when its widget is destroyed, so the check after the wheel turn
        // also shows that the row was not rebuilt.
        QPointer<QComboBox> selector;
        for (EmployeeLanguageRow* row : shownNamed<EmployeeLanguageRow>(page, QStringLiteral("employeeLanguageRow"))) {
            if (row->selector()->currentData().toString() == QLatin1String("id")) {
                selector = row->selector();
            }
        }
        QVERIFY(selector);
        QScrollArea* list = scrollAreaAround(selector);
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        list->ensureWidgetVisible(selector);
        const int scrolled = list->verticalScrollBar()->value();
        // Turns toward the side that has room: -1 goes down while the bar is short of its end, 1
        // goes up once it is there. Against a stop the value would not move, and the last check
        // would fail for the wrong reason.
        const int notches = scrolled < list->verticalScrollBar()->maximum() ? -1 : 1;

        turnWheelAt(selector->mapToGlobal(selector->rect().center()), notches);
        QTest::qWait(100); // nothing is sent
        // A write the turn sent would be on its way by now: let it land first.
        ServerScene::settleRequests();

        // A write would also have drawn the list again.
        QVERIFY(scene.writes().isEmpty());
        QVERIFY(selector);
        QCOMPARE(selector->currentData().toString(), QStringLiteral("id"));
        QVERIFY(list->verticalScrollBar()->value() != scrolled);
    }

    void languageWriteOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reads");
        // A 2xx answer without a success field counts as done; an explicit false, as in the next
        // row, does not, even with status 200.
        QTest::newRow("2xx without success") << 201 << QByteArray("{}") << "language_updated" << 2;
        QTest::newRow("refused unnamed") << 200 << QByteArray(R"({"success":false})") << "system_connection_failed"
                                         << 2;
        // A key named by the server is shown in place of the general failure text, even with
        // status 500.
        QTest::newRow("named failure") << 500 << QByteArray(R"({"message_key":"employees_no_permission"})")
                                       << "employees_no_permission" << 2;
        // An answer that cannot be read may hide a done change: the list is read again too.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "system_connection_failed" << 2;
    }
    void languageWriteOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, reads);
        EmployeesScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(kList));
        scene.server.on("POST", kEmployeesApiPath, FakeServer::Response::json(body, status));
        auto* page = scene.open(new AdminLanguagePage(employeesAdminSession()));
        QTRY_COMPARE(page->findChildren<EmployeeLanguageRow*>().size(), 4);
        emit page->findChildren<EmployeeLanguageRow*>().first()->selector()->activated(0);
        QTRY_COMPARE(scene.snack(), appText(message));
        QTest::qWait(100); // no second write follows
        QTRY_COMPARE(int(scene.reads().size()), reads);
        QCOMPARE(scene.writes().size(), 1);
    }

    void aRedrawKeepsTheSelectorOfARunningWriteDisabled()
    {
        EmployeesScene scene;
        scene.server.on("GET", kEmployeesApiPath, FakeServer::Response::json(kList));
        // The first employee's write is kept back; the second's answers at once and redraws the list.
        scene.server.on("POST", kEmployeesApiPath, [](const FakeServer::Request& request) {
            FakeServer::Response reply = FakeServer::Response::json(R"({"success":true})");
            // The id may be written as a number or as text. Ids 4, 9 and 2 match neither pattern,
            // so their writes are answered at once.
            const QList<QByteArray> ids{"\"employee_id\":1", "\"employee_id\":\"1\""};
            reply.held =
                std::any_of(ids.begin(), ids.end(), [&](const QByteArray& id) { return request.body.contains(id); });
            return reply;
        });
        auto* page = scene.open(new AdminLanguagePage(employeesAdminSession()));
        QTRY_COMPARE(page->findChildren<EmployeeLanguageRow*>().size(), 4);
        const auto rows = [page] {
            return shownNamed<EmployeeLanguageRow>(page, QStringLiteral("employeeLanguageRow"));
        };
        QTRY_COMPARE(rows().size(), 4);
        // Kept for their addresses: the redraw replaces these rows, so afterwards they may be
        // compared but not used.
        const QList<EmployeeLanguageRow*> before = rows();
        emit before[0]->selector()->activated(1);
        emit before[1]->selector()->activated(1);
        // The first read is the page's own on opening; the second follows the second employee's
        // write while the first employee's is still held.
        QTRY_COMPARE(scene.reads().size(), 2);
        QTRY_COMPARE(rows().size(), 4);
        QVERIFY(rows().first() != before[0]);
        // This row is a new widget, so its lock cannot come from the old one: the running write
        // has to be remembered outside the row.
        QVERIFY(!rows().first()->selector()->isEnabled());
        // A pick made while that employee's write runs is dropped. The count stays at 2 here and
        // also after the release, so the pick is not queued either.
        emit rows().first()->selector()->activated(2);
        QCOMPARE(scene.writes().size(), 2);
        QCOMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        // The released answer brings the third read, and the row drawn from it can be used again.
        QTRY_VERIFY_WITH_TIMEOUT(scene.reads().size() == 3, 5000);
        QTRY_VERIFY(rows().size() == 4 && rows().first()->selector()->isEnabled());
        QCOMPARE(scene.writes().size(), 2);
    }

    void narrowRowsStack()
    {
        EmployeeLanguageRow row(QStringLiteral("阿明"), QStringLiteral("W001"), QStringLiteral("id"));
        // The switch lies at a width of 420: at 419 the parts are stacked, at 420 they stand side
        // by side.
        row.resize(419, 120);
        row.show();
        QTRY_VERIFY(!row.isSideBySide());
        QCOMPARE(row.selector()->currentData().toString(), QStringLiteral("id"));
        row.resize(420, 120);
        QTRY_VERIFY(row.isSideBySide());
    }
};

// A Q_OBJECT class defined in a .cpp needs its generated moc code included after the class, as
// below.
TOVRA_TEST(EmployeesPagesTest)
#include "employees_pages_test.moc"

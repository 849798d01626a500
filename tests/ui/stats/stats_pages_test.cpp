/*
 * Runs the statistics screens against a scripted server and compares the raw queries they send,
 * the lines they show and the workbooks they export. A scene installs fixed time and fakes for the
 * date picker, file dialog and clipboard, and takes them out again at its end; a Section then
 * reads and clicks one open page by object names. Opening a section starts its first read, so the
 * server's answers must be scripted before it. From there a test presses a chip, pager or export
 * button, waits for the count of requests to rise and the spinner to go, and looks at the result.
 */
#include "core/base/clock.h"
#include "core/l10n/app_text.h"
#include "support/fake_clipboard.h"
#include "support/scoped_time_zone.h"
#include "support/stats_workbook_reading.h"
#include "support/test_registry.h"
#include "support_ui/fake_date_picker.h"
#include "support_ui/fake_file_dialogs.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/window_input.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/stats/stats_entry_list.h"
#include "ui/stats/stats_home_page.h"
#include "ui/stats/stats_section_page.h"
#include "ui/toolkit/labeled_text_field.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Answers are scripted for this path and requests are counted by it, so what other pages ask of
// other paths doesn't change the counts.
const QString kPath = QStringLiteral("/api/stats_api.php");
// 2026-01-01 08:00 in Taipei.
constexpr long long kNowMs = 1767225600000;

// Takes a JSON object, since the flag is added as a member; an empty object becomes a plain
// success. A "success" already in the body is overwritten, so failures are scripted without this
// helper.
QByteArray reply(Json body)
{
    body["success"] = true;
    return QByteArray::fromStdString(body.dump());
}

// Makes the export's last resort fail as well: the file name can't be copied when saving has
// failed.
class FailingClipboard : public FakeClipboard {
public:
    void setText(const QString&) override { throw std::runtime_error("clipboard busy"); }
};

// The session of an office user whose one permission is the statistics module. Its cookie is the
// one the first test expects in the request header.
Session statsSession()
{
    Session session;
    session.cookie = QStringLiteral("PHPSESSID=office");
    session.role = QStringLiteral("office");
    session.permissions = {QStringLiteral("module_stats")};
    return session;
}

// A statistics screen over a scripted server, with fixed time, a scripted date picker, file
// dialog and clipboard.
struct StatsScene : PageScene {
    // The fixed time is midnight UTC, so "today" would be 31 December in a zone west of Greenwich.
    // The zone is set before the constructor's body runs and put back after the destructor's.
    ScopedTimeZone zone{"Asia/Taipei"};
    // These three point at the installed fakes without owning them, so tests can script answers
    // and read the calls. They are valid as long as the fake stays installed.
    FakeDatePicker* picker = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    FakeClipboard* clipboard = nullptr;

    StatsScene()
    {
        auto pickerOwned = std::make_unique<FakeDatePicker>();
        // The pointer is taken before the move, because the owning one is empty after install. The
        // two fakes below follow the same order.
        picker = pickerOwned.get();
        DatePicker::install(std::move(pickerOwned));
        auto dialogsOwned = std::make_unique<FakeFileDialogs>();
        dialogs = dialogsOwned.get();
        FileDialogs::install(std::move(dialogsOwned));
        auto clipboardOwned = std::make_unique<FakeClipboard>();
        clipboard = clipboardOwned.get();
        Clipboard::install(std::move(clipboardOwned));
        // With the clock fixed, the suggested export names are known in advance: they end in these
        // milliseconds.
        Clock::install(std::make_unique<FixedClock>(Clock::TimePoint(std::chrono::milliseconds(kNowMs))));
    }
    ~StatsScene()
    {
        // Requests are settled while the fakes are still installed, since a reply handled later
        // could ask for the clock or a dialog that is gone.
        settleRequests();
        DatePicker::install(nullptr);
        FileDialogs::install(nullptr);
        Clipboard::install(nullptr);
        Clock::install(nullptr);
    }

    // `held`: every answer kept back until the test releases it.
    void answer(const std::function<Json(const FakeServer::Request&)>& body, bool held = false)
    {
        // The handler copies `body` because it outlives this call. It runs for each request, so an
        // answer can depend on the query, for example on the page number.
        server.on("GET", kPath, [body, held](const FakeServer::Request& request) {
            FakeServer::Response response = FakeServer::Response::json(reply(body(request)));
            response.held = held;
            return response;
        });
    }
    void answer(const Json& body)
    {
        answer([body](const FakeServer::Request&) { return body; });
    }

    QStringList queries() const
    {
        QStringList out;
        for (const FakeServer::Request& request : server.requestsTo(kPath)) {
            // Queries are kept raw and in the order received, so value(2) is the third read.
            // Comparing whole strings also fixes the order of the parameters and shows any that is
            // too many.
            out << QString::fromLatin1(request.rawQuery);
        }
        return out;
    }
    // Counts requests received, whether or not they have been answered. A test that needs the
    // result on screen waits for settled() as well.
    int reads() const { return int(server.requestsTo(kPath).size()); }

    StatsSectionPage* open(const QString& kind)
    {
        // The page goes to the navigator and may be deleted when it is popped, so tests that close
        // it hold it in a QPointer.
        auto* page =
            new StatsSectionPage(StatsApi(statsSession().cookie, QStringLiteral("zh-TW")), kind, statsSession());
        appPageRouteDetached(&navigator, page);
        return page;
    }
};

// A view of one open page that keeps nothing but the pointer. Widgets are looked up at each call,
// so it stays right when the page changes its contents, but it must not be used after the page is
// deleted.
struct Section {
    StatsSectionPage* page;

    StatsEntryList* entries() const { return page->findChild<StatsEntryList*>(QStringLiteral("statsEntryList")); }
    StatsEntryList* afterPager() const
    {
        return page->findChild<StatsEntryList*>(QStringLiteral("statsEntriesAfterPager"));
    }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QLatin1String(name)); }
    // The chip's object name is the period with "Chip" added, so "week" finds weekChip.
    QPushButton* chip(const char* period) const { return button((QByteArray(period) + "Chip").constData()); }
    QPushButton* exportButton() const { return button("exportButton"); }
    // Visibility is asked relative to the page, so the answer doesn't depend on whether the window
    // itself is on screen.
    bool loading() const { return page->findChild<QWidget*>(QStringLiteral("sectionSpinner"))->isVisibleTo(page); }
    // A hidden line counts as no error, even if the label still holds the text of an earlier one.
    QString error() const
    {
        auto* line = page->findChild<QLabel*>(QStringLiteral("sectionError"));
        return line->isVisibleTo(page) ? line->text() : QString();
    }
    // Looks at the frame around the list and not at the list, because the frame is what gets
    // hidden when a read fails.
    bool viewShown() const { return entries()->parentWidget()->isVisibleTo(page); }
    QStringList lines() const
    {
        QStringList out;
        for (const StatsViewRow& row : entries()->rows()) {
            out << row.text();
        }
        return out;
    }
    // True after a failed read too, and also between reads. After a press, tests therefore wait
    // for the count of reads to rise before they trust it.
    bool settled() const { return !loading(); }
    void clickLine(int row) const
    {
        // The list is polished first, so that the row positions are computed with its final style.
        // The point lies 4 pixels below the top of the row, inside the line.
        StatsEntryList* list = entries();
        list->ensurePolished();
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, list->rowTop(row) + 4));
    }
};

// Doesn't wait for the first read: tests with held answers need the section while it is still
// loading.
Section openSection(StatsScene& scene, const QString& kind)
{
    Section section{scene.open(kind)};
    return section;
}

// Makes `count` drawings numbered from startAt, the first of them without a control number. So
// startAt 1 and count 30 give D-1 to D-30, with D-1 the one that can't be opened. `total` is free
// of `count`, as a page holds a part of the whole.
Json drawingPage(int page, int total, int count, int startAt = 1)
{
    Json items = Json::array();
    for (int index = 0; index < count; ++index) {
        const int number = startAt + index;
        items.push_back({{"drawing_no", "D-" + std::to_string(number)},
                         {"control_no", number == startAt ? "" : "C" + std::to_string(number)},
                         {"completed_at", "2026-01-01 09:00"},
                         {"setup_seconds", 600},
                         {"piece_seconds", 45}});
    }
    return Json{{"items", items}, {"total", total}, {"page", page}, {"page_size", 30}};
}

// `who` marks where the rows came from, so that a workbook shows whether it was written from the
// page on screen or from the export's own read.
Json ngItems(const char* who, int count)
{
    Json items = Json::array();
    for (int index = 0; index < count; ++index) {
        items.push_back({{"operator_name", who},
                         {"drawing_no", "D-" + std::to_string(index)},
                         {"control_no", "C" + std::to_string(index)},
                         {"ng_qty", 1},
                         {"reason", "刮傷"},
                         {"date", "2026-01-01"}});
    }
    return items;
}

} // namespace

// The statistics home and the section screen: periods, reads, the views' frame, drill-down.
class StatsPagesTest : public QObject {
    Q_OBJECT
private slots:
    void homeShowsTheSevenSectionsOnceItsTextsAreIn()
    {
        StatsScene scene;
        openHomeFirstScreen(QStringLiteral("module_stats"), statsSession(), &scene.navigator);
        QCOMPARE(scene.navigator.topName(), QStringLiteral("stats_home"));
        auto* home = qobject_cast<StatsHomePage*>(scene.navigator.topPage());
        QVERIFY(home);
        // Listed from top to bottom as the home must show them; the loop below relies on this
        // order.
        const QStringList names{"summarySectionButton", "drawingSectionButton",    "machineSectionButton",
                                "setupSectionButton",   "efficiencySectionButton", "ngSectionButton",
                                "operatorSectionButton"};
        QTRY_VERIFY(home->findChild<QPushButton*>(names[0])->isVisible());
        // The last button is awaited at its final height, so the layout is done before the
        // positions are compared without retries.
        QTRY_COMPARE(home->findChild<QPushButton*>(names[6])->height(), 48);
        int lastTop = -1;
        for (const QString& name : names) {
            auto* button = home->findChild<QPushButton*>(name);
            QCOMPARE(button->height(), 48);
            QVERIFY(button->y() > lastTop);
            // The first button has none above it to measure from. Every later one starts 56 pixels
            // below the one before: 48 of height and 8 of gap.
            if (lastTop >= 0) {
                QCOMPARE(button->y() - lastTop, 48 + 8);
            }
            lastTop = button->y();
        }
        QCOMPARE(home->findChild<QPushButton*>(names[5])->text(), appText("stats_ng"));
        // The home's footer leads to the system home only.
        const auto footerButtons = home->findChild<ModuleNavigationFooter*>()->findChildren<QAbstractButton*>();
        // Buttons that don't apply may exist in the footer but stay hidden, so the shown ones are
        // counted.
        int shownButtons = 0;
        for (QAbstractButton* button : footerButtons) {
            shownButtons += button->isVisibleTo(home) ? 1 : 0;
        }
        QCOMPARE(shownButtons, 1);
        saveScreenshot(scene.navigator, QStringLiteral("stats_home.png"));
        // The home itself reads no statistics, which is why nothing needed scripting until now.
        QCOMPARE(scene.reads(), 0);

        scene.answer(Json{{"items", Json::array()}});
        QTest::mouseClick(home->findChild<QPushButton*>(names[1]), Qt::LeftButton);
        // The scene's first page, the statistics home and the section make three.
        QCOMPARE(scene.navigator.depth(), 3);
        QVERIFY(qobject_cast<StatsSectionPage*>(scene.navigator.topPage()));
        QTRY_COMPARE(scene.reads(), 1);
        // An empty search is still sent as q=, and the page number is there from the first read
        // on.
        QCOMPARE(scene.queries().value(0), QStringLiteral("action=drawing_history&lang=zh-TW&period=today&q=&page=1"));
        QCOMPARE(scene.server.requestsTo(kPath).value(0).header("Cookie"), QByteArray("PHPSESSID=office"));
    }

    void firstReadOfEverySection_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("query");
        // In these rows the drawing and NG lists send a page number, and the drawing list alone
        // sends a search. An unknown kind must fall back to the summary instead of failing.
        QTest::newRow("summary") << "summary"
                                 << "action=summary&lang=zh-TW&period=today";
        QTest::newRow("drawing") << "drawing"
                                 << "action=drawing_history&lang=zh-TW&period=today&q=&page=1";
        QTest::newRow("machine") << "machine"
                                 << "action=machines&lang=zh-TW&period=today";
        QTest::newRow("setup") << "setup"
                               << "action=technician_setup&lang=zh-TW&period=today";
        QTest::newRow("efficiency") << "efficiency"
                                    << "action=efficiency&lang=zh-TW&period=today";
        QTest::newRow("ng") << "ng"
                            << "action=ng&lang=zh-TW&period=today&page=1";
        QTest::newRow("operator") << "operator"
                                  << "action=people&lang=zh-TW&period=today";
        QTest::newRow("unknown kind reads the summary") << "bogus"
                                                        << "action=summary&lang=zh-TW&period=today";
    }
    void firstReadOfEverySection()
    {
        QFETCH(QString, kind);
        QFETCH(QString, query);
        StatsScene scene;
        // An empty reply is valid for every kind: the view must show, with no rows, and not turn
        // into an error.
        scene.answer(Json::object());
        const Section section = openSection(scene, kind);
        QTRY_VERIFY(section.settled());
        // The whole list is compared, so a second read on opening would fail here.
        QCOMPARE(scene.queries(), QStringList{query});
        QVERIFY(section.viewShown());
    }

    void periodChipsReadAgainAndCustomRangeSticks()
    {
        StatsScene scene;
        scene.answer(Json{{"completed_work", {{"lathe", 1}}}});
        const Section section = openSection(scene, QStringLiteral("summary"));
        QTRY_VERIFY(section.settled());
        QTest::mouseClick(section.chip("today"), Qt::LeftButton); // the selected chip reads again
        QTRY_COMPARE(scene.reads(), 2);
        QTRY_VERIFY(section.settled());

        // One answer for each picker, start first, and scripted before the press because the
        // pickers open as soon as the chip is clicked.
        scene.picker->answers = {QDate(2026, 3, 3), QDate(2026, 3, 5)};
        QTest::mouseClick(section.chip("custom"), Qt::LeftButton);
        QTRY_COMPARE(scene.reads(), 3);
        QTRY_VERIFY(section.settled());
        QCOMPARE(scene.queries().value(2),
                 QStringLiteral("action=summary&lang=zh-TW&period=custom&date_from=2026-03-03&date_to=2026-03-05"));
        QVERIFY(section.chip("custom")->isChecked());
        QVERIFY(!section.chip("today")->isChecked());
        QCOMPARE(scene.picker->requests.size(), 2);
        const DatePickerRequest first = scene.picker->requests[0];
        QCOMPARE(first.initial, QDate(2026, 1, 1)); // today from the clock
        QCOMPARE(first.first, QDate(2017, 1, 1));
        QCOMPARE(first.last, QDate(2028, 1, 1));
        QCOMPARE(first.helpText, QStringLiteral("起"));
        QCOMPARE(first.cancelText, QStringLiteral("取消"));
        QCOMPARE(first.okText, QStringLiteral("確定"));
        // With no end chosen before, the second picker opens on the start. Days before the start
        // can't be picked, so the range can't run backwards.
        const DatePickerRequest second = scene.picker->requests[1];
        QCOMPARE(second.initial, QDate(2026, 3, 3));
        QCOMPARE(second.first, QDate(2026, 3, 3));
        QCOMPARE(second.helpText, QStringLiteral("迄"));

        QTest::mouseClick(section.chip("week"), Qt::LeftButton);
        QTRY_COMPARE(scene.reads(), 4);
        // The dates go with the custom period alone. The week's query has none, although the range
        // is still remembered for the next custom press.
        QCOMPARE(scene.queries().value(3), QStringLiteral("action=summary&lang=zh-TW&period=week"));
        QTRY_VERIFY(section.settled());
        // Custom again opens on the days kept; cancelling either picker sends nothing.
        scene.picker->answers = {std::nullopt};
        QTest::mouseClick(section.chip("custom"), Qt::LeftButton);
        // Cancelling the first picker ends it there: three requests so far, not four.
        QTRY_COMPARE(scene.picker->requests.size(), 3);
        QCOMPARE(scene.picker->requests[2].initial, QDate(2026, 3, 3));
        scene.picker->answers = {QDate(2026, 4, 1), std::nullopt};
        QTest::mouseClick(section.chip("custom"), Qt::LeftButton);
        // Two more pickers, five in all. The first was answered and the second cancelled, so 1
        // April must not become the range.
        QTRY_COMPARE(scene.picker->requests.size(), 5);
        // The stored end lies before the new start: the second picker opens on the start.
        QCOMPARE(scene.picker->requests[4].initial, QDate(2026, 4, 1));
        // Nothing signals that a request was not sent, so the test gives it a moment to show up
        // before counting.
        QTest::qWait(50); // the cancelled range reads nothing
        QCOMPARE(scene.reads(), 4);
        // A cancelled choice leaves the selection as it was: the week stays checked although
        // custom was the chip last pressed.
        QVERIFY(section.chip("week")->isChecked());
        QVERIFY(!section.chip("custom")->isChecked());
        // The chosen chip is the filled one, the others outlined.
        for (const char* period : {"today", "week", "month", "custom"}) {
            // The array is built so that the texts are compared; two plain literals would compare
            // their addresses.
            const bool chosen = QByteArray(period) == "week";
            QCOMPARE(section.chip(period)->property("filled").toBool(), chosen);
            QCOMPARE(section.chip(period)->property("outlined").toBool(), !chosen);
        }
        // Loaded, the list follows the chips with no band of the hidden spinner between them.
        QWidget* list = section.page->findChild<QWidget*>(QStringLiteral("statsEntriesAfterPager"))->parentWidget();
        // geometry() is relative to the parent, so this gap has a meaning as long as the chip row
        // and the list's frame share one. The check below prints the measured gap when it fails.
        const int chipsBottom = section.chip("week")->parentWidget()->geometry().bottom();
        QVERIFY2(list->geometry().top() - chipsBottom <= 24,
                 qPrintable(QString::number(list->geometry().top() - chipsBottom)));
    }

    void onlyTheLatestReadIsApplied()
    {
        StatsScene scene;
        // "today" is answered when the test lets it, "week" at once.
        scene.server.on("GET", kPath, [](const FakeServer::Request& request) {
            // The period is sent back as the row's date, so each line on screen tells which read
            // it came from.
            const std::string period = request.queryValue(QStringLiteral("period")).toStdString();
            FakeServer::Response response =
                FakeServer::Response::json(reply(Json{{"rows", Json::array({{{"date", period}, {"dept", "lathe"}}})}}));
            response.held = period == "today";
            return response;
        });
        const Section section = openSection(scene, QStringLiteral("summary"));
        // The first read must have reached the server before the chip is pressed; otherwise the
        // two requests might not be in flight together and the test would prove nothing.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QTest::mouseClick(section.chip("week"), Qt::LeftButton);
        QTRY_COMPARE(scene.reads(), 2);
        // The week's reply is in while today's still runs: the spinner stays for the latest only.
        QTRY_VERIFY(section.settled());
        QVERIFY(section.lines().contains(QStringLiteral("week　車床")));
        // Now the older reply arrives after the newer one. Applied by order of arrival, it would
        // replace the week's lines with today's.
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // today's late reply arrives and changes nothing
        QVERIFY(section.lines().contains(QStringLiteral("week　車床")));
        QVERIFY(!section.lines().contains(QStringLiteral("today　車床")));
    }

    // The week has been read before the second press of a double click on it: that press reads
    // nothing more.
    void aDoubleClickOnAPeriodReadsItOnce()
    {
        StatsScene scene;
        scene.answer(Json{{"rows", Json::array()}});
        const Section section = openSection(scene, QStringLiteral("summary"));
        QTRY_VERIFY(scene.reads() == 1 && section.settled());
        // The condition is what has to hold before the second press: the first press has been read
        // and shown. At that point the chip is selected and idle, where a separate click would
        // read again, so the page has to tell a double click from two clicks.
        repeatedClickOn(section.chip("week"), 2, [&] { return scene.reads() == 2 && section.settled(); });
        ServerScene::settleRequests();
        QCOMPARE(scene.reads(), 2);
    }

    void aFailedReadShowsItsKeyAndKeepsTheEarlierReply()
    {
        StatsScene scene;
        // Answers are used in order: the opening gets a good reply, the week a 403 and the month a
        // refusal that arrives with status 200.
        scene.server.onSequence(
            "GET", kPath,
            {FakeServer::Response::json(reply(
                 Json{{"date_from", "2026-01-01"},
                      {"rows", Json::array({{{"date", "2026-01-01"}, {"dept", "mill"}, {"completed_work", 7}}})}})),
             FakeServer::Response::json(R"({"success":false})", 403),
             FakeServer::Response::json(R"({"success":false,"message_key":"stats_bad_range"})")});
        const Section section = openSection(scene, QStringLiteral("summary"));
        QTRY_VERIFY(section.settled());
        QTest::mouseClick(section.chip("week"), Qt::LeftButton);
        // The 403 carries no message key, so its text is chosen by the status alone.
        QTRY_COMPARE(section.error(), appText("stats_no_permission"));
        // The earlier reply is kept but not shown, so that old figures don't stand under the newly
        // chosen period. The chips and the export stay usable.
        QVERIFY(!section.viewShown());
        QVERIFY(section.chip("month")->isEnabled());
        QVERIFY(section.exportButton()->isEnabled());
        QTest::mouseClick(section.chip("month"), Qt::LeftButton);
        // Here the reply names a message key, and that key is shown as it came.
        QTRY_COMPARE(section.error(), QStringLiteral("stats_bad_range"));

        // The export writes the reply shown before the failures.
        QTemporaryDir dir;
        // The answer has no ending, and the export adds .xlsx to it.
        scene.dialogs->saveAnswer = dir.filePath(QStringLiteral("summary"));
        QTest::mouseClick(section.exportButton(), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("summary.xlsx"))));
        QFile file(dir.filePath(QStringLiteral("summary.xlsx")));
        // The file exists from the moment it is created, so its size and the enabled button are
        // awaited before reading; otherwise the workbook could be incomplete.
        QTRY_VERIFY(file.size() > 0 && section.exportButton()->isEnabled());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReadWorkbook book = ReadWorkbook::of(file.readAll());
        // Row 2 is the first row of data. The department is written as its translated name and not
        // as the "mill" the server sent.
        QCOMPARE(book.value(QStringLiteral("B2")), QStringLiteral("銑床"));
        QCOMPARE(book.value(QStringLiteral("C2")), QStringLiteral("7"));
        QCOMPARE(scene.dialogs->calls.value(0).titleOrSuggestedName, QStringLiteral("summary_1767225600000.xlsx"));
    }

    void anyOtherFailureShowsTheServerError()
    {
        StatsScene scene;
        // Closed before the section opens, so the read gets no reply at all and there is neither a
        // status nor a key to choose a text by.
        scene.server.close();
        const Section section = openSection(scene, QStringLiteral("machine"));
        QTRY_COMPARE(section.error(), QStringLiteral(u"統計資料載入失敗"));
    }

    void exportWaitsWhileLoadingAndTheSpinnerShows()
    {
        StatsScene scene;
        // The reply is held so that the loading state lasts long enough to be checked.
        scene.answer([](const FakeServer::Request&) { return Json::object(); }, true);
        const Section section = openSection(scene, QStringLiteral("efficiency"));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(section.loading());
        QVERIFY(!section.exportButton()->isEnabled());
        // The export has nothing to write yet, but another period may be chosen without waiting
        // for this one.
        QVERIFY(section.chip("week")->isEnabled());
        scene.server.releaseHeld();
        QTRY_VERIFY(section.settled());
        QVERIFY(section.exportButton()->isEnabled());
    }

    void pagerSearchAndDrillDown()
    {
        StatsScene scene;
        // 31 drawings at 30 to a page make two pages: the first holds D-1 to D-30, the second D-31
        // alone.
        scene.answer([](const FakeServer::Request& request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            return drawingPage(page, 31, page == 1 ? 30 : 1, page == 1 ? 1 : 31);
        });
        const Section section = openSection(scene, QStringLiteral("drawing"));
        QTRY_VERIFY(section.settled());
        // Looked up once and read again after later reads, so the label must be kept and updated,
        // not made anew.
        auto* pageText = section.page->findChild<QLabel*>(QStringLiteral("pageText"));
        QVERIFY(pageText->isVisibleTo(section.page));
        QCOMPARE(pageText->text(), QStringLiteral("1 / 2"));
        // At either end the button that would leave the range is disabled: previous on page 1,
        // next on page 2 of 2.
        QVERIFY(!section.button("previousPage")->isEnabled());
        QVERIFY(section.button("nextPage")->isEnabled());
        saveScreenshot(scene.navigator, QStringLiteral("stats_section_drawing.png"));

        QTest::mouseClick(section.button("nextPage"), Qt::LeftButton);
        QTRY_COMPARE(scene.reads(), 2);
        QCOMPARE(scene.queries().value(1), QStringLiteral("action=drawing_history&lang=zh-TW&period=today&q=&page=2"));
        QTRY_VERIFY(section.settled());
        QCOMPARE(pageText->text(), QStringLiteral("2 / 2"));
        QVERIFY(!section.button("nextPage")->isEnabled());

        // The search goes back to page 1 and is sent with every later read, a chip's too.
        auto* field = section.page->findChild<LabeledTextField*>(QStringLiteral("drawingSearchField"));
        // The spaces around the text must be cut before it is sent: the query below has q=D-3.
        field->input()->setText(QStringLiteral(" D-3 "));
        QTest::keyClick(field->input(), Qt::Key_Return);
        QTRY_COMPARE(scene.reads(), 3);
        QCOMPARE(scene.queries().value(2),
                 QStringLiteral("action=drawing_history&lang=zh-TW&period=today&q=D-3&page=1"));
        QTRY_VERIFY(section.settled());
        // The field is not touched here. The search comes from what was last submitted, and it
        // goes out with the new period.
        QTest::mouseClick(section.chip("month"), Qt::LeftButton);
        QTRY_COMPARE(scene.reads(), 4);
        QCOMPARE(scene.queries().value(3),
                 QStringLiteral("action=drawing_history&lang=zh-TW&period=month&q=D-3&page=1"));
        QTest::mouseClick(section.button("drawingSearchButton"), Qt::LeftButton);
        QTRY_COMPARE(scene.reads(), 5);
        QTRY_VERIFY(section.settled());

        // The first drawing has no control number: nothing opens. The second opens its work order.
        const int depth = scene.navigator.depth();
        section.clickLine(0);
        QCOMPARE(scene.navigator.depth(), depth);
        section.clickLine(4);
        QCOMPARE(scene.navigator.depth(), depth + 1);
        auto* detail = qobject_cast<JobDetailPage*>(scene.navigator.topPage());
        QVERIFY(detail);
        // The work order's own requests go to another path, so they would not show in this count.
        QCOMPARE(scene.reads(), 5); // the section does not reload when the detail opens
    }

    void aLongLineIsElidedWithItsTextAsTooltip()
    {
        StatsScene scene;
        // 400 wide letters don't fit on a line of the list, so this name is sure to be cut.
        const std::string longName(400, 'W');
        scene.answer(Json{
            {"items", Json::array({{{"drawing_no", longName}, {"control_no", "C1"}}, {{"drawing_no", "short"}}})}});
        const Section section = openSection(scene, QStringLiteral("drawing"));
        QTRY_VERIFY(section.settled());
        StatsEntryList* list = section.entries();
        // The tooltip is asked by height within the list, and 2 pixels below a row's top lies
        // inside that row. A line that fits has none, as the next check shows.
        QCOMPARE(list->toolTipAt(list->rowTop(0) + 2), QString::fromStdString(longName));
        QVERIFY(list->toolTipAt(list->rowTop(3) + 2).isEmpty());
        // Server texts are painted, never laid out as rich text.
        QVERIFY(list->findChildren<QLabel*>().isEmpty());
    }

    void twoThousandMachinesCostNoWidgetPerRow()
    {
        StatsScene scene;
        Json rows = Json::array();
        // The rows alternate between the two departments and have different codes and figures, so
        // the lines can't all be the same text.
        for (int index = 0; index < 2000; ++index) {
            rows.push_back({{"date", "2026-01-01"},
                            {"dept", index % 2 ? "lathe" : "mill"},
                            {"machine_code", "M" + std::to_string(index)},
                            {"setup_count", index},
                            {"setup_seconds", index * 7},
                            {"production_seconds", 3600},
                            {"fault_seconds", 0},
                            {"idle_seconds", 120},
                            {"utilization_pct", 55.5}});
        }
        // Answered from bytes made beforehand: the scripted server runs on this thread too.
        scene.server.on("GET", kPath, FakeServer::Response::json(reply(Json{{"rows", rows}})));
        // Counted before the section opens, so the difference is what the whole page adds. The
        // page's own buttons and labels fit under the limit of 80; one widget per row would add
        // thousands.
        const int widgetsBefore = int(QApplication::allWidgets().size());
        const Section section = openSection(scene, QStringLiteral("machine"));
        // The lines are made on a worker; no timed check here (the stall is the benchmark's), only
        // what keeps the UI thread short: no widget per row and a paint of the rows in view.
        QTRY_VERIFY_WITH_TIMEOUT(section.settled(), 20000);
        QTRY_VERIFY(section.entries()->lastPaintedRows() > 0); // the first paint of the long list
        // Each of the 2000 machines takes four lines, which makes 8000.
        QCOMPARE(section.entries()->rows().size(), std::size_t(8000));
        QVERIFY2(int(QApplication::allWidgets().size()) - widgetsBefore < 80,
                 qPrintable(QString::number(QApplication::allWidgets().size() - widgetsBefore)));
        // A paint of the full list would touch 8000 rows. Staying under 200 shows that the paint
        // is limited to what is in view.
        QVERIFY(section.entries()->lastPaintedRows() < 200);
    }

    void closingTheSectionDropsALateReply()
    {
        StatsScene scene;
        scene.answer([](const FakeServer::Request&) { return Json::object(); }, true);
        // The QPointer turns null when the page is deleted, so the test can tell a page that is
        // gone from one that is merely no longer shown.
        QPointer<StatsSectionPage> page = openSection(scene, QStringLiteral("operator")).page;
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.navigator.pop();
        // Deletion may come some time after the pop. The reply is released once the page is really
        // gone, which is the case under test.
        QTRY_VERIFY(!page);
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // the late reply changes nothing
        // One page is left, the scene's first, so the late reply has neither brought the section
        // back nor opened anything.
        QCOMPARE(scene.navigator.depth(), 1);
    }
};

// Exporting a section: the NG refetch, the file name, saving and its message.
class StatsExportTest : public QObject {
    Q_OBJECT
private slots:
    void ngExportRefetchesEveryRowAndSaves()
    {
        StatsScene scene;
        // The query parameter `all` tells the export's own read from the paging reads. The two
        // give different names and counts, so the workbook shows which one was used.
        scene.answer([](const FakeServer::Request& request) {
            if (request.hasQuery(QStringLiteral("all"))) {
                return Json{{"items", ngItems("Everyone", 45)}, {"total", 45}, {"page", 1}, {"page_size", 500}};
            }
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            return Json{{"items", ngItems("Shown", 3)}, {"total", 95}, {"page", page}, {"page_size", 30}};
        });
        const Section section = openSection(scene, QStringLiteral("ng"));
        QTRY_VERIFY(section.settled());
        // Two presses lead to page 3, each awaited before the next. The export must then fetch
        // every row although a later page is on screen.
        QTest::mouseClick(section.button("nextPage"), Qt::LeftButton);
        QTRY_VERIFY(section.settled() && scene.reads() == 2);
        QTest::mouseClick(section.button("nextPage"), Qt::LeftButton);
        QTRY_VERIFY(section.settled() && scene.reads() == 3);
        QTemporaryDir dir;
        scene.dialogs->saveAnswer = dir.filePath(QStringLiteral("report"));
        QTest::mouseClick(section.exportButton(), Qt::LeftButton);
        // Checked straight after the press: the button is disabled within the click itself, before
        // any reply, so the second press can't start another export.
        QVERIFY(!section.exportButton()->isEnabled());
        QTest::mouseClick(section.exportButton(), Qt::LeftButton); // a double press opens one dialog
        const QString written = dir.filePath(QStringLiteral("report.xlsx"));
        QTRY_VERIFY(section.exportButton()->isEnabled());
        // The export repeats the query of the page shown, page=3 included, and adds all=1 and a
        // larger page size.
        QCOMPARE(scene.queries().value(3),
                 QStringLiteral("action=ng&lang=zh-TW&period=today&page=3&all=1&page_size=500"));
        QCOMPARE(scene.reads(), 4);
        QCOMPARE(scene.dialogs->calls.size(), 1);
        QCOMPARE(scene.dialogs->calls[0].titleOrSuggestedName, QStringLiteral("ng_1767225600000.xlsx"));
        QCOMPARE(scene.dialogs->calls[0].startFolder,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The message has two lines: that the file was saved, and its full path with the ending
        // the export added.
        QCOMPARE(scene.snack(),
                 appText("stats_xlsx_saved") + u'\n' + appText("stats_csv_path") + QStringLiteral("：") + written);
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReadWorkbook book = ReadWorkbook::of(file.readAll());
        // 45 rows below the heading fill rows 2 to 46, so B46 is the last one and B47 must be
        // missing.
        QCOMPARE(book.value(QStringLiteral("B2")), QStringLiteral("Everyone"));
        QCOMPARE(book.value(QStringLiteral("B46")), QStringLiteral("Everyone"));
        QVERIFY(!book.has(QStringLiteral("B47")));
        // The screen still shows page 3.
        QCOMPARE(section.page->findChild<QLabel*>(QStringLiteral("pageText"))->text(), QStringLiteral("3 / 4"));
    }

    void ngExportWithTheServerDownSavesThePageShown()
    {
        StatsScene scene;
        scene.answer(Json{{"items", ngItems("Shown", 3)}, {"total", 3}});
        const Section section = openSection(scene, QStringLiteral("ng"));
        QTRY_VERIFY(section.settled());
        // The first read has been shown by now, so the failure hits the export's refetch and
        // nothing else. The export then writes the rows it already has.
        scene.server.close();
        QTemporaryDir dir;
        // This answer already ends in .xlsx, and the ending must not be added a second time.
        scene.dialogs->saveAnswer = dir.filePath(QStringLiteral("page.xlsx"));
        QTest::mouseClick(section.exportButton(), Qt::LeftButton);
        QTRY_VERIFY(scene.dialogs->calls.size() == 1 && section.exportButton()->isEnabled());
        QFile file(dir.filePath(QStringLiteral("page.xlsx")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReadWorkbook book = ReadWorkbook::of(file.readAll());
        // The three rows of the page fill rows 2 to 4. The message is the same as after a complete
        // export.
        QCOMPARE(book.value(QStringLiteral("B4")), QStringLiteral("Shown"));
        QVERIFY(!book.has(QStringLiteral("B5")));
        QVERIFY(scene.snack().startsWith(appText("stats_xlsx_saved")));
    }

    void cancelSaysNothingAndAnUnwritablePathCopiesTheName()
    {
        StatsScene scene;
        scene.answer(Json{{"masters", Json::array({{{"operator_name", "Budi"}}})}});
        const Section section = openSection(scene, QStringLiteral("operator"));
        QTRY_VERIFY(section.settled());
        // An empty answer is the user cancelling, which is not a failure: no message, and nothing
        // copied.
        scene.dialogs->saveAnswer = std::nullopt;
        QTest::mouseClick(section.exportButton(), Qt::LeftButton);
        QTRY_VERIFY(scene.dialogs->calls.size() == 1 && section.exportButton()->isEnabled());
        QCOMPARE(scene.snacks.all(), QStringList());
        QVERIFY(scene.clipboard->text.isEmpty());

        // The folder doesn't exist, so the dialog succeeds and the writing fails. What ends up on
        // the clipboard is the suggested name, not this path.
        scene.dialogs->saveAnswer = QStringLiteral("/nonexistent-folder/deep/report");
        QTest::mouseClick(section.exportButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.snack(), appText("stats_xlsx_copied"));
        QCOMPARE(scene.clipboard->text, QStringLiteral("operator_1767225600000.xlsx"));
        QTRY_VERIFY(section.exportButton()->isEnabled());
    }

    void aFailingClipboardEndsTheExportWithoutAMessage()
    {
        StatsScene scene;
        // Takes the place of the fake the scene installed, so the scene's pointer to that one is
        // cleared next. The scene's destructor removes this clipboard like any other.
        Clipboard::install(std::make_unique<FailingClipboard>());
        scene.clipboard = nullptr;
        scene.answer(Json::object());
        const Section section = openSection(scene, QStringLiteral("summary"));
        QTRY_VERIFY(section.settled());
        // Here the dialog itself fails, which leads to the same copying of the name; the clipboard
        // then throws.
        scene.dialogs->saveFails = true;
        QTest::mouseClick(section.exportButton(), Qt::LeftButton);
        // The button has to come back even though an exception ended the export, or the section
        // could not be exported again.
        QTRY_VERIFY(scene.dialogs->calls.size() == 1 && section.exportButton()->isEnabled());
        QTest::qWait(50); // no message follows
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    void closingTheScreenDuringTheDialogStillWritesWithoutAMessage()
    {
        StatsScene scene;
        scene.answer(Json::object());
        // The page is deleted during this test, so it is held in a QPointer and wrapped in a
        // Section just for the calls made while it exists.
        QPointer<StatsSectionPage> page = openSection(scene, QStringLiteral("setup")).page;
        QTRY_VERIFY(Section{page}.settled());
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("late.xlsx"));
        scene.dialogs->saveAnswer = target;
        // Pops the page while the dialog is open, so the chosen path comes back to an export whose
        // page has been closed.
        scene.dialogs->beforeAnswer = [&scene] { scene.navigator.pop(); };
        QTest::mouseClick(Section{page}.exportButton(), Qt::LeftButton);
        // The user has chosen a file, so it is still written after the page is closed. The export
        // therefore can't depend on the page for its data from this point on.
        QTRY_VERIFY(QFile::exists(target) && QFileInfo(target).size() > 0);
        QTRY_VERIFY(!page);
        QTest::qWait(50); // no message follows
        // The message belongs to the closed screen, so none may appear on the page that is now on
        // top.
        QCOMPARE(scene.snacks.all(), QStringList());
    }
};

// Both classes are declared in this .cpp file, so the .moc file must be included after them for
// Q_OBJECT to link.
TOVRA_TEST(StatsPagesTest)
TOVRA_TEST(StatsExportTest)

#include "stats_pages_test.moc"

/*
 * Builds the Excel export of statistics sections from JSON replies and checks the outcome at two
 * levels: finished workbooks are read back cell by cell, and the row builders are called directly,
 * with their typed cells turned into short strings. `built` runs the first route and `described`
 * serves the second. Both use one shared text snapshot, so the expected labels are the built-in
 * ones as long as the loaded texts are cleared before the snapshot is first taken. The last tests
 * cover building on a worker thread and the message shown after a save.
 */
#include "core/l10n/app_text.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/stats/stats_section_sheets.h"
#include "core/stats/stats_xlsx_message.h"
#include "support/optional_text_metatype.h"
#include "support/stats_workbook_reading.h"
#include "support/test_registry.h"

#include <QTest>
#include <QThread>

using namespace stats;

#include <memory>

#include <limits>

namespace {

// Taken on the first call and kept for the whole run, so that call has to come after initTestCase
// has cleared the loaded texts.
const AppTextSnapshot& texts()
{
    static const AppTextSnapshot snapshot = AppTextSnapshot::take(statsExportTextKeys());
    return snapshot;
}

// When no workbook is built the result is an empty ReadWorkbook, so a test fails on its first
// expected value instead of reading an empty optional.
ReadWorkbook built(const char* kind, const Json& reply)
{
    const std::optional<QByteArray> bytes = _buildExcelBytes(QString::fromLatin1(kind), reply, texts());
    return bytes ? ReadWorkbook::of(*bytes) : ReadWorkbook{};
}

// A cell in one line: "—", "text:…", "num:…", "dur:…", "date:…", "pct:…" (+ "/fill").
QString described(const StatsXlsxCell& cell)
{
    return std::visit(
        [](const auto& c) -> QString {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, StatsXlsxText>) {
                return QStringLiteral("text:") + c.text;
            } else if constexpr (std::is_same_v<T, StatsXlsxNumber>) {
                return QStringLiteral("num:") + QString::number(c.value);
            } else if constexpr (std::is_same_v<T, StatsXlsxDate>) {
                return QStringLiteral("date:") + c.text;
            } else if constexpr (std::is_same_v<T, StatsXlsxDuration>) {
                return QStringLiteral("dur:") + QString::number(c.seconds);
            } else {
                // The remaining type is the percentage. An unset value reads "pct:none", which
                // keeps it apart from a real 0, and "/fill" marks a cell that asks for the
                // achievement colour.
                return QStringLiteral("pct:") + (c.value ? QString::number(*c.value) : QStringLiteral("none"))
                    + (c.achievementFill ? QStringLiteral("/fill") : QString());
            }
        },
        cell);
}

QStringList described(const StatsXlsxCellRow& row)
{
    QStringList out;
    for (const StatsXlsxCell& cell : row) {
        out.append(described(cell));
    }
    return out;
}

} // namespace

// What each section writes, with the built-in zh-TW texts.
class StatsSectionSheetsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, ahead of the first call to `texts`, so texts loaded by another
    // test class do not end up in the snapshot.
    void initTestCase() { AppText::clear(); }

    // With `rows` present there is one sheet row per record. Numbers sent as text count, a
    // fraction becomes 0, an unreadable date stays as text, and the unknown department "paint" is
    // filed under the label for others.
    void summaryWithRows()
    {
        const ReadWorkbook book =
            built("summary",
                  Json::parse(R"({"rows":[{"date":"2024-03-05","dept":"mill","completed_work":"4",)"
                              R"("overdue_work":1.5,"deliverable_jobs":2},{"date":"x","dept":"paint"}]})"));
        QCOMPARE(book.sheetNames, QStringList{appText("stats_overview")});
        QCOMPARE(book.value("B1"), QStringLiteral("部門"));
        QCOMPARE(book.cells["A2"].numberFormat, QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(book.value("B2"), QStringLiteral("銑床"));
        QCOMPARE(book.value("C2"), QStringLiteral("4"));
        QCOMPARE(book.value("D2"), QStringLiteral("0")); // 1.5 is no integer
        QCOMPARE(book.value("B3"), QStringLiteral("其他"));
        QCOMPARE(book.value("A3"), QStringLiteral("x"));
    }

    // Without `rows` the sheet has one line for lathe and one for mill, built from the totals.
    // `date_from` wins over `from`: 45352 is Excel's day number for 2024-03-01, whereas 2000-01-01
    // would give 36526.
    void summaryFromTotals()
    {
        const ReadWorkbook book = built("summary",
                                        Json::parse(R"({"date_from":"2024-03-01","from":"2000-01-01",)"
                                                    R"("completed_work":{"lathe":3,"mill":2,"other":1},)"
                                                    R"("deliverable_jobs":9})"));
        QCOMPARE(book.value("A1"), QStringLiteral("起"));
        QCOMPARE(book.value("A2"), QStringLiteral("45352"));
        QCOMPARE(book.value("B2"), QStringLiteral("—")); // `to` is never read
        QCOMPARE(book.value("C2"), QStringLiteral("車床"));
        QCOMPARE(book.value("D2"), QStringLiteral("3"));
        QCOMPARE(book.value("D3"), QStringLiteral("2"));
        QCOMPARE(book.value("F2"), QStringLiteral("9"));
        QCOMPARE(book.value("F3"), QStringLiteral("0"));
        QVERIFY(!book.has("A4")); // no row for "other"
    }

    // The two department lines still appear, with dashes for the dates and 0 for the figures, so
    // an empty reply gives a sheet and not nothing.
    void summaryAfterAFailedLoad()
    {
        const ReadWorkbook book = built("summary", Json::object());
        for (const char* cell : {"A2", "B2", "A3", "B3"}) {
            QCOMPARE(book.value(cell), QStringLiteral("—"));
        }
        for (const char* cell : {"D2", "E2", "F2", "D3", "E3", "F3"}) {
            QCOMPARE(book.value(cell), QStringLiteral("0"));
        }
    }

    // `piece_seconds` comes first and the average steps in when it is null: the first item shows
    // 90 s as 00:01:30, the second its own 5 s although the average is 90. The setup time 3661 s
    // is 1 h, 1 min and 1 s.
    void drawing()
    {
        const ReadWorkbook book =
            built("drawing",
                  Json::parse(R"({"items":[{"completed_at":"2024-03-05 10:00","drawing_no":"D-1","setup_seconds":3661,)"
                              R"("piece_seconds":null,"avg_piece_seconds":"90"},{"piece_seconds":5,)"
                              R"("avg_piece_seconds":90},7]})"));
        QCOMPARE(book.value("B1"), QStringLiteral("圖號"));
        QCOMPARE(book.value("B2"), QStringLiteral("D-1"));
        QCOMPARE(book.value("C2"), QStringLiteral("01:01:01"));
        QCOMPARE(book.value("D2"), QStringLiteral("00:01:30"));
        QCOMPARE(book.value("D3"), QStringLiteral("00:00:05"));
        QCOMPARE(book.value("A3"), QStringLiteral("—"));
        QVERIFY(!book.has("A4")); // a list element that is no object is skipped
    }

    // The unrecorded flag hides the name that came with it. A numeric drawing number is written as
    // its digits, and a null control number leaves the cell empty rather than showing a dash.
    void ng()
    {
        const Json reply = Json::parse(R"({"items":[{"date":"2024-03-05","unrecorded":true,"operator_name":"王",)"
                                       R"("drawing_no":5,"control_no":null,"ng_qty":"3","reason":"毛邊"}]})");
        QByteArray bytes = _buildExcelBytes(QStringLiteral("ng"), reply, texts()).value();
        const ReadWorkbook book = ReadWorkbook::of(bytes);
        QCOMPARE(book.sheetNames, QStringList{appText("stats_ng")});
        QCOMPARE(book.value("B2"), appText("stats_history_unrecorded"));
        QCOMPARE(book.value("C2"), QStringLiteral("5"));
        QCOMPARE(book.value("D2"), QString());
        QCOMPARE(book.value("E2"), QStringLiteral("3"));
        QCOMPARE(book.value("F2"), QStringLiteral("毛邊"));
    }

    // 32767 characters is the most an Excel cell can hold, so a reason of 40000 is cut to that
    // length.
    void longReasonIsCut()
    {
        Json reply = Json::parse(R"({"items":[{}]})");
        reply["items"][0]["reason"] = std::string(40000, 'r');
        const ReadWorkbook book = built("ng", reply);
        QCOMPARE(book.value("F2").size(), 32767);
    }

    // An empty machine name falls back to the code, and a name is used when there is one. Missing
    // seconds become 0, but a negative value passes through unchanged, and a null utilisation
    // stays unset instead of turning into 0.
    void machineRows()
    {
        const std::vector<Json> records{
            Json::parse(R"({"date":"2024-03-05","machine_code":"LATHE_01","machine_name":"",)"
                        R"("setup_count":2,"setup_seconds":60,"production_seconds":"120",)"
                        R"("fault_seconds":-5,"idle_seconds":1,"utilization_pct":"87.5"})"),
            Json::parse(R"({"machine_name":"大車床","utilization_pct":null})")};
        const std::vector<StatsXlsxCellRow> rows =
            _machineDeptExcelRows(JsonObjectRefs(records.begin(), records.end()), texts());
        QCOMPARE(described(rows[0]),
                 (QStringList{"date:2024-03-05", "text:LATHE_01", "num:2", "dur:60", "dur:120", "dur:-5", "dur:1",
                              "pct:87.5"}));
        QCOMPARE(described(rows[1]),
                 (QStringList{"text:—", "text:大車床", "num:0", "dur:0", "dur:0", "dur:0", "dur:0", "pct:none"}));
    }

    // The cells are the label, a blank, the setup count, four duration sums and the utilisation.
    // That last figure is the sum of used seconds over the sum of available seconds, held between
    // 0 and 100: 50 / 40 = 125 % becomes 100, and -5 / 10 becomes 0. It is not an average of the
    // records, as "half" shows: (1 + 1) / 4 = 50 %. With no available time it is a dash.
    void machineTotals_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QStringList>("total");
        QTest::newRow("no records: no total") << QByteArray("[]") << QStringList();
        QTest::newRow("no available time")
            << QByteArray(R"([{"setup_count":1,"used_seconds":5,"available_seconds":0},{"setup_count":2}])")
            << QStringList{"text:合計", "text:", "num:3", "dur:0", "dur:0", "dur:0", "dur:0", "text:—"};
        QTest::newRow("used above available: 100")
            << QByteArray(R"([{"used_seconds":50,"available_seconds":40,"setup_seconds":7},{"setup_seconds":8}])")
            << QStringList{"text:合計", "text:", "num:0", "dur:15", "dur:0", "dur:0", "dur:0", "pct:100"};
        // The used sum stops at the 64-bit maximum, and so does the available sum of maximum + 1,
        // which makes the ratio 100. Wrapped sums would be -2 and the lowest value, and the ratio
        // would come out near 0.
        QTest::newRow("sums saturate before the ratio")
            << QByteArray(R"([{"used_seconds":9223372036854775807,"available_seconds":9223372036854775807},)"
                          R"({"used_seconds":9223372036854775807,"available_seconds":1,"idle_seconds":-1}])")
            << QStringList{"text:合計", "text:", "num:0", "dur:0", "dur:0", "dur:0", "dur:-1", "pct:100"};
        QTest::newRow("negative used: 0")
            << QByteArray(R"([{"used_seconds":-5,"available_seconds":10}])")
            << QStringList{"text:合計", "text:", "num:0", "dur:0", "dur:0", "dur:0", "dur:0", "pct:0"};
        QTest::newRow("half") << QByteArray(R"([{"used_seconds":1,"available_seconds":4},)"
                                            R"({"used_seconds":1,"available_seconds":0}])")
                              << QStringList{"text:合計", "text:", "num:0", "dur:0",
                                             "dur:0",     "dur:0", "dur:0", "pct:50"};
    }
    void machineTotals()
    {
        QFETCH(QByteArray, records);
        QFETCH(QStringList, total);
        const Json list = Json::parse(records.toStdString());
        const std::optional<StatsXlsxCellRow> row = _machineDeptTotalRow(jsonObjectRefs(list), texts());
        QCOMPARE(row ? described(*row) : QStringList(), total);
    }

    void machineBlocks()
    {
        const ReadWorkbook allLathe = built(
            "machine",
            Json::parse(R"({"rows":[{"dept":"lathe","machine_code":"M1"},{"dept":"lathe","machine_code":"M2"}]})"));
        QCOMPARE(allLathe.sheetNames, QStringList{appText("stats_by_machine")});
        QCOMPARE(allLathe.value("A1"), QStringLiteral("車床"));
        QCOMPARE(allLathe.value("A5"), QStringLiteral("合計"));
        QCOMPARE(allLathe.value("J1"), QStringLiteral("銑床"));
        QVERIFY(allLathe.has("J2"));
        QVERIFY(!allLathe.has("J3")); // an empty mill block: title and headers only
        // Two records and a total make n = 3, so an extra block would be titled in row 8.
        QVERIFY(!allLathe.has("A8")); // no extra block
        QVERIFY(allLathe.sheetXml.contains(R"(<autoFilter ref="A2:Q5"/>)"));

        const ReadWorkbook withOther = built(
            "machine", Json::parse(R"({"rows":[{"dept":"lathe"},{"dept":"other","setup_count":4},{"dept":"x"},{}]})"));
        // n = 2 (one record and its total); the extra block is titled in row n + 5.
        QCOMPARE(withOther.value("A7"), QStringLiteral("其他"));
        QCOMPARE(withOther.value("C9"), QStringLiteral("4"));
        QCOMPARE(withOther.value("A10"), QStringLiteral("合計"));
        QCOMPARE(withOther.value("C10"), QStringLiteral("4"));
        QVERIFY(!withOther.has("A11")); // "x" and a missing department go nowhere
    }

    // The total is summed from the finished cell rows and not from the JSON, so it depends on the
    // duration being the third cell. No rows give no total.
    void setup()
    {
        const Json records = Json::parse(R"([{"date":"2024-03-05","operator_name":" 陳 ","setup_seconds":600}])");
        const std::vector<StatsXlsxCellRow> rows = _setupDeptExcelRows(jsonObjectRefs(records), texts());
        QCOMPARE(described(rows[0]), (QStringList{"date:2024-03-05", "text:陳", "dur:600"}));
        QCOMPARE(described(_setupDeptTotalRow(rows, texts()).value()), (QStringList{"text:合計", "text:", "dur:600"}));
        QVERIFY(!_setupDeptTotalRow({}, texts()));
        const StatsXlsxCellRow huge{StatsXlsxText{}, StatsXlsxText{},
                                    StatsXlsxDuration{std::numeric_limits<long long>::max()}};
        const StatsXlsxCellRow notDuration{StatsXlsxText{}, StatsXlsxText{}, StatsXlsxNumber{5}};
        // Two maximum durations stop at the maximum instead of wrapping to -2. A number in the
        // duration's place and a row without cells have to be tolerated as well.
        QCOMPARE(described(_setupDeptTotalRow({huge, huge, notDuration, {}}, texts()).value()).last(),
                 QStringLiteral("dur:%1").arg(std::numeric_limits<long long>::max()));

        const ReadWorkbook book =
            built("setup", Json::parse(R"({"rows":[{"dept":"mill","operator_name":"A","setup_seconds":60}]})"));
        // Each setup block is three columns wide with one free between them, so mill starts at E.
        QCOMPARE(book.value("E1"), QStringLiteral("銑床"));
        QCOMPARE(book.value("F3"), QStringLiteral("A"));
        QCOMPARE(book.value("E4"), QStringLiteral("合計"));
        QCOMPARE(book.value("G4"), QStringLiteral("00:01:00"));
        QVERIFY(!book.has("A3")); // the empty lathe block has no total row
    }

    void efficiency()
    {
        const Json records = Json::parse(R"([{"date":"2024-03-05","machine_code":"M","production_seconds":10,)"
                                         R"("theoretical_seconds":"20","achievement_pct":"81","overdue_count":2,)"
                                         R"("overdue_seconds":30}])");
        const std::vector<StatsXlsxCellRow> rows = _efficiencyDeptExcelRows(jsonObjectRefs(records), texts());
        QCOMPARE(described(rows[0]),
                 (QStringList{"date:2024-03-05", "text:M", "dur:10", "dur:20", "pct:81/fill", "num:2", "dur:30"}));
        // `items` stand in for an empty `rows`; no totals.
        const ReadWorkbook book =
            built("efficiency", Json::parse(R"({"rows":[],"items":[{"dept":"lathe","achievement_pct":79}]})"));
        QCOMPARE(book.sheetNames, QStringList{appText("stats_efficiency")});
        // 79 is below 80, so the cell takes the red #c62828, here with the alpha byte FF in front.
        QCOMPARE(book.cells["E3"].fill, QStringLiteral("FFC62828"));
        QVERIFY(!book.has("A4"));
        // As soon as `rows` has a record, `items` are ignored: the lathe item leaves A3 empty
        // while the mill row fills I3.
        const ReadWorkbook rowsFirst =
            built("efficiency", Json::parse(R"({"rows":[{"dept":"mill"}],"items":[{"dept":"lathe"}]})"));
        QVERIFY(!rowsFirst.has("A3"));
        QVERIFY(rowsFirst.has("I3"));
    }

    // The date cell takes the person's own date first. Without one it shows the period, as text
    // when start and end differ and as a real date when they are the same or the end is missing.
    // 45352 and 45353 are Excel's day numbers for 1 and 2 March 2024.
    void operatorPeriod_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("kind");  // of the date cell
        QTest::addColumn<QString>("value"); // as read back
        QTest::newRow("a month") << QByteArray(R"({"date_from":"2024-03-01","date_to":"2024-03-31",)"
                                               R"("masters":[{"operator_name":"A"}]})")
                                 << "text"
                                 << "2024-03-01 ~ 2024-03-31";
        QTest::newRow("one day") << QByteArray(R"({"from":"2024-03-01","to":"2024-03-01",)"
                                               R"("masters":[{"operator_name":"A","date":null}]})")
                                 << "date"
                                 << "45352";
        QTest::newRow("own date") << QByteArray(R"({"date_from":"2024-03-01","date_to":"2024-03-31",)"
                                                R"("masters":[{"date":"2024-03-02"}]})")
                                  << "date"
                                  << "45353";
        QTest::newRow("no end") << QByteArray(R"({"date_from":"2024-03-01","masters":[{}]})") << "date"
                                << "45352";
    }
    void operatorPeriod()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        const ReadWorkbook book = built("operator", Json::parse(reply.toStdString()));
        QCOMPARE(book.cells["A3"].text, kind == QLatin1String("text"));
        QCOMPARE(book.value("A3"), value);
    }

    // The row builder filters by `identity`, so "C", which has none, appears in neither list. The
    // workbook route takes the separate `masters` and `operators` lists, where the entries need no
    // identity.
    void operatorRows()
    {
        const Json list = Json::parse(
            R"([{"identity":"master","operator_name":"A","setup_count":3,"overdue_seconds":9,"achievement_pct":90,)"
            R"("ng_drawing_count":1,"ng_rate_pct":"2.5"},{"identity":"operator","operator_name":"B"},{"operator_name":"C"}])");
        const JsonObjectRefs people = jsonObjectRefs(list);
        const std::vector<StatsXlsxCellRow> masters =
            _peopleIdentityExcelRows(people, QStringLiteral("master"), texts());
        QCOMPARE(masters.size(), std::size_t(1));
        QCOMPARE(described(masters[0]),
                 (QStringList{"text:—", "text:A", "num:3", "dur:9", "pct:90/fill", "num:1", "pct:2.5"}));
        QCOMPARE(_peopleIdentityExcelRows(people, QStringLiteral("operator"), texts()).size(), std::size_t(1));

        const ReadWorkbook book =
            built("operator",
                  Json::parse(R"({"masters":[{"operator_name":"A"}],"operators":[{"operator_name":"B"},)"
                              R"({"operator_name":"C"}]})"));
        // Technicians fill A to G and workers start at I. There is no total row, so A4 stays empty
        // under the single technician.
        QCOMPARE(book.value("A1"), appText("stats_technicians"));
        QCOMPARE(book.value("I1"), appText("stats_workers"));
        QCOMPARE(book.value("J4"), QStringLiteral("C"));
        QVERIFY(!book.has("A4"));
    }

    // An unknown kind gives no bytes at all instead of an empty workbook. `_excelPayloadFor`
    // returns nothing for "ng" here, while `_buildExcelBytes` does build that kind in the ng test
    // above.
    void unknownKindGivesNothing()
    {
        QVERIFY(!_buildExcelBytes(QStringLiteral("war_room"), Json::object(), texts()));
        QVERIFY(!_excelPayloadFor(QStringLiteral("ng"), Json::object(), texts()));
    }

    // Reply and snapshot are prepared on the test's thread and handed to the worker, which shows
    // that a workbook can be built away from the UI thread.
    void buildsOffTheUiThread()
    {
        const Json reply = Json::parse(R"({"rows":[{"dept":"lathe","machine_code":"LATHE_01"}]})");
        const AppTextSnapshot snapshot = texts();
        QThread* uiThread = QThread::currentThread();
        QThread* ranOn = nullptr;
        std::optional<QByteArray> bytes;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            ranOn = QThread::currentThread();
            bytes = _buildExcelBytes(QStringLiteral("machine"), reply, snapshot);
        }));
        worker->start();
        // The lambda writes to locals by reference, so the test has to wait for the thread to
        // finish before it reads `ranOn` and `bytes`.
        QVERIFY(worker->wait(scaledWaitMs(30000)));
        QVERIFY(ranOn && ranOn != uiThread);
        QVERIFY(bytes);
        QCOMPARE(ReadWorkbook::of(*bytes).value("B3"), QStringLiteral("LATHE_01"));
    }

    // For "saved" the path is trimmed and shown on a second line; a blank one counts as none.
    // Cancelling gives an empty message, and so does an unknown status, even with a path.
    void messages_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<QString>>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("downloaded") << "downloaded" << std::optional<QString>() << "已下載 Excel";
        QTest::newRow("copied") << "copied" << std::optional<QString>() << "無法儲存，已複製檔名";
        QTest::newRow("saved, no path") << "saved" << std::optional<QString>() << "已儲存 Excel";
        QTest::newRow("saved, blank path") << "saved" << std::optional<QString>("  ") << "已儲存 Excel";
        QTest::newRow("saved with a path")
            << "saved" << std::optional<QString>(" /tmp/a.xlsx ") << "已儲存 Excel\n路徑：/tmp/a.xlsx";
        QTest::newRow("cancelled") << "cancelled" << std::optional<QString>() << "";
        QTest::newRow("other") << "what" << std::optional<QString>("/p") << "";
    }
    void messages()
    {
        QFETCH(QString, status);
        QFETCH(std::optional<QString>, path);
        QFETCH(QString, message);
        QCOMPARE(statsXlsxMessage(WorkbookSaveResult{status, path}), message);
    }
};

TOVRA_TEST(StatsSectionSheetsTest)
#include "stats_section_sheets_test.moc"

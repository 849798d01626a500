/*
 * Checks how replies turn into the lines of the seven statistics views. Each test parses a reply,
 * has the view built with the text snapshot that `init` renews, and compares the rows as plain
 * strings; styles, spans and control numbers are looked at where a view depends on them. Expected
 * lines are mostly put together from the same snapshot through `t` and `kv`, so they follow its
 * wording, while department names and some figures are written out.
 */
#include "core/l10n/app_text.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/stats/stats_text_keys.h"
#include "core/stats/stats_view_rows.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// The full-width space between the fields of a line; label and value are parted by an ordinary
// space, see `kv`. Mixing them up fails the comparisons.
const QString kGap = QStringLiteral("　");

// Holds a finished view and hands out its rows in forms that QCOMPARE can check in one go. Rows
// below the pager are a list of their own, so `lines()` without an argument leaves them out.
struct Shown {
    StatsView view;

    QStringList lines(const std::vector<StatsViewRow>& rows) const
    {
        QStringList out;
        for (const StatsViewRow& row : rows) {
            out << row.text();
        }
        return out;
    }
    QStringList lines() const { return lines(view.rows); }
    QStringList afterPager() const { return lines(view.afterPager); }
    QList<StatsRowStyle> styles() const
    {
        QList<StatsRowStyle> out;
        for (const StatsViewRow& row : view.rows) {
            out << row.style;
        }
        return out;
    }
};

} // namespace

// The seven views as lines, from replies, with the built-in zh-TW texts (a key without one
// shows as itself).
class StatsViewRowsTest : public QObject {
    Q_OBJECT
private:
    // Renewed before each test. Expected and actual lines both read from it, so a key without a
    // built-in text looks the same on either side.
    AppTextSnapshot _texts;

    QString t(const char* key) const { return _texts.get(QLatin1String(key)); }
    QString kv(const char* key, const QString& value) const { return t(key) + QLatin1Char(' ') + value; }
    Shown view(const char* kind, const char* reply) const
    {
        return {stats::statsSectionView(QLatin1String(kind), Json::parse(reply), _texts)};
    }

private slots:
    // Qt calls this before every test function and every data row. Clearing comes first, since the
    // snapshot has to be taken from the built-in texts and not from ones loaded earlier.
    void init()
    {
        AppText::clear();
        _texts = AppTextSnapshot::take(statsTextKeys());
    }

    // The zero figures are shown even though there is nothing to count, with the empty notice
    // after them. The start comes from `from` since `date_from` is missing.
    void summaryWithoutFiguresShowsZeroesAndFallsBackToFrom()
    {
        const Shown shown = view("summary", R"({"from":"2026-03-01","date_to":"2026-03-07"})");
        QCOMPARE(shown.lines(),
                 (QStringList{kv("stats_from", "2026-03-01") + kGap + kv("stats_to", "2026-03-07"),
                              t("stats_completed_work") + "　車床:0　銑床:0　其他:0",
                              t("stats_overdue_work") + "　車床:0　銑床:0　其他:0", t("stats_deliverable_jobs") + "：0",
                              t("stats_empty")}));
        QCOMPARE(shown.styles().mid(0, 3),
                 (QList<StatsRowStyle>{StatsRowStyle::line, StatsRowStyle::boldLine, StatsRowStyle::line}));
    }

    // Four summary lines come first, then two for each record; the string in `rows` is skipped, so
    // 4 + 2 × 2 = 8. `date_from` wins over `from`, a missing end leaves its label with an empty
    // value, and missing figures show as 0.
    void summaryShowsFiguresAsSentAndRowsPerDay()
    {
        const Shown shown = view("summary", R"({"date_from":"2026-03-01","from":"x","completed_work":{"lathe":3,
            "mill":"2","other":1},"overdue_work":{"mill":4},"deliverable_jobs":9,"rows":[
            {"date":"2026-03-02","dept":"lathe","completed_work":3,"overdue_work":1,"deliverable_jobs":2},
            {"dept":"drill"},"not an object"]})");
        const QStringList lines = shown.lines();
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], kv("stats_from", "2026-03-01") + kGap + kv("stats_to", ""));
        QCOMPARE(lines[1], t("stats_completed_work") + "　車床:3　銑床:2　其他:1");
        QCOMPARE(lines[2], t("stats_overdue_work") + "　車床:0　銑床:4　其他:0");
        QCOMPARE(lines[3], t("stats_deliverable_jobs") + "：9");
        QCOMPARE(lines[4], QStringLiteral("2026-03-02　車床"));
        QCOMPARE(lines[5],
                 kv("stats_completed_work", "3") + kGap + kv("stats_overdue_work", "1") + kGap
                     + kv("stats_deliverable_jobs", "2"));
        // A record without a date still starts with the gap, and the unknown "drill" is filed
        // under the label for others.
        QCOMPARE(lines[6], QStringLiteral("　其他"));
        QCOMPARE(lines[7],
                 kv("stats_completed_work", "0") + kGap + kv("stats_overdue_work", "0") + kGap
                     + kv("stats_deliverable_jobs", "0"));
    }

    // `completed_at` and `piece_seconds` come first; `date` and the average are used when they are
    // missing, as in the second entry. Its setup time is sent as text and still reads as 1.0
    // hours.
    void drawingFallsBackToDateAndAveragePieceTime()
    {
        const Shown shown = view("drawing", R"({"items":[
            {"drawing_no":"D-1","control_no":"C1","completed_at":"2026-03-02 10:00","date":"2026-03-01",
             "setup_seconds":61,"piece_seconds":30,"avg_piece_seconds":99},
            {"drawing_no":7,"control_no":"  ","date":"2026-03-01","setup_seconds":"3600","avg_piece_seconds":45}]})");
        QCOMPARE(shown.lines(),
                 (QStringList{"D-1", kv("stats_completed_date", "2026-03-02 10:00"),
                              kv("stats_setup_time", "1分鐘1" + t("prod_seconds")) + kGap
                                  + kv("prod_piece_time_short", "30" + t("prod_seconds")),
                              "7", kv("stats_completed_date", "2026-03-01"),
                              kv("stats_setup_time", "1.0小時") + kGap
                                  + kv("prod_piece_time_short", "45" + t("prod_seconds"))}));
        // Every line of an entry opens its work order; a blank control number opens nothing.
        QCOMPARE(shown.view.rows[0].controlNo, QStringLiteral("C1"));
        // Three lines belong to each entry, so row 2 is the last of the first one and row 3 begins
        // the second, whose control number is blank.
        QCOMPARE(shown.view.rows[2].controlNo, QStringLiteral("C1"));
        QVERIFY(shown.view.rows[3].controlNo.isEmpty());
        QCOMPARE(view("drawing", R"({"items":[]})").lines(), QStringList{t("stats_empty")});
    }

    // Records in `rows` take precedence: LATHE_01 from `groups` adds no lines, so there are 2 × 4
    // = 8. The heading shows the machine's name when it has one and the code otherwise.
    void machinesFromRows()
    {
        const Shown shown = view("machine", R"({"rows":[{"date":"2026-03-02","dept":"mill","machine_code":"MILL_01",
            "setup_count":2,"setup_seconds":60,"production_seconds":7200,"fault_seconds":0,"idle_seconds":30,
            "utilization_pct":72.5},{"machine_code":"X9","machine_name":"Drill press","utilization_pct":null}],
            "groups":{"lathe":[{"machine_code":"LATHE_01"}]}})");
        const QStringList lines = shown.lines();
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], QStringLiteral("2026-03-02　銑床　MILL_01"));
        QCOMPARE(lines[1], kv("stats_setup_count", "2") + kGap + kv("stats_setup_time", "1分鐘"));
        QCOMPARE(lines[2],
                 kv("stats_official_prod_time", "2.0小時") + kGap
                     + kv("stats_fault_downtime", "0" + t("prod_seconds")));
        QCOMPARE(lines[3],
                 kv("stats_idle_wait_time", "30" + t("prod_seconds")) + kGap
                     + kv("stats_machine_utilization", "72.5%"));
        QCOMPARE(lines[4], QStringLiteral("　其他　Drill press"));
        QCOMPARE(lines[5], kv("stats_setup_count", "0") + kGap + kv("stats_setup_time", "0" + t("prod_seconds")));
        // A null utilisation ends the line with a dash and no percent sign.
        QCOMPARE(lines[7].right(QStringLiteral(" —").size()), QStringLiteral(" —"));
    }

    // Groups appear in the fixed order lathe, mill, other, whatever their order in the JSON, and
    // an empty group gets no heading.
    void machinesFromGroups_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("only mill") << QByteArray(R"({"rows":[],"groups":{"lathe":[],"mill":[{"machine_code":"M"}]}})")
                                   << QStringList{"銑床"};
        QTest::newRow("all three in order") << QByteArray(R"({"groups":{"other":[{}],"mill":[{}],"lathe":[{}]}})")
                                            << QStringList{"車床", "銑床", "其他"};
        QTest::newRow("neither rows nor groups") << QByteArray(R"({})") << QStringList{};
    }
    void machinesFromGroups()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, headings);
        const Shown shown = view("machine", reply.constData());
        QStringList found;
        for (const StatsViewRow& row : shown.view.rows) {
            if (row.style == StatsRowStyle::heading) {
                found << row.text();
            }
        }
        QCOMPARE(found, headings);
        QCOMPARE(shown.lines().contains(t("stats_empty")), headings.isEmpty());
    }

    // Unlike the machine view, an empty group keeps its heading with the empty notice below, and a
    // blank line closes each group. `other` is not shown. Names are trimmed, and the unrecorded
    // flag replaces "Ghost", whose missing time reads as 0 seconds.
    void setupShowsLatheAndMillOnly()
    {
        const Shown shown =
            view("setup", R"({"groups":{"lathe":[],"mill":[{"operator_name":" Budi ","setup_seconds":90},
            {"unrecorded":true,"operator_name":"Ghost"}],"other":[{"operator_name":"Nobody"}]}})");
        QCOMPARE(shown.lines(),
                 (QStringList{"車床", t("stats_empty"), "", "銑床", "Budi",
                              kv("stats_setup_time", "1分鐘30" + t("prod_seconds")), t("stats_history_unrecorded"),
                              kv("stats_setup_time", "0" + t("prod_seconds")), ""}));
    }

    // The null row holds a text key instead of the text: a data slot runs before `init` takes the
    // snapshot for its rows, so the test itself looks the text up.
    void efficiencyAchievementIsBoldInItsColour_data()
    {
        QTest::addColumn<QByteArray>("achievement");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("colour");
        QTest::newRow("85 green") << QByteArray("85") << "85%"
                                  << "#2e7d32";
        QTest::newRow("80 amber") << QByteArray("80") << "80%"
                                  << "#f9a825";
        QTest::newRow("79.9 red") << QByteArray("79.9") << "79.9%"
                                  << "#c62828";
        QTest::newRow("92.3 as text") << QByteArray(R"("92.3")") << "92.3%"
                                      << "#2e7d32";
        QTest::newRow("null cannot be computed") << QByteArray("null") << "stats_cannot_compute"
                                                 << "#757575";
    }
    void efficiencyAchievementIsBoldInItsColour()
    {
        QFETCH(QByteArray, achievement);
        QFETCH(QString, shown);
        QFETCH(QString, colour);
        // The value is pasted in as raw JSON, so "92.3" keeps its quotes and arrives as text. The
        // string is a named variable because the pointer from `c_str()` must stay valid during the
        // call.
        const std::string reply = R"({"rows":[{"date":"2026-03-02","machine_code":"LATHE_01","production_seconds":120,
            "theoretical_seconds":60,"overdue_count":1,"overdue_seconds":5,"achievement_pct":)"
            + achievement.toStdString() + "}]}";
        const Shown made = view("efficiency", reply.c_str());
        QCOMPARE(made.lines().size(), 3);
        QCOMPARE(made.lines()[0], QStringLiteral("2026-03-02　LATHE_01"));
        QCOMPARE(made.lines()[1], kv("stats_official_prod_time", "2分鐘"));
        const QString expectedShown =
            shown == QLatin1String("stats_cannot_compute") ? t("stats_cannot_compute") : shown;
        QCOMPARE(made.lines()[2],
                 kv("stats_theory_time", "1分鐘") + kGap + t("stats_production_achievement") + " " + expectedShown
                     + kGap + kv("stats_overdue", "1") + kGap + kv("stats_overdue_seconds", "5" + t("prod_seconds")));
        // The line is split in three so that the percentage can have its own colour and weight;
        // the label before it and the figures after it stay plain.
        const std::vector<StatsSpan>& spans = made.view.rows[2].spans;
        QCOMPARE(spans.size(), std::size_t(3));
        QCOMPARE(spans[1].text, expectedShown);
        QVERIFY(spans[1].bold);
        QCOMPARE(spans[1].color.name(), colour);
        QVERIFY(!spans[0].bold && !spans[2].bold);
    }

    // `items` step in for an empty `rows`, and the name wins over the code here too. With both
    // empty, the notice is the one line left.
    void efficiencyTakesItemsWhenRowsAreEmpty()
    {
        const Shown shown = view("efficiency", R"({"rows":[],"items":[{"machine_code":"Q1","machine_name":"Saw"}]})");
        QCOMPARE(shown.lines()[0], QStringLiteral("Saw"));
        QCOMPARE(view("efficiency", R"({"rows":[],"items":[]})").lines(), QStringList{t("stats_empty")});
    }

    // Each item takes two lines. An item without drawing and control numbers keeps both gaps,
    // hence the two trailing full-width spaces, and a missing quantity shows as 0. The reasons go
    // to the list below the pager, opened by a blank line, and a reason without text still gets
    // its line with a count of 0.
    void ngShowsItemsThenTopReasonsBelowThePager()
    {
        const Shown shown = view("ng", R"({"ng_qty_total":12,"items":[{"operator_name":"Siti","drawing_no":"D-2",
            "control_no":"C2","ng_qty":3,"reason":"刮傷"},{"unrecorded":true}],
            "reasons":[{"reason":"刮傷","job_count":4},{}]})");
        QCOMPARE(shown.lines(),
                 (QStringList{kv("stats_ng_qty", "12"), t("stats_ng_drawings"), "Siti　D-2　C2",
                              kv("stats_ng_qty", "3") + kGap + kv("setup_ng_reason", "刮傷"),
                              t("stats_history_unrecorded") + "　　",
                              kv("stats_ng_qty", "0") + kGap + kv("setup_ng_reason", "")}));
        QCOMPARE(shown.view.rows[0].style, StatsRowStyle::boldLine);
        QCOMPARE(shown.view.rows[1].style, StatsRowStyle::heading);
        // NG rows open nothing: only drawings drill down.
        QVERIFY(shown.view.rows[2].controlNo.isEmpty());
        QCOMPARE(shown.afterPager(),
                 (QStringList{"", t("stats_top_reasons_jobs"), "刮傷：4" + t("stats_ng_job_sheets"),
                              "：0" + t("stats_ng_job_sheets")}));
        const Shown none = view("ng", R"({})");
        QCOMPARE(none.lines(), (QStringList{kv("stats_ng_qty", "0"), t("stats_ng_drawings"), t("stats_empty")}));
        QCOMPARE(none.afterPager(), (QStringList{"", t("stats_top_reasons_jobs"), t("stats_empty")}));
    }

    // A technician takes two lines and a worker three, with a blank line between the two blocks. A
    // worker's percentage that is null or missing reads as not computable, not as 0 %; missing job
    // counts and seconds do read as 0.
    void peopleShowsTechniciansThenWorkers()
    {
        const Shown shown = view("operator", R"({"masters":[{"operator_name":"Budi","setup_count":2,"setup_seconds":60,
            "ng_drawing_count":1}],"operators":[{"operator_name":"Siti","job_count":5,"overdue_seconds":0,
            "achievement_pct":88.5,"ng_drawing_count":0,"ng_rate_pct":null},{"unrecorded":true}]})");
        const QString cannot = t("stats_cannot_compute");
        QCOMPARE(
            shown.lines(),
            (QStringList{t("stats_technicians"), "Budi",
                         kv("stats_setup_count", "2") + kGap + kv("stats_setup_time", "1分鐘") + kGap
                             + kv("stats_ng_drawing_count", "1"),
                         "", t("stats_workers"), "Siti",
                         kv("stats_processed_jobs", "5") + kGap + kv("stats_overdue_seconds", "0" + t("prod_seconds")),
                         kv("stats_operator_achievement", "88.5%") + kGap + kv("stats_ng_drawing_count", "0") + kGap
                             + kv("stats_ng_rate", cannot),
                         t("stats_history_unrecorded"),
                         kv("stats_processed_jobs", "0") + kGap + kv("stats_overdue_seconds", "0" + t("prod_seconds")),
                         kv("stats_operator_achievement", cannot) + kGap + kv("stats_ng_drawing_count", "0") + kGap
                             + kv("stats_ng_rate", cannot)}));
        // The people view has no empty notice: both headings stay, with the blank line between
        // them.
        QCOMPARE(view("operator", "{}").lines(), (QStringList{t("stats_technicians"), "", t("stats_workers")}));
    }

    // The rows in the reply are ignored for a kind the view does not know.
    void unknownKindShowsEmpty()
    {
        QCOMPARE(view("bogus", R"({"rows":[{"date":"x"}]})").lines(), QStringList{t("stats_empty")});
    }

    // Matching is exact and case-sensitive: "Lathe" is not the lathe, and an empty code counts as
    // unknown.
    void deptLabelFilesUnknownCodesUnderOther_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("lathe") << "lathe"
                               << "車床";
        QTest::newRow("mill") << "mill"
                              << "銑床";
        QTest::newRow("other") << "other"
                               << "其他";
        QTest::newRow("drill") << "drill"
                               << "其他";
        QTest::newRow("missing") << ""
                                 << "其他";
        QTest::newRow("case matters") << "Lathe"
                                      << "其他";
    }
    void deptLabelFilesUnknownCodesUnderOther()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(stats::_deptLabel(code, _texts), label);
    }
};

TOVRA_TEST(StatsViewRowsTest)

#include "stats_view_rows_test.moc"

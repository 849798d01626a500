/*
 * Checks the plain values that searchResultCardValues and recordsListCardValues derive from one
 * order's JSON, without building a card widget. Each test pins the day with ScopedToday before the
 * call, because the entries carry creation dates and the background is part of the result. The
 * expected lines are put together from appText labels plus literal colons, units and marks, so
 * these tests fix the order and shape of the lines rather than the wording of the labels. The
 * data-driven tests carry each entry as raw bytes and parse it in the test body.
 */
#include "core/l10n/app_text.h"
#include "support/scoped_today.h"
#include "support/test_registry.h"
#include "ui/jobs/work_order_card_values.h"

#include <QTest>

namespace {

QStringList lineTexts(const WorkOrderCardValues& values)
{
    // The order of the lines is kept, so comparing the list also checks which line comes first.
    QStringList out;
    for (const WorkOrderCardLine& line : values.lines) {
        out << line.text;
    }
    return out;
}

Json entry(const char* json)
{
    return Json::parse(json);
}

// QColor equality compares the colour model as well as the channels, so a white background must be
// an RGB white to match.
const QColor kWhite(Qt::white);

} // namespace

class WorkOrderCardValuesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, but after the
    // _data function that builds the rows.
    void init() { AppText::clear(); }

    void searchCardShowsTheSevenLines()
    {
        ScopedToday today(QDate(2026, 3, 4));
        const WorkOrderCardValues values = searchResultCardValues(entry(
            R"({"drawing_no":"D-1","control_no":"C1","quantity":100,"status":"生產中","created_at":"2026/03/01 08:30"})"));
        QCOMPARE(values.title, QStringLiteral("D-1"));
        QCOMPARE(values.controlNo, QStringLiteral("C1"));
        // The control number appears twice in the result: as its own value above and as the first
        // of these five lines. The entry has no current process, which shows as "-" instead of
        // dropping the line.
        QCOMPARE(lineTexts(values),
                 (QStringList{appText("control_no") + QStringLiteral("：C1"),
                              appText("quantity") + QStringLiteral("：100 PCS"),
                              appText("current_process_label") + QStringLiteral("：-"),
                              appText("status_label") + QStringLiteral("：生產中"),
                              appText("created_date") + QStringLiteral("：2026/03/01 08:30")}));
        QVERIFY(values.chevron);
        // Green is compared in tenths of an 8-bit step: 2364 means 236.4 of 255, a shade between
        // two whole steps that an 8-bit comparison would round away. The entry is three days old
        // on the pinned day (1 to 4 March).
        QCOMPARE(qRound(values.background.greenF() * 2550), 2364);
    }

    void searchCardOfAFinishedOrderIsWhite_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The two rows mark a finished order in different fields: a process code here, a status
        // text below. Both orders are 62 days old on the pinned day.
        QTest::newRow("force closed") << QByteArray(R"({"current_process":"FORCE_CLOSED","created_at":"2026-01-01"})");
        QTest::newRow("completed") << QByteArray(R"({"status":"已完成","created_at":"2026-01-01"})");
    }
    void searchCardOfAFinishedOrderIsWhite()
    {
        QFETCH(QByteArray, json);
        ScopedToday today(QDate(2026, 3, 4));
        QCOMPARE(searchResultCardValues(Json::parse(json.toStdString())).background, kWhite);
    }

    void recordsCards_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("completedList");
        QTest::addColumn<QStringList>("lastLines");
        QTest::addColumn<bool>("white");
        // The counts come once as a number and once as text, and 5 must still equal "5". All steps
        // done makes the card white however old the order is.
        QTest::newRow("all done") << QByteArray(R"({"total_processes":5,"completed_processes":"5",
                                                    "last_completed_at":"2026-03-02 17:00","created_at":"2026-01-01"})")
                                  << false
                                  << QStringList{appText("process_completed") + QStringLiteral("：5 / 5"),
                                                 QStringLiteral(u"✓ ") + appText("all_process_done"),
                                                 appText("completed_time") + QStringLiteral("2026-03-02 17:00")}
                                  << true;
        // Without a completion time the third line is left out, not shown empty.
        QTest::newRow("all done without time")
            << QByteArray(R"({"total_processes":2,"completed_processes":2})") << false
            << QStringList{appText("process_completed") + QStringLiteral("：2 / 2"),
                           QStringLiteral(u"✓ ") + appText("all_process_done")}
            << true;
        // Zero of zero steps is not "all done": the card names the current process and keeps its
        // colour.
        QTest::newRow("no steps") << QByteArray(
            R"({"total_processes":0,"completed_processes":0,"current_process":"車床",
                                                   "created_at":"2026-01-01"})")
                                  << false
                                  << QStringList{appText("process_completed") + QStringLiteral("：0 / 0"),
                                                 appText("current_process") + QStringLiteral("車床")}
                                  << false;
        // The code FORCE_CLOSED wins over the process name sent beside it, and the card is white
        // with only 1 of 3 steps done.
        QTest::newRow("force closed") << QByteArray(R"({"total_processes":3,"completed_processes":1,
                                                       "current_process_code":"FORCE_CLOSED","current_process":"車床",
                                                       "created_at":"2026-01-01"})")
                                      << false
                                      << QStringList{appText("process_completed") + QStringLiteral("：1 / 3"),
                                                     appText("current_process") + appText("force_closed_status")}
                                      << true;
        // A count that is text is read as a number ("3" gives 3), and one that is no number ("x")
        // counts as 0.
        QTest::newRow("not started") << QByteArray(
            R"({"total_processes":"3","completed_processes":"x","created_at":"2026-01-01"})")
                                     << false
                                     << QStringList{appText("process_completed") + QStringLiteral("：0 / 3"),
                                                    appText("current_process") + appText("not_started")}
                                     << false;
        // The list the card stands in decides the colour here: 1 of 3 steps would not be all done,
        // yet the card is white. The text lines do not change with the list.
        QTest::newRow("completed list") << QByteArray(
            R"({"total_processes":3,"completed_processes":1,"created_at":"2026-01-01"})")
                                        << true
                                        << QStringList{appText("process_completed") + QStringLiteral("：1 / 3"),
                                                       appText("current_process") + appText("not_started")}
                                        << true;
    }
    void recordsCards()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, completedList);
        QFETCH(QStringList, lastLines);
        QFETCH(bool, white);
        ScopedToday today(QDate(2026, 3, 4));
        const WorkOrderCardValues values = recordsListCardValues(Json::parse(json.toStdString()), completedList);
        const QStringList lines = lineTexts(values);
        // The first two lines are skipped because they are the same kind in each row; the second
        // is checked next, where a missing quantity reads as 0.
        QCOMPARE(lines.mid(2), lastLines);
        QCOMPARE(lines.at(1), appText("quantity") + QStringLiteral("：0 PCS"));
        // Index 3 of all lines is index 1 of lastLines, since two were skipped. The allDone flag
        // must be set exactly when that line starts with the tick.
        QCOMPARE(values.lines.at(3).allDone, lastLines.at(1).startsWith(QStringLiteral(u"✓")));
        // Only white or not white is compared; the exact shade of an unfinished order is left open
        // here.
        QCOMPARE(values.background == kWhite, white);
        QVERIFY(!values.chevron);
    }
};

TOVRA_TEST(WorkOrderCardValuesTest)
#include "work_order_card_values_test.moc"

/*
 * Checks the reminder wording: dialog titles and bodies, list labels, the clock cut from an
 * expected end time, and the status line of a run. It also covers reading the minutes and the
 * stage from JSON. The expected texts depend on the scene, which is built before each row and must
 * report that it loaded. The tables mainly show which input wins when several apply, and what an
 * empty or unknown stage gives.
 */
#include "core/production/production_reminder_texts.h"
#include "support/production_reminder_texts.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

class ProductionReminderTextsTest : public QObject {
    Q_OBJECT

private:
    // Lives for one row only: init builds it and cleanup destroys it, so no row sees the scene of
    // the one before.
    std::unique_ptr<ProductionReminderTextsScene> _scene;

private slots:
    // Qt Test calls this before each row. When the check fails the row is not run, so texts that
    // did not load show up here and not as wrong wording later.
    void init()
    {
        _scene = std::make_unique<ProductionReminderTextsScene>();
        QVERIFY(_scene->loaded);
    }

    void cleanup() { _scene.reset(); }

    void titlesAndBodiesFallBackToDue_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("empty") << ""
                               << "⏱ 到時提醒"
                               << "已到預計完成時間";
        QTest::newRow("due") << "due"
                             << "⏱ 到時提醒"
                             << "已到預計完成時間";
        QTest::newRow("delay10") << "delay10"
                                 << "⚠ 延遲提醒"
                                 << "已延遲十分鐘";
        QTest::newRow("overdue20") << "overdue20"
                                   << "⚠ 逾時提醒"
                                   << "已逾時二十分鐘";
        // A stage that is not known gets the same title and body as "due", just like an empty one,
        // so the dialog is never left without text.
        QTest::newRow("unknown") << "late"
                                 << "⏱ 到時提醒"
                                 << "已到預計完成時間";
    }

    void titlesAndBodiesFallBackToDue()
    {
        QFETCH(QString, stage);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QCOMPARE(productionReminderDialogTitle(stage), title);
        QCOMPARE(productionReminderDialogBody(stage), body);
    }

    void listLabels_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<qlonglong>("minutes");
        QTest::addColumn<QString>("label");
        // The loaded text holds the placeholder twice, and both places must receive the minutes:
        // 12 gives 延遲 12 分（12）.
        QTest::newRow("delay replaces every {n}") << "delay10" << 12LL << "延遲 12 分（12）";
        QTest::newRow("overdue") << "overdue20" << 25LL << "逾時 25 分";
        // The text for "due" has no place for minutes, so the 12 passed in leaves no trace.
        QTest::newRow("due keeps its text") << "due" << 12LL << "已到時";
        QTest::newRow("no stage, no label") << "" << 12LL << "";
        // List labels do not fall back to "due" as the dialog texts do. Stage names are also
        // matched by exact case, so "DUE" is unknown and gives an empty label.
        QTest::newRow("unknown stage") << "DUE" << 12LL << "";
    }

    void listLabels()
    {
        QFETCH(QString, stage);
        QFETCH(qlonglong, minutes);
        QFETCH(QString, label);
        QCOMPARE(productionReminderListLabel(stage, minutes), label);
    }

    void expectedClocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clock");
        // The date in front is passed over and the seconds are cut off, which leaves hours and
        // minutes.
        QTest::newRow("date-time") << "2026-03-01 08:05:00"
                                   << "08:05";
        // The clock is cut out as written: no leading zero is added and "pm" does not turn 8 into
        // 20.
        QTest::newRow("one-digit hour") << "8:05 pm"
                                        << "8:05";
        // When the text holds no clock, the trimmed text itself is shown.
        QTest::newRow("no digits") << "  soon  "
                                   << "soon";
        QTest::newRow("blank") << "   "
                               << "";
        // Only ASCII digits make a clock. Full-width digits come back through the same fallback as
        // any other text, unchanged.
        QTest::newRow("full-width digits are no clock") << "０８:３０"
                                                        << "０８:３０";
    }

    void expectedClocks()
    {
        QFETCH(QString, text);
        QFETCH(QString, clock);
        QCOMPARE(productionExpectedClock(text), clock);
    }

    void integersFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qlonglong>("value");
        QTest::newRow("number") << QByteArray("15") << 15LL;
        QTest::newRow("text") << QByteArray(R"("15")") << 15LL;
        QTest::newRow("fraction") << QByteArray("15.5") << 0LL;
        // The form decides and not the value: 12.0 gives 0 just as 15.5 does, while the text "15"
        // is read as 15.
        QTest::newRow("whole decimal") << QByteArray("12.0") << 0LL;
        QTest::newRow("null") << QByteArray("null") << 0LL;
        QTest::newRow("word") << QByteArray(R"("late")") << 0LL;
    }

    void integersFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(qlonglong, value);
        // The parse result is dereferenced directly, so each row has to hold valid JSON. The bare
        // null is valid too and reads as 0.
        QCOMPARE(productionIntFromJson(*parseJson(json)), value);
    }

    void stageFromJsonIsTheTextForm()
    {
        QCOMPARE(productionReminderStageFromJson(Json{{"reminder_stage", "delay10"}}), QStringLiteral("delay10"));
        QCOMPARE(productionReminderStageFromJson(Json::object()), QString());
    }

    // The rows fix the order of precedence: a completed run comes first, then the pauses, then the
    // reminder stage with its minutes, and last the plain text for a run in production.
    void statusLines_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("timingState");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<qlonglong>("minutes");
        QTest::addColumn<QString>("line");
        // Completed outranks everything else, here a pause and 30 overdue minutes together.
        QTest::newRow("completed") << "completed" << true << "fault_paused"
                                   << "overdue20" << 30LL << "已完成";
        // The stage is "due" with 3 minutes, but a pending run does not show it and gets the plain
        // production text.
        QTest::newRow("pending") << "pending" << false << "running"
                                 << "due" << 3LL << "生產中";
        // The flag alone, with a state that still says running, reads as a fault pause and hides
        // the 30 overdue minutes.
        QTest::newRow("paused flag") << "in_progress" << true << "running"
                                     << "overdue20" << 30LL << "故障暫停";
        QTest::newRow("fault") << "in_progress" << false << "fault_paused"
                               << "due" << 3LL << "故障暫停";
        QTest::newRow("awaiting resume") << "in_progress" << false << "awaiting_resume"
                                         << "due" << 3LL << "待恢復";
        // The flag is set here as well, but a state that names the abnormal pause wins over the
        // fault wording.
        QTest::newRow("abnormal") << "in_progress" << true << "abnormal_paused"
                                  << "due" << 3LL << "異常暫停";
        QTest::newRow("overdue") << "in_progress" << false << "running"
                                 << "overdue20" << 30LL << "逾時 30 分";
        QTest::newRow("delay") << "in_progress" << false << "running"
                               << "delay10" << 12LL << "延遲 12 分";
        // At exactly 0 minutes the line says the time has come. From there on it counts the
        // minutes past it, as with 7 in the next row.
        QTest::newRow("due now") << "in_progress" << false << "running"
                                 << "due" << 0LL << "已到預計時間";
        QTest::newRow("due past") << "in_progress" << false << "running"
                                  << "due" << 7LL << "超過預計 7 分";
        QTest::newRow("no stage") << "in_progress" << false << "running"
                                  << "" << 7LL << "生產中";
    }

    void statusLines()
    {
        QFETCH(QString, status);
        QFETCH(bool, paused);
        QFETCH(QString, timingState);
        QFETCH(QString, stage);
        QFETCH(qlonglong, minutes);
        QFETCH(QString, line);
        // The minutes and the stage come first in this call, unlike the order of the columns, and
        // both texts are QString, so a swap would still compile.
        QCOMPARE(productionReminderStatusText(minutes, stage, status, paused, timingState), line);
    }
};

TOVRA_TEST(ProductionReminderTextsTest)

#include "production_reminder_texts_test.moc"

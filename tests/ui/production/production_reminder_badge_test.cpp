/*
 * Checks when a production gets an overdue chip, what the chip says and how it is painted. Two
 * table-driven tests take the two ways in, a JSON list entry and a run struct, and compare the
 * chip's text, where an empty string stands for no chip. The last test builds chips directly from
 * minutes and stage and samples the fill, ink, weight and icon size. The texts scene is created
 * before each test and dropped after it.
 */
#include "support/production_reminder_texts.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/production/production_reminder_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <memory>

class ProductionReminderBadgeTest : public QObject {
    Q_OBJECT

private:
    // Qt Test calls init and cleanup around each data row too, so no row sees a scene another row
    // has used.
    std::unique_ptr<ProductionReminderTextsScene> _scene;

    // Takes ownership, so the chip is deleted once its text is read. No chip gives a null QString,
    // which compares equal to the "" in the tables.
    static QString chipText(std::unique_ptr<ProductionReminderChip> chip) { return chip ? chip->text() : QString(); }

private slots:
    void init()
    {
        _scene = std::make_unique<ProductionReminderTextsScene>();
        // A failed check here makes Qt Test skip the test body, so missing texts are reported once
        // and not as a wrong chip.
        QVERIFY(_scene->loaded);
    }

    void cleanup() { _scene.reset(); }

    void listEntriesGetAChipOnlyWhileTheirClockRuns_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("chip"); // empty: none
        // The flag may arrive as text: "1" here and "true" in the next row both suppress the chip,
        // even for an entry 25 minutes over.
        QTest::newRow("paused as text 1")
            << QByteArray(R"({"status":"in_progress","timing_paused":"1","reminder_stage":"overdue20",
                              "minutes_after_expected":25})")
            << "";
        QTest::newRow("paused as text true")
            << QByteArray(R"({"status":"in_progress","timing_paused":"true","reminder_stage":"due"})") << "";
        QTest::newRow("not paused as 0") << QByteArray(
            R"({"status":"in_progress","timing_paused":0,"reminder_stage":"overdue20",
                              "minutes_after_expected":25})")
                                         << "⏱ 逾時 25 分";
        QTest::newRow("minutes as text") << QByteArray(
            R"({"status":"in_progress","reminder_stage":"delay10","minutes_after_expected":"15"})")
                                         << "⏱ 延遲 15 分（15）";
        // 15.5 is neither rounded nor cut to 15 but read as 0. The chip still appears, because the
        // stage decides that and not the minutes.
        QTest::newRow("fractional minutes count as 0")
            << QByteArray(R"({"status":"in_progress","reminder_stage":"delay10","minutes_after_expected":15.5})")
            << "⏱ 延遲 0 分（0）";
        // There is no timing_paused in this entry; the timing state alone has to stop the chip.
        QTest::newRow("abnormal pause") << QByteArray(
            R"({"status":"in_progress","timing_state":"abnormal_paused","reminder_stage":"due"})")
                                        << "";
        QTest::newRow("completed") << QByteArray(R"({"status":"completed","reminder_stage":"due"})") << "";
        // A missing status is not taken for in_progress, so the stage alone is not enough.
        QTest::newRow("no status") << QByteArray(R"({"reminder_stage":"due"})") << "";
        QTest::newRow("no stage") << QByteArray(R"({"status":"in_progress","minutes_after_expected":5})") << "";
    }

    void listEntriesGetAChipOnlyWhileTheirClockRuns()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, chip);
        // The entry is dereferenced unchecked, so the rows must hold valid JSON. The chip comes
        // back without a parent and the unique_ptr frees it.
        QCOMPARE(chipText(std::unique_ptr<ProductionReminderChip>(productionOverdueBadgeFromMap(*parseJson(entry)))),
                 chip);
    }

    void runsGetAChipOnlyWhileTheirClockRuns_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("timingState");
        QTest::addColumn<QString>("chip");
        QTest::newRow("running") << "in_progress" << false << "running"
                                 << "⏱ 延遲 12 分（12）";
        // From here each row differs from "running" in a single field, so a failing row points at
        // the condition that was lost.
        QTest::newRow("paused flag") << "in_progress" << true << "running"
                                     << "";
        QTest::newRow("fault") << "in_progress" << false << "fault_paused"
                               << "";
        QTest::newRow("awaiting resume") << "in_progress" << false << "awaiting_resume"
                                         << "";
        QTest::newRow("completed") << "completed" << false << "running"
                                   << "";
    }

    void runsGetAChipOnlyWhileTheirClockRuns()
    {
        QFETCH(QString, status);
        QFETCH(bool, paused);
        QFETCH(QString, timingState);
        QFETCH(QString, chip);
        ProductionRunInfo run;
        run.status = status;
        run.timingPaused = paused;
        run.timingState = timingState;
        run.reminderStage = QStringLiteral("delay10");
        run.minutesAfterExpected = 12;
        QCOMPARE(chipText(std::unique_ptr<ProductionReminderChip>(productionOverdueBadgeFromRun(run))), chip);
        // No run at all must give a null pointer, not an empty chip.
        QVERIFY(!productionOverdueBadgeFromRun(std::nullopt));
    }

    void theChipIsDeepOrangeOnLightOrange()
    {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        // One chip per stage, so the screenshot shows all three wordings side by side.
        for (const auto& [minutes, stage] :
             {std::pair{0LL, "due"}, std::pair{12LL, "delay10"}, std::pair{25LL, "overdue20"}}) {
            layout->addWidget(productionReminderBadge(minutes, QLatin1String(stage), &row));
        }
        // Twelve minutes without a stage give no chip, just as in the list test.
        QVERIFY(!productionReminderBadge(12, QString()));
        row.show();
        // Finds one of the three chips; the checks below concern looks that do not depend on the
        // stage.
        auto* chip = row.findChild<ProductionReminderChip*>();
        const QImage image = chip->grab().toImage();
        // Samples two pixels past the icon's width in the second pixel row, to meet the fill and
        // not a glyph. Image and widget coordinates agree only at a device pixel ratio of 1.
        QCOMPARE(image.pixelColor(ProductionReminderChip::kIconSize + 2, 1).rgba(), ProductionReminderChip::kFill);
        auto* text = chip->findChild<QLabel*>(QStringLiteral("reminderChipText"));
        QCOMPARE(text->palette().color(QPalette::WindowText).rgba(), ProductionReminderChip::kInk);
        QCOMPARE(text->font().weight(), QFont::DemiBold);
        QCOMPARE(chip->findChild<QLabel*>(QStringLiteral("reminderChipIcon"))->size(), QSize(18, 18));
        saveScreenshot(row, QStringLiteral("production_reminder_chips.png"));
    }
};

TOVRA_TEST(ProductionReminderBadgeTest)

#include "production_reminder_badge_test.moc"

/*
 * Drives the reminder dialog as an operator would: a task is started, the event loop runs until a
 * visible dialog turns up under the parent widget, its labels are read, a button is clicked and
 * the task is awaited. The click has to come before awaitTask, because the dialog ends only
 * through its buttons. The task's result tells whether a dialog was shown, while a counter in the
 * callback tells whether the view action ran. Further tests cover the cases where no dialog may
 * appear.
 */
#include "support/await.h"
#include "support/production_reminder_texts.h"
#include "support/test_registry.h"
#include "support_ui/dialog_click.h"
#include "support_ui/screenshot.h"
#include "ui/production/production_reminder_dialog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

// Builds a run in which only the tested fields vary. The control number follows the id, so 42
// gives "JC-42", and each run is at stage 2 with an expected end of 08:05.
ProductionOverdueRun overdueRun(long long id, QString machine, QString drawing, long long minutes)
{
    return ProductionOverdueRun{.runId = id,
                                .machineNo = std::move(machine),
                                .controlNo = QStringLiteral("JC-%1").arg(id),
                                .drawingNo = std::move(drawing),
                                .processName = QStringLiteral("車削"),
                                .stageNo = 2,
                                .expectedEndAt = QStringLiteral("2026-03-01 08:05:00"),
                                .minutesAfterExpected = minutes};
}

// Returns null while nothing is on screen, so QTRY_VERIFY can poll it. Hidden dialogs are skipped
// because a finished one may still be a child of the parent when the next one opens.
QDialog* openDialog(QWidget& parent)
{
    for (QDialog* dialog : parent.findChildren<QDialog*>(QStringLiteral("productionReminderDialog"))) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// The texts of the dialog's content, top to bottom.
QStringList contentLines(QDialog* dialog)
{
    QStringList lines;
    // Searching only the scroll area's widget keeps the heading and the button texts out of the
    // lines.
    auto* content = dialog->findChild<QScrollArea*>(QStringLiteral("reminderContent"))->widget();
    // The order is that of the object tree, not of positions on screen, so the expected lists rely
    // on the labels being created from top to bottom.
    for (QLabel* label : content->findChildren<QLabel*>()) {
        lines << label->text();
    }
    return lines;
}

QString title(QDialog* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("dialogHeading"))->text();
}

} // namespace

class ProductionReminderDialogTest : public QObject {
    Q_OBJECT

private:
    // Declared before _parent, so by default too the parent and its dialogs are destroyed first,
    // as in cleanup.
    std::unique_ptr<ProductionReminderTextsScene> _scene;
    std::unique_ptr<QWidget> _parent;

private slots:
    void init()
    {
        _scene = std::make_unique<ProductionReminderTextsScene>();
        QVERIFY(_scene->loaded);
        _parent = std::make_unique<QWidget>();
        _parent->resize(800, 700);
        // The dialog waits for its context to be on screen; with a hidden parent it would give up,
        // as aContextNeverOnScreenGivesFalse shows.
        _parent->show();
    }

    void cleanup()
    {
        // The parent goes first and takes any dialog left by a failed test with it while the scene
        // still exists.
        _parent.reset();
        _scene.reset();
    }

    void oneRunShowsItsBodyAndSevenLines()
    {
        int opened = 0;
        // The task is kept in a variable while the dialog is open and handed to awaitTask only
        // after a button has ended it.
        auto shown = showProductionReminderDialog(_parent.get(), {overdueRun(42, "LATHE_03", "D-1", 12)},
                                                  {QStringLiteral("delay10")}, [&opened] { ++opened; });
        QTRY_VERIFY(openDialog(*_parent));
        QDialog* dialog = openDialog(*_parent);
        QCOMPARE(title(dialog), QStringLiteral("⚠ 延遲提醒"));
        // The first line is the body for the stage, the other seven are label and value. LATHE_03
        // appears under its display name, and "2026-03-01 08:05:00" is cut to hours and minutes.
        QCOMPARE(contentLines(dialog),
                 (QStringList{"已延遲十分鐘", "機台：三號車床", "管制編號：JC-42", "圖號：D-1", "目前製程：車削",
                              "生產段：第 2 段", "預計完成：08:05", "超過預計：12 分鐘"}));
        QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
        QCOMPARE(dialog->findChild<QScrollArea*>(QStringLiteral("reminderContent"))->widget()->width(), 420);
        saveScreenshot(*dialog, QStringLiteral("production_reminder_single.png"));

        // Only its buttons close it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Escape and close() are two separate ways out of a QDialog, so both are tried before
        // checking that it is still there.
        dialog->close();
        QVERIFY(dialog->isVisible());
        clickDialogButton(dialog, "reminderViewButton");
        QVERIFY(awaitTask(std::move(shown)));
        // The view button runs the callback exactly once.
        QCOMPARE(opened, 1);
    }

    void aLineWithoutValueShowsItsLabelAlone()
    {
        // An empty stage still pairs with the run, and the heading is the one for a run that is
        // due, without the warning sign.
        auto shown = showProductionReminderDialog(_parent.get(), {overdueRun(42, "", "", 0)}, {QStringLiteral("")});
        QTRY_VERIFY(openDialog(*_parent));
        QDialog* dialog = openDialog(*_parent);
        QCOMPARE(title(dialog), QStringLiteral("⏱ 到時提醒"));
        // Index 0 is the body, so 1 is the machine, 3 the drawing and 7 the minutes. Empty texts
        // drop the colon as well, whereas 0 minutes is a value and is shown.
        const QStringList lines = contentLines(dialog);
        QCOMPARE(lines.at(1), QStringLiteral("機台"));
        QCOMPARE(lines.at(3), QStringLiteral("圖號"));
        QCOMPARE(lines.at(7), QStringLiteral("超過預計：0 分鐘"));
        clickDialogButton(dialog, "reminderDismissButton");
        QVERIFY(awaitTask(std::move(shown)));
    }

    void severalRunsShowOneLineEach()
    {
        // Stays 0 to the end: dismissing must not run the view action.
        int opened = 0;
        auto shown = showProductionReminderDialog(
            _parent.get(),
            {overdueRun(42, "LATHE_03", "D-1", 12), overdueRun(43, "MILL_01", "", 25),
             overdueRun(44, "MILL_09", "D-3", 2)},
            {QStringLiteral("delay10"), QStringLiteral("overdue20"), QStringLiteral("due")}, [&opened] { ++opened; });
        QTRY_VERIFY(openDialog(*_parent));
        QDialog* dialog = openDialog(*_parent);
        // With several runs the heading gives their number and no longer follows a single stage.
        QCOMPARE(title(dialog), QStringLiteral("⚠ 3 筆生產逾時"));
        // An empty drawing leaves out its part together with the separator, as for run 43. MILL_09
        // appears as the bare code in place of a display name.
        QCOMPARE(contentLines(dialog),
                 (QStringList{"三號車床｜D-1｜延遲 12 分（12）", "一號銑床｜逾時 25 分", "MILL_09｜D-3｜已到時"}));
        auto* content = dialog->findChild<QScrollArea*>(QStringLiteral("reminderContent"))->widget();
        int dividers = 0;
        for (QFrame* frame : content->findChildren<QFrame*>()) {
            // QLabel derives from QFrame, so the search also returns the labels; only the HLine
            // shape marks a divider. Three rows have two dividers between them.
            dividers += frame->frameShape() == QFrame::HLine ? 1 : 0;
        }
        QCOMPARE(dividers, 2);
        saveScreenshot(*dialog, QStringLiteral("production_reminder_many.png"));
        clickDialogButton(dialog, "reminderDismissButton");
        // Dismissing yields true as well: the result means the reminder was shown, not that it was
        // followed.
        QVERIFY(awaitTask(std::move(shown)));
        QCOMPARE(opened, 0);
    }

    void aLongListScrollsWithin360()
    {
        std::vector<ProductionOverdueRun> runs;
        QStringList stages;
        // Thirty rows are more than 360 pixels can hold, so the height checked below is the cap
        // and not the natural height.
        for (int i = 1; i <= 30; ++i) {
            runs.push_back(overdueRun(i, "LATHE_03", QStringLiteral("D-%1").arg(i), i));
            stages << QStringLiteral("overdue20");
        }
        auto shown = showProductionReminderDialog(_parent.get(), runs, stages);
        QTRY_VERIFY(openDialog(*_parent));
        QDialog* dialog = openDialog(*_parent);
        QCOMPARE(dialog->findChild<QScrollArea*>(QStringLiteral("reminderContent"))->height(), 360);
        clickDialogButton(dialog, "reminderDismissButton");
        QVERIFY(awaitTask(std::move(shown)));
    }

    void listsThatDoNotPairShowNothing_data()
    {
        QTest::addColumn<int>("runCount");
        QTest::addColumn<QStringList>("stages");
        // Empty lists do pair in length, yet there is nothing to show.
        QTest::newRow("no runs") << 0 << QStringList{};
        QTest::newRow("two runs, one stage") << 2 << QStringList{"due"};
        QTest::newRow("one run, two stages") << 1 << QStringList{"due", "due"};
    }

    void listsThatDoNotPairShowNothing()
    {
        QFETCH(int, runCount);
        QFETCH(QStringList, stages);
        std::vector<ProductionOverdueRun> runs;
        for (int i = 0; i < runCount; ++i) {
            runs.push_back(overdueRun(i + 1, "LATHE_03", "D-1", 3));
        }
        // Taken as a baseline, since the scene may have sent requests of its own while loading.
        const qsizetype requests = _scene->server.requests().size();
        // False tells the caller that no dialog was shown; no button is needed to end this task.
        QVERIFY(!awaitTask(showProductionReminderDialog(_parent.get(), runs, stages)));
        QCOMPARE(_scene->server.requests().size(), requests);
        QVERIFY(_parent->findChildren<QDialog*>().isEmpty());
    }

    void aContextNeverOnScreenGivesFalse()
    {
        // Undoes the show from init, so the wait for a visible context runs through all its tries.
        _parent->hide();
        // Proves that the task really waited before giving up. 5 % off 1440 ms leaves 1368, so the
        // bound of 1360 lies just below the earliest regular end.
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!awaitTask(showProductionReminderDialog(_parent.get(), {overdueRun(42, "LATHE_03", "D-1", 3)},
                                                        {QStringLiteral("due")})));
        // Eight waits of 40 to 320 ms, 1440 ms in all; coarse timers may end 5 % early.
        QVERIFY(waited.elapsed() >= 1360);
        QVERIFY(_parent->findChildren<QDialog*>().isEmpty());
    }

    void theTestDialogOpensNothing()
    {
        auto shown = showProductionReminderTestDialog(_parent.get());
        QTRY_VERIFY(openDialog(*_parent));
        QDialog* dialog = openDialog(*_parent);
        QCOMPARE(title(dialog), QStringLiteral("⏱ 到時提醒"));
        const QStringList lines = contentLines(dialog);
        QCOMPARE(lines.at(1), QStringLiteral("機台：TEST"));
        QCOMPARE(lines.at(2), QStringLiteral("管制編號：TEST-REMINDER"));
        QCOMPARE(lines.at(3), QStringLiteral("圖號：DIAG"));
        // The view button is used on purpose: in a test dialog it only closes.
        clickDialogButton(dialog, "reminderViewButton");
        QVERIFY(awaitTask(std::move(shown)));

        // A test never runs the view action, whoever gives one.
        int opened = 0;
        // The trailing true marks the reminder as a test, which must win over the callback passed
        // before it.
        auto test = showProductionReminderDialog(
            _parent.get(), {overdueRun(42, "LATHE_03", "D-1", 3)}, {QStringLiteral("due")}, [&opened] { ++opened; },
            true);
        QTRY_VERIFY(openDialog(*_parent));
        // Looked up again, because the first dialog has been closed and its pointer must not be
        // reused.
        clickDialogButton(openDialog(*_parent), "reminderViewButton");
        QVERIFY(awaitTask(std::move(test)));
        QCOMPARE(opened, 0);
    }
};

TOVRA_TEST(ProductionReminderDialogTest)

#include "production_reminder_dialog_test.moc"

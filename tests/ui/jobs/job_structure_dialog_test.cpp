/*
 * Tests the dialog that edits an order's quantity and its list of processes. Each test builds the
 * dialog from a quantity text and parsed processes, then works its real fields and buttons, found
 * through drafts() or by object name. The outcome is read from drafts(), which holds the rows
 * being edited, and from change(), which gives the validated result or nothing. The first row is
 * fixed throughout: its process can be neither renamed nor removed, while its vendor stays
 * editable.
 */
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/jobs/job_structure_dialog.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Copies the elements of a JSON array into the vector the dialog's constructor takes, in the same
// order, which becomes the row order.
std::vector<Json> processes(const char* json)
{
    std::vector<Json> out;
    for (const Json& process : Json::parse(json)) {
        out.push_back(process);
    }
    return out;
}

// Each entry covers a different way of sending a process: a full one, one with its id as text and
// a code that is present but empty, and one without a code whose vendor has spaces around it.
const char* kThree = R"([
    {"id":7,"process_code":"A01","process_name":"車床","default_vendor":"宏達"},
    {"id":"8","process_code":"","process_name":"銑床"},
    {"id":9,"process_name":"研磨","default_vendor":" 協力 "}])";

// Reads the numbers from the row labels themselves, so a test notices when rows are removed
// without the rest being renumbered.
QStringList positions(const JobStructureDialog& dialog)
{
    QStringList out;
    for (const JobStructureDraft& draft : dialog.drafts()) {
        out << draft.row->findChild<QLabel*>(QStringLiteral("rowPosition"))->text();
    }
    return out;
}

// Gives null when the dialog has no button of that object name, so a renamed button shows up as a
// crash in the test, not as a failed comparison.
QPushButton* button(const JobStructureDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class JobStructureDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    // The code before the name, even an empty one; texts as sent, untrimmed.
    void rowsStartFromTheProcesses()
    {
        JobStructureDialog dialog(QStringLiteral("100"), processes(kThree), nullptr);
        QCOMPARE(dialog.quantityField()->text(), QStringLiteral("100"));
        const auto& drafts = dialog.drafts();
        QCOMPARE(drafts.size(), size_t(3));
        QCOMPARE(drafts[0].id, 7LL);
        QCOMPARE(drafts[0].nameInput->text(), QStringLiteral("A01"));
        QCOMPARE(drafts[0].vendorInput->text(), QStringLiteral("宏達"));
        QCOMPARE(drafts[1].id, 8LL);
        // The second process has the name 銑床, yet its field starts empty: the code key is present,
        // so its empty value wins. The third has no code key and falls back to its name.
        QCOMPARE(drafts[1].nameInput->text(), QString());
        QCOMPARE(drafts[2].nameInput->text(), QStringLiteral("研磨"));
        QCOMPARE(drafts[2].vendorInput->text(), QStringLiteral(" 協力 "));
        QVERIFY(drafts[0].nameInput->isReadOnly());
        QVERIFY(!drafts[0].removeButton->isEnabled());
        QVERIFY(!drafts[0].vendorInput->isReadOnly());
        QVERIFY(!drafts[1].nameInput->isReadOnly());
        QVERIFY(drafts[1].removeButton->isEnabled());
    }

    void rowsAreAddedAtTheEndAndRemovedAnywhere()
    {
        JobStructureDialog dialog(QStringLiteral("100"), processes(kThree), nullptr);
        // Removes the middle row, id 8. Ids 7 and 9 remain and are numbered 1 and 2, so id 9 is
        // now at index 1.
        dialog.drafts()[1].removeButton->click();
        QCOMPARE(positions(dialog), (QStringList{"1", "2"}));
        QCOMPARE(dialog.drafts()[1].id, 9LL);
        button(dialog, "addProcessButton")->click();
        QCOMPARE(positions(dialog), (QStringList{"1", "2", "3"}));
        // An added row has the id 0, which sets it apart from the processes the order already had,
        // and its name can be typed.
        QCOMPARE(dialog.drafts()[2].id, 0LL);
        QVERIFY(!dialog.drafts()[2].nameInput->isReadOnly());
        // The fixed first row cannot go.
        dialog.drafts()[0].removeButton->click();
        // A click on a disabled button does nothing, so the three rows are still there.
        QCOMPARE(dialog.drafts().size(), size_t(3));
    }

    void savingNeedsAQuantityAndEveryProcess_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<bool>("saved");
        // Spaces around the quantity and the name are allowed and dropped. A name of nothing but
        // spaces counts as empty, and a quantity must be a whole number above 0.
        QTest::newRow("valid") << " 120 "
                               << " 銑床 " << true;
        QTest::newRow("empty process") << "120"
                                       << "  " << false;
        QTest::newRow("quantity 0") << "0"
                                    << "銑床" << false;
        QTest::newRow("quantity no integer") << "12.5"
                                             << "銑床" << false;
    }
    void savingNeedsAQuantityAndEveryProcess()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, secondName);
        QFETCH(bool, saved);
        JobStructureDialog dialog(QStringLiteral("100"), processes(kThree), nullptr);
        // Shown first so that the visibility check after the save can tell a dialog that closed
        // from one that stayed open.
        dialog.show();
        dialog.quantityField()->setText(quantity);
        dialog.drafts()[1].nameInput->setText(secondName);
        button(dialog, "saveJobContentButton")->click();
        // A dialog that was never closed also reports Rejected, its starting result. Only together
        // with the visibility below does this prove that the save was refused and the dialog kept
        // open.
        QCOMPARE(dialog.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.isVisible(), !saved);
        if (saved) {
            const std::optional<JobStructureChange> change = dialog.change();
            QCOMPARE(change->quantity, 120LL);
            // What is saved differs from what the fields show: the third vendor goes out as 協力
            // without the spaces it was loaded with. The ids stay with their rows, and the missing
            // vendor of id 8 is an empty text.
            const std::vector<JobStructureRow> rows{{7, QStringLiteral("A01"), QStringLiteral("宏達")},
                                                    {8, QStringLiteral("銑床"), QString()},
                                                    {9, QStringLiteral("研磨"), QStringLiteral("協力")}};
            QCOMPARE(change->rows, rows);
        }
    }

    void newEmptyRowBlocksSavingUntilRemoved()
    {
        JobStructureDialog dialog(QStringLiteral("100"), processes(R"([{"id":7,"process_code":"A01"}])"), nullptr);
        // change() can be asked at any time without pressing save; here it answers whether the
        // present rows could be saved.
        QVERIFY(dialog.change());
        button(dialog, "addProcessButton")->click();
        QVERIFY(!dialog.change());
        dialog.drafts()[1].removeButton->click();
        QVERIFY(dialog.change());
    }

    // Without processes the first added row is the fixed one: it can never get a process.
    void orderWithoutProcessesGetsNone()
    {
        // The added row becomes the first and so gets the read-only name field, which leaves its
        // process empty for good. That alone keeps change() from giving a result.
        JobStructureDialog dialog(QStringLiteral("5"), {}, nullptr);
        button(dialog, "addProcessButton")->click();
        QVERIFY(dialog.drafts()[0].nameInput->isReadOnly());
        QVERIFY(!dialog.change());
    }

    void screenshot()
    {
        applyTovraTheme(*qApp);
        JobStructureDialog dialog(QStringLiteral("100"), processes(kThree), nullptr);
        button(dialog, "addProcessButton")->click();
        dialog.show();
        // Positions are compared below, and the layout has given the buttons their final places
        // only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        saveScreenshot(dialog, QStringLiteral("job_structure_dialog.png"));
        // The columns are named above the rows, not only by placeholders that typing hides.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("processColumnHead"))->text(), appText("process"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("vendorColumnHead"))->text(), appText("default_vendor"));
        // Cancel first, the save after it; Return in a field saves nothing.
        QVERIFY(button(dialog, "cancelButton")->x() < button(dialog, "saveJobContentButton")->x());
        QVERIFY(!button(dialog, "saveJobContentButton")->isDefault());
        QTest::keyClick(dialog.quantityField(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
    }
};

TOVRA_TEST(JobStructureDialogTest)
#include "job_structure_dialog_test.moc"

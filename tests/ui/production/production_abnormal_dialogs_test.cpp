/*
 * Opens the abnormal pause and resume dialogs for real, operates their buttons and fields, and
 * checks the value each awaited task gives back. A test first queues its clicks with whenOpen and
 * then awaits the dialog's task; the clicks run while that wait is in progress. Cancelling yields
 * an empty optional, while confirming yields a value whose note is trimmed and may be empty.
 */
#include "core/l10n/app_text.h"
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/dialog_click.h"
#include "support_ui/shown_snacks.h"
#include "support_ui/window_input.h"
#include "ui/production/production_abnormal_dialogs.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// Runs `steps` on the open dialog once the event loop shows it.
void whenOpen(QWidget& parent, const char* name, std::function<void(QDialog*)> steps)
{
    // Call this before awaiting the task: a zero timer fires only when an event loop runs, which
    // here happens inside the wait. It looks once and does not try again, so the dialog has to be
    // visible by then. The parent is the timer's context, so the steps are dropped if the parent
    // is gone first.
    QTimer::singleShot(0, &parent, [&parent, name, steps = std::move(steps)] {
        // An earlier dialog of the same name may still wait for its deletion.
        for (QDialog* dialog : parent.findChildren<QDialog*>(QLatin1String(name))) {
            if (dialog->isVisible()) {
                steps(dialog);
                return;
            }
        }
    });
}

} // namespace

// The abnormal pause and resume dialogs.
class ProductionAbnormalDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The texts are state shared by the whole process, so whatever an earlier test loaded is
    // dropped before each test.
    void init() { AppText::clear(); }

    void reasonNeededFirst()
    {
        QWidget parent;
        parent.show();
        QStringList refusals;
        // Three confirms in one open dialog: without a reason, with "other" and a blank note, and
        // with "other" and a real note. The first two must leave the dialog open and give their
        // own messages, so the task ends only on the third.
        whenOpen(parent, "abnormalReasonDialog", [&refusals](QDialog* dialog) {
            const ShownSnacks shown(dialog);
            clickDialogButton(dialog, "confirmButton");
            refusals << shown.last();
            QVERIFY(dialog->isVisible());
            dialog->findChild<QRadioButton*>(QStringLiteral("other"))->click();
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("noteField"))->setPlainText(QStringLiteral("   "));
            clickDialogButton(dialog, "confirmButton");
            refusals << shown.last();
            QVERIFY(dialog->isVisible());
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("noteField"))->setPlainText(QStringLiteral(" 冷卻液 "));
            clickDialogButton(dialog, "confirmButton");
        });
        const auto choice = awaitTask(showProductionAbnormalReasonDialog(&parent));
        QCOMPARE(refusals,
                 (QStringList{appText("prod_abnormal_select_reason"), appText("prod_abnormal_other_note_required")}));
        QVERIFY(choice);
        QCOMPARE(choice->reasonCode, QStringLiteral("other"));
        // The note was typed as " 冷卻液 " and comes back without its outer spaces.
        QCOMPARE(choice->note, QStringLiteral(u"冷卻液"));
    }

    // A reason pressed soon after another is a choice of its own: the one pressed last is taken.
    void aQuickSecondReasonIsTheChoice()
    {
        QWidget parent;
        parent.resize(600, 800);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        bool firstTaken = false;
        whenOpen(parent, "abnormalReasonDialog", [&firstTaken](QDialog* dialog) {
            if (QTest::qWaitForWindowExposed(dialog)) {
                auto* first = dialog->findChild<QRadioButton*>(QStringLiteral("tool_break"));
                TimedMouse mouse;
                mouse.click(tickAim(first), 0);
                // Read between the two presses: it proves the first reason was really checked
                // before the second replaced it. Without it, a first press that never arrived
                // would give the same final choice.
                firstTaken = first->isChecked();
                mouse.click(tickAim(dialog->findChild<QRadioButton*>(QStringLiteral("tool_wear"))), 150);
            }
            clickDialogButton(dialog, "confirmButton");
        });
        const auto choice = awaitTask(showProductionAbnormalReasonDialog(&parent));
        QVERIFY(firstTaken);
        QVERIFY(choice);
        QCOMPARE(choice->reasonCode, QStringLiteral("tool_wear"));
    }

    void reasonWithoutNote()
    {
        QWidget parent;
        parent.show();
        whenOpen(parent, "abnormalReasonDialog", [](QDialog* dialog) {
            dialog->findChild<QRadioButton*>(QStringLiteral("tool_break"))->click();
            clickDialogButton(dialog, "confirmButton");
        });
        const auto choice = awaitTask(showProductionAbnormalReasonDialog(&parent));
        QVERIFY(choice);
        QCOMPARE(choice->reasonCode, QStringLiteral("tool_break"));
        // Reasons other than "other" may go without a note; the choice then carries an empty one.
        QVERIFY(choice->note.isEmpty());

        whenOpen(parent, "abnormalReasonDialog", [](QDialog* dialog) { clickDialogButton(dialog, "cancelButton"); });
        QVERIFY(!awaitTask(showProductionAbnormalReasonDialog(&parent)));
    }

    void resume()
    {
        QWidget parent;
        parent.show();
        whenOpen(parent, "abnormalResumeDialog", [](QDialog* dialog) { clickDialogButton(dialog, "confirmButton"); });
        // Confirming an empty field gives an optional that holds an empty string. That must stay
        // distinct from the empty optional of a cancel, checked next with text already typed.
        const std::optional<QString> empty = awaitTask(showProductionAbnormalResumeDialog(&parent));
        QVERIFY(empty);
        QVERIFY(empty->isEmpty());

        whenOpen(parent, "abnormalResumeDialog", [](QDialog* dialog) {
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("resumeNoteField"))->setPlainText(QStringLiteral(" ok "));
            clickDialogButton(dialog, "cancelButton");
        });
        QVERIFY(!awaitTask(showProductionAbnormalResumeDialog(&parent)));

        whenOpen(parent, "abnormalResumeDialog", [](QDialog* dialog) {
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("resumeNoteField"))->setPlainText(QStringLiteral(" ok "));
            clickDialogButton(dialog, "confirmButton");
        });
        QCOMPARE(awaitTask(showProductionAbnormalResumeDialog(&parent)), std::optional<QString>(QStringLiteral("ok")));
    }
};

TOVRA_TEST(ProductionAbnormalDialogsTest)
#include "production_abnormal_dialogs_test.moc"

/*
 * Tests the toolkit's dialogs from the outside, with real widgets, clicks and keys. A case shows a
 * page, starts a coroutine that opens a dialog over it and holds on to the task. It then polls
 * until the dialog is a visible top-level window, finds the buttons by object name and answers.
 * Only then does it hand the task to awaitTask and compare the result, since a task awaited
 * earlier would wait for an answer nobody has given.
 */
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/toolkit/date_picker.h"
#include "ui/toolkit/date_range_picker.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

// Searches the top-level widgets because a QDialog is a window of its own even with a parent. The
// visibility check passes over a closed dialog that still awaits deletion under the same name.
// Null means not shown yet, which is what the QTRY_VERIFY calls poll on.
QDialog* shownDialog(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Awaits the dialog and reads its input afterwards, as callers do.
QCoro::Task<QString> answerOf(QDialog* dialog)
{
    const int result = co_await awaitDialog(dialog);
    // Looked up only after the await, so the dialog must still be alive at this point. An accepted
    // dialog needs a QLineEdit child, as the pointer is used unchecked.
    auto* input = dialog->findChild<QLineEdit*>();
    co_return result == QDialog::Accepted ? input->text() : QString();
}

// The helpers that open a dialog with a cancel and an answering button, by the names of the
// dialog and of its two buttons.
struct DialogHelper {
    // Object names, not captions: the captions are translated text, while these are looked up with
    // findChild. The dialog's name also serves as the failure message of the button order check.
    const char* dialog;
    const char* cancel;
    const char* action;
    // Opens the dialog over the given page and ends once it is answered. The answer is dropped, so
    // helpers with a bool, a date or a range as their result fit one signature.
    std::function<QCoro::Task<void>(QWidget*)> open;
};

std::vector<DialogHelper> dialogHelpers()
{
    // Makes one opener per style. The inner lambda holds the style by value because the outer
    // parameter is gone by the time it runs.
    const auto confirm = [](ConfirmStyle style) {
        // A coroutine lambda keeps its captures in the closure, not in the coroutine frame, so the
        // DialogHelper holding it has to outlive the task it returns.
        return [style](QWidget* page) -> QCoro::Task<void> {
            QCoro::Task<bool> answer = showConfirmDialog(page, QStringLiteral("刪除機台"), QStringLiteral("x"),
                                                         QStringLiteral("取消"), QStringLiteral("刪除"), style);
            co_await std::move(answer);
        };
    };
    return {
        {"confirmDialog", "cancelButton", "confirmButton", confirm(ConfirmStyle::plain)},
        {"confirmDialog", "cancelButton", "confirmButton", confirm(ConfirmStyle::destructive)},
        {"datePickerDialog", "cancelButton", "okButton",
         [](QWidget* page) -> QCoro::Task<void> {
             // A local of the coroutine, so the request lives in its frame until the picker has
             // answered.
             const DatePickerRequest request{QDate(2026, 3, 3),    QDate(2017, 1, 1),      QDate(2028, 1, 1),
                                             QStringLiteral("起"), QStringLiteral("取消"), QStringLiteral("確定")};
             QCoro::Task<std::optional<QDate>> picked = DatePicker::instance().pick(page, request);
             co_await std::move(picked);
         }},
        {"dateRangePickerDialog", "cancelButton", "okButton",
         [](QWidget* page) -> QCoro::Task<void> {
             const DateRangePickerRequest request{{QDate(2026, 3, 1), QDate(2026, 3, 3)},
                                                  QDate(2017, 1, 1),
                                                  QDate(2028, 1, 1),
                                                  QStringLiteral("期間"),
                                                  QStringLiteral("取消"),
                                                  QStringLiteral("確定")};
             auto picked = DateRangePicker::instance().pick(page, request);
             co_await std::move(picked);
         }},
    };
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row, with a fresh QFETCH of the columns. initTestCase runs once, before the others.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The colours and the order of the buttons are the theme's.
    void initTestCase() { applyTovraTheme(*qApp); }

    // Cancel first, the answer after it, in every dialog the toolkit opens; while one is open the
    // page under it is shaded, and the shade goes with it.
    void cancelComesFirstOverAShadedPage()
    {
        DatePicker::install(nullptr);
        DateRangePicker::install(nullptr);
        // Kept in a local for the whole loop, because the running tasks use the closures stored in
        // it.
        const std::vector<DialogHelper> helpers = dialogHelpers();
        for (const DialogHelper& helper : helpers) {
            // A new page each round, so a shade or dialog from the previous helper cannot be found
            // by mistake.
            QWidget page;
            page.resize(800, 600);
            page.show();
            QCoro::Task<void> task = helper.open(&page);
            QTRY_VERIFY(shownDialog(QLatin1String(helper.dialog)));
            QDialog* dialog = shownDialog(QLatin1String(helper.dialog));
            auto* cancel = dialog->findChild<QPushButton*>(QLatin1String(helper.cancel));
            auto* action = dialog->findChild<QPushButton*>(QLatin1String(helper.action));
            QVERIFY(cancel && action);
            // Both positions are mapped to the dialog, since x() is relative to a button's own
            // parent and the two need not share one.
            QVERIFY2(cancel->mapTo(dialog, QPoint()).x() < action->mapTo(dialog, QPoint()).x(), helper.dialog);
            auto* shade = page.findChild<QWidget*>(QStringLiteral("dialogShade"));
            QVERIFY(shade && shade->isVisible());
            QCOMPARE(shade->geometry(), page.rect());
            // The distance from the first element is the helper's index, giving dialog_0.png to
            // dialog_3.png. The dialog's name would not do, as the two confirm styles share it.
            saveScreenshotWithDialog(page, *dialog, QStringLiteral("dialog_%1.png").arg(&helper - &*helpers.begin()));
            cancel->click();
            awaitTask(std::move(task));
            // Checked without polling: the shade has to be gone by the time the awaiting code has
            // finished, not some turns later.
            QVERIFY(!page.findChild<QWidget*>(QStringLiteral("dialogShade")));
        }
    }

    // A dialog opens as tall as its scrolling content asks, as far as the window under it allows;
    // Qt's own size stopped at two thirds of the screen and left a form to scroll.
    void aDialogOpensAsLargeAsItsContent_data()
    {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("scrolls");
        // The form below insists on a height of 600. A window of 900 holds that with the dialog's
        // margins, while one of 400 cannot, so there the bar has to appear.
        QTest::newRow("room enough") << 900 << false;
        QTest::newRow("a low window") << 400 << true;
    }
    void aDialogOpensAsLargeAsItsContent()
    {
        QFETCH(int, windowHeight);
        QFETCH(bool, scrolls);
        QWidget page;
        page.resize(1000, windowHeight);
        page.show();
        auto* dialog = new QDialog(&page);
        auto* layout = new QVBoxLayout(dialog);
        auto* scroll = new QScrollArea(dialog);
        // The form follows the viewport's size but never shrinks below its minimum, so the
        // vertical bar shows exactly when the viewport is lower than 600.
        scroll->setWidgetResizable(true);
        auto* form = new QWidget;
        form->setMinimumSize(300, 600);
        scroll->setWidget(form);
        layout->addWidget(scroll);
        auto task = awaitDialog(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
        QVERIFY(dialog->height() <= windowHeight);
        dialog->reject();
        awaitTask(std::move(task));
    }

    // Return answers a plain question with its action, and a destructive one with cancel, also
    // when the destructive button has the focus.
    void returnNeverConfirmsADestructiveAnswer_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("focusOnAction");
        QTest::addColumn<bool>("answer");
        QTest::newRow("plain") << false << false << true;
        QTest::newRow("destructive") << true << false << false;
        QTest::newRow("destructive, focus on the action") << true << true << false;
    }
    void returnNeverConfirmsADestructiveAnswer()
    {
        QFETCH(bool, destructive);
        QFETCH(bool, focusOnAction);
        QFETCH(bool, answer);
        QWidget page;
        page.show();
        auto task =
            showConfirmDialog(&page, QString(), QStringLiteral("刪除？"), QStringLiteral("取消"),
                              QStringLiteral("刪除"), destructive ? ConfirmStyle::destructive : ConfirmStyle::plain);
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        QDialog* dialog = shownDialog(QStringLiteral("confirmDialog"));
        // A key sent to the dialog itself goes through QDialog's handling of Return, which clicks
        // the default button.
        QWidget* target = dialog;
        if (focusOnAction) {
            target = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
            // In Qt an auto-default button that gets the focus becomes the dialog's default, so
            // this row covers the case where focus alone could turn Return into a deletion.
            target->setFocus();
        }
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(awaitTask(std::move(task)), answer);
    }

    // Return in the calendar takes the date picked there.
    void returnConfirmsThePickedDate()
    {
        DatePicker::install(nullptr);
        QWidget page;
        page.show();
        const DatePickerRequest request{QDate(2026, 3, 3),    QDate(2017, 1, 1),      QDate(2028, 1, 1),
                                        QStringLiteral("起"), QStringLiteral("取消"), QStringLiteral("確定")};
        auto task = DatePicker::instance().pick(&page, request);
        QTRY_VERIFY(shownDialog(QStringLiteral("datePickerDialog")));
        auto* calendar = shownDialog(QStringLiteral("datePickerDialog"))->findChild<QCalendarWidget*>();
        // Differs from the 3 March the request opens with, so the answer shows that the selection
        // was taken and not the initial date handed back.
        calendar->setSelectedDate(QDate(2026, 3, 9));
        // QCalendarWidget shows its days in an internal item view, reached here through its base
        // class. The key goes there because that is where the focus is when a user picks a day.
        auto* grid = calendar->findChild<QAbstractItemView*>();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(awaitTask(std::move(task)), std::optional<QDate>(QDate(2026, 3, 9)));
    }

    void confirmAndCancelAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm") << "confirmButton" << true;
        QTest::newRow("cancel") << "cancelButton" << false;
    }
    void confirmAndCancelAnswer()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QWidget page;
        page.show();
        // No style is passed, so this covers the default one.
        auto task = showConfirmDialog(&page, QString(), QStringLiteral("刪除？"), QStringLiteral("取消"),
                                      QStringLiteral("確定"));
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        shownDialog(QStringLiteral("confirmDialog"))->findChild<QPushButton*>(button)->click();
        QCOMPARE(awaitTask(std::move(task)), answer);
    }

    // QDialog turns Escape into a rejection, which has to reach the caller as false, just like the
    // cancel button.
    void escapeCountsAsCancel()
    {
        QWidget page;
        page.show();
        auto task =
            showConfirmDialog(&page, QString(), QStringLiteral("x"), QStringLiteral("取消"), QStringLiteral("確定"));
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        QTest::keyClick(shownDialog(QStringLiteral("confirmDialog")), Qt::Key_Escape);
        QCOMPARE(awaitTask(std::move(task)), false);
    }

    // Accepted from the event loop, as a click does: the dialog is read after the answer, and
    // only then deleted.
    void dialogStaysReadableAfterItsAnswer()
    {
        QWidget page;
        page.show();
        auto* dialog = new QDialog(&page);
        auto* input = new QLineEdit(QStringLiteral("E001"), dialog);
        Q_UNUSED(input);
        // Turns null when the dialog is deleted. The page is still alive at the end of the test,
        // so a null guard means the dialog was deleted for its own sake and not along with its
        // parent.
        QPointer<QDialog> guard(dialog);
        auto task = answerOf(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // A zero timer fires only once the event loop runs, which happens inside awaitTask, so the
        // answer arrives while the coroutine is suspended.
        QTimer::singleShot(0, dialog, &QDialog::accept);
        QCOMPARE(awaitTask(std::move(task), 2000), QStringLiteral("E001"));
        QTRY_VERIFY(guard.isNull());
    }

    // The page is on the heap so it can be deleted with the question open. The dialog goes with
    // its parent without being accepted or rejected by anyone, and the awaiting code must still
    // get false instead of waiting for good.
    void dialogDestroyedWithItsPageStillAnswers()
    {
        auto* page = new QWidget;
        page->show();
        auto task =
            showConfirmDialog(page, QString(), QStringLiteral("x"), QStringLiteral("取消"), QStringLiteral("確定"));
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        delete page;
        QCOMPARE(awaitTask(std::move(task), 2000), false);
    }

    // A destructive answer is a filled red button with white text; the plain one is not red.
    void destructiveConfirmIsFilledRed_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::newRow("destructive") << true;
        QTest::newRow("plain") << false;
    }
    void destructiveConfirmIsFilledRed()
    {
        QFETCH(bool, destructive);
        QWidget page;
        page.show();
        auto task = showConfirmDialog(&page, QStringLiteral("刪除製令"), QStringLiteral("x"), QStringLiteral("取消"),
                                      QStringLiteral("刪除製令"),
                                      destructive ? ConfirmStyle::destructive : ConfirmStyle::plain);
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        auto* confirm =
            shownDialog(QStringLiteral("confirmDialog"))->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        const QImage image = confirm->grab().toImage();
        // Half way across and 4 pixels below the top, to hit the fill and not the label in the
        // middle.
        const QColor corner = image.pixelColor(image.width() / 2, 4);
        QCOMPARE(corner == QColor(0xCC, 0x00, 0x00), destructive);
        if (destructive) {
            // White text on the red, not the dark text of a plain button.
            int white = 0;
            // Counts bright pixels along the middle row, where the label runs. Lightness goes to
            // 255; the red fill has (204 + 0) / 2 = 102, so it never passes 230, and neither would
            // dark text.
            for (int x = 0; x < image.width(); ++x) {
                white += image.pixelColor(x, image.height() / 2).lightness() > 230 ? 1 : 0;
            }
            QVERIFY(white > 0);
        }
        // A click confirms in both styles; it also ends the task before the page is destroyed.
        confirm->click();
        QCOMPARE(awaitTask(std::move(task)), true);
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is declared in a .cpp file.
TOVRA_TEST(DialogsTest)
#include "dialogs_test.moc"

/*
 * Builds two dialogs from shared helpers and runs each as a coroutine that waits for the dialog to
 * finish and then returns what was entered. The helpers supply the heading, the note field and the
 * button row; each dialog adds its own rows and decides what confirm does. The reason dialog
 * checks its input before it accepts, while the resume dialog accepts at once.
 */
#include "ui/production/production_abnormal_dialogs.h"

#include "core/l10n/app_text.h"
#include "core/production/production_abnormal_reasons.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Hands back the dialog's own layout through content, with the heading already in it, so callers
// append their rows below. The dialog is neither shown nor awaited here.
QDialog* dialogWithTitle(QWidget* parent, const char* objectName, const QString& title, QVBoxLayout*& content)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setWindowTitle(title);
    content = new QVBoxLayout(dialog);
    auto* heading = new PlainTextLabel(dialog);
    heading->setText(title);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    content->addWidget(heading);
    return dialog;
}

QPlainTextEdit* noteField(QWidget* parent, const QString& objectName)
{
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(objectName);
    const int lineHeight = field->fontMetrics().lineSpacing();
    // Room for two text lines plus 16 pixels for the frame and margins: a line spacing of 15 gives
    // 46. Longer notes scroll inside the field.
    field->setFixedHeight(2 * lineHeight + 16);
    return field;
}

// Cancel rejects; the confirm button is the caller's to connect.
QPushButton* addButtons(QDialog* dialog, QVBoxLayout* content, const QString& confirmText)
{
    // The box's own accepted signal is left unconnected, so pressing confirm closes the dialog
    // only if the caller's handler does so.
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Its own click handler answers; the role places it after cancel and off the Return key.
    auto* confirm = buttons->addButton(confirmText, QDialogButtonBox::YesRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    content->addWidget(buttons);
    return confirm;
}

} // namespace

QCoro::Task<std::optional<ProductionAbnormalReasonChoice>> showProductionAbnormalReasonDialog(QWidget* parent)
{
    QVBoxLayout* content = nullptr;
    QDialog* dialog = dialogWithTitle(parent, "abnormalReasonDialog", appText("prod_abnormal_pause"), content);

    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it and the rows inside.
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    auto* prompt = new PlainTextLabel(rows);
    prompt->setText(appText("prod_abnormal_select_reason"));
    rowsLayout->addWidget(prompt);
    // A button group is exclusive by default, and no row is checked at the start, so the operator
    // must pick a reason deliberately.
    auto* reasons = new QButtonGroup(dialog);
    for (const char* code : kProductionAbnormalReasonCodes) {
        auto* row = new QRadioButton(shownText(productionAbnormalReasonLabel(QLatin1String(code))), rows);
        // The object name doubles as the stored value: selectedCode reads the reason code back
        // from it, so it must stay equal to the code.
        row->setObjectName(QLatin1String(code));
        reasons->addButton(row);
        rowsLayout->addWidget(row);
    }
    auto* noteLabel = new PlainTextLabel(rows);
    noteLabel->setText(appText("prod_abnormal_note_optional"));
    rowsLayout->addWidget(noteLabel);
    QPlainTextEdit* note = noteField(rows, QStringLiteral("noteField"));
    rowsLayout->addWidget(note);
    scroll->setWidget(rows);
    content->addWidget(scroll);

    const auto selectedCode = [reasons] {
        return reasons->checkedButton() ? reasons->checkedButton()->objectName() : QString();
    };
    // Moving the choice toggles two buttons, so this runs twice. It asks the group for the checked
    // button instead of using the signal's arguments, which makes the order of the two calls
    // irrelevant. It changes only the label; the confirm handler enforces the note.
    QObject::connect(reasons, &QButtonGroup::buttonToggled, dialog, [=] {
        noteLabel->setText(
            appText(selectedCode() == QLatin1String("other") ? "prod_abnormal_note" : "prod_abnormal_note_optional"));
    });

    QPushButton* confirm = addButtons(dialog, content, appText("prod_abnormal_pause"));
    std::optional<ProductionAbnormalReasonChoice> choice;
    // choice is captured by reference because the handler must fill the coroutine's own variable.
    // That variable stays alive while the coroutine is suspended in awaitDialog below; the widgets
    // are captured as plain pointers.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [=, &choice] {
        const QString code = selectedCode();
        const QString text = note->toPlainText().trimmed();
        if (code.isEmpty()) {
            SnackBar::show(dialog, [] { return appText("prod_abnormal_select_reason"); });
            return;
        }
        // The text is already trimmed, so "other" with a note of three spaces is refused, while
        // another reason with the same note passes with an empty one.
        if (code == QLatin1String("other") && text.isEmpty()) {
            SnackBar::show(dialog, [] { return appText("prod_abnormal_other_note_required"); });
            return;
        }
        // The struct is filled by position, note first and code second. Both are strings, so
        // swapping them would still compile.
        choice = ProductionAbnormalReasonChoice{text, code};
        dialog->accept();
    });
    const int result = co_await awaitDialog(dialog);
    co_return result == QDialog::Accepted ? choice : std::nullopt;
}

QCoro::Task<std::optional<QString>> showProductionAbnormalResumeDialog(QWidget* parent)
{
    QVBoxLayout* content = nullptr;
    QDialog* dialog = dialogWithTitle(parent, "abnormalResumeDialog", appText("prod_abnormal_end_continue"), content);
    auto* prompt = new PlainTextLabel(dialog);
    prompt->setText(appText("prod_abnormal_confirm_resume"));
    content->addWidget(prompt);
    auto* noteLabel = new PlainTextLabel(dialog);
    noteLabel->setText(appText("prod_abnormal_resume_note_optional"));
    content->addWidget(noteLabel);
    QPlainTextEdit* note = noteField(dialog, QStringLiteral("resumeNoteField"));
    content->addWidget(note);
    QPushButton* confirm = addButtons(dialog, content, appText("prod_abnormal_end_continue"));
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await awaitDialog(dialog);
    // A cancelled dialog gives no value, whereas confirming without a note gives an empty string;
    // callers must test for the value, not for empty text.
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    // Read only after the wait, so the note field must still exist when awaitDialog returns.
    co_return note->toPlainText().trimmed();
}

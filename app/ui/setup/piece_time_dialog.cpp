/*
 * Builds a dialog around the minutes and seconds fields and awaits it in a coroutine, so the
 * caller gets the answer through co_await. The buttons map to accept and reject, and the dialog's
 * result code alone decides whether the answer counts as saved.
 */
#include "ui/setup/piece_time_dialog.h"

#include "core/l10n/app_text.h"
#include "core/setup/piece_time.h"
#include "ui/setup/piece_time_fields.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<PieceTimeAnswer> askPieceTime(QWidget* parent, long long currentSeconds)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("pieceTimeDialog"));
    dialog->setWindowTitle(appText("prod_piece_time"));
    dialog->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(dialogHeading(dialog, appText("prod_piece_time")));
    auto* fields = new PieceTimeFields(dialog);
    // For 0 the fields stay empty instead of showing 0 and 0.
    if (currentSeconds >= 1) {
        fields->setParts(pieceSecondsToParts(currentSeconds));
    }
    layout->addWidget(fields);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(appText("setup_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* save = buttons->addButton(appText("setup_save_piece_time"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    closeOnClickOutside(dialog);
    const int result = co_await awaitDialog(dialog);
    // The fields are read after the wait, so the dialog must still exist at this point. The time
    // is filled in even after a cancel, and a saved answer can lack one, so callers check both
    // members.
    co_return PieceTimeAnswer{result == QDialog::Accepted, fields->pieceSeconds()};
}

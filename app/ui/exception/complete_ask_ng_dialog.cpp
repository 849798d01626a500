/*
 * Asks whether there is any NG before something is completed and returns the answer as a
 * CompleteAskNgChoice. Each button ends the dialog with its own result code, and the coroutine
 * translates that code once the dialog has closed.
 */
#include "ui/exception/complete_ask_ng_dialog.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Result codes of the dialog beside QDialog::Rejected (0).
constexpr int kNoNg = 2;
// Both codes also keep clear of QDialog::Accepted (1), so a plain accept is not mistaken for an
// answer.
constexpr int kHasNg = 3;

} // namespace

QCoro::Task<CompleteAskNgChoice> showCompleteAskNgDialog(QWidget* context, QString held)
{
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("completeAskNgDialog"));
    auto* layout = new QVBoxLayout(dialog);
    PlainTextLabel* title = plainTextLabel(dialog, 18, QFont::Bold);
    title->setMinimumWidth(kDialogTextMinWidth);
    layout->addWidget(title);
    PlainTextLabel* hint = plainTextLabel(dialog, 15);
    hint->setMinimumWidth(kDialogTextMinWidth);
    layout->addWidget(hint);
    // An empty text adds no line at all.
    if (!held.isEmpty()) {
        PlainTextLabel* heldLine = plainTextLabel(dialog, 15, QFont::Bold);
        heldLine->setObjectName(QStringLiteral("heldLine"));
        heldLine->setText(held);
        heldLine->setMinimumWidth(kDialogTextMinWidth);
        layout->addWidget(heldLine);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* noNg = new QPushButton(dialog);
    noNg->setObjectName(QStringLiteral("noNgButton"));
    noNg->setFlat(true);
    // With auto default off on both buttons, pressing Enter does not choose an answer by accident.
    noNg->setAutoDefault(false);
    auto* hasNg = new QPushButton(dialog);
    hasNg->setObjectName(QStringLiteral("hasNgButton"));
    hasNg->setProperty("filled", true);
    hasNg->setAutoDefault(false);
    buttons->addWidget(noNg);
    buttons->addWidget(hasNg);
    layout->addLayout(buttons);
    // Asked before the screen's texts came, it says them once they have.
    const auto word = [dialog, title, hint, noNg, hasNg] {
        dialog->setWindowTitle(appText("prod_ask_has_ng"));
        title->setText(appText("prod_ask_has_ng"));
        hint->setText(appText("prod_ask_has_ng_hint"));
        noNg->setText(shownText(appText("prod_no_ng")));
        hasNg->setText(shownText(appText("prod_has_ng")));
    };
    // Sets the texts now, then again when they change. The lambda holds its pointers by value
    // because it runs again later.
    word();
    AppText::followChanges(dialog, word);
    QObject::connect(noNg, &QPushButton::clicked, dialog, [dialog] { dialog->done(kNoNg); });
    QObject::connect(hasNg, &QPushButton::clicked, dialog, [dialog] { dialog->done(kHasNg); });
    switch (co_await awaitDialog(dialog)) {
    case kNoNg:
        co_return CompleteAskNgChoice::noNg;
    case kHasNg:
        co_return CompleteAskNgChoice::hasNg;
    // Escape and closing the window end with Rejected (0) and count as cancelled, not as "no NG".
    default:
        co_return CompleteAskNgChoice::cancelled;
    }
}

/*
 * Lets coroutines wait for a dialog without a nested event loop, and builds the confirm dialog on
 * top of that. awaitDialog opens the dialog, suspends on a DialogOutcome that merges the finished
 * and destroyed signals into one result, and then schedules the dialog's deletion. Callers
 * therefore build a dialog, await it and never delete it themselves.
 */
#include "toolkit/dialogs.h"

#include "toolkit/plain_text_label.h"
#include "toolkit/theme.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroSignal>

namespace {

// Hands on the dialog's result once; a dialog destroyed without finishing (its parent page
// went away) counts as rejected, so the waiting code always goes on.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    explicit DialogOutcome(QDialog* dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogOutcome::_settle);
        connect(dialog, &QObject::destroyed, this, [this] { _settle(QDialog::Rejected); });
    }

signals:
    void settled(int result);

private:
    void _settle(int result)
    {
        // A dialog can finish and be destroyed later; the flag keeps the first result and drops
        // the second.
        if (!_done) {
            _done = true;
            emit settled(result);
        }
    }

    bool _done = false;
};

} // namespace

// Takes over deletion, so the dialog must be created with new. Callers have to read its widgets
// right after resuming, before control goes back to the event loop.
QCoro::Task<int> awaitDialog(QDialog* dialog)
{
    QPointer<QDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    // Connected before open() so that no result is missed; it lives in the coroutine frame and so
    // lasts through the wait.
    DialogOutcome outcome(dialog);
    dialog->open();
    const int result = co_await qCoro(&outcome, &DialogOutcome::settled);
    // Not deleted on close: the signal resumes us through a queued call, after a delete-on-close
    // would already have run, and the caller still reads the dialog's fields.
    if (guard) {
        guard->deleteLater();
    }
    co_return result;
}

// Gives true when the dialog is accepted; cancelling, pressing Escape or losing the parent gives
// false.
QCoro::Task<bool> showConfirmDialog(QWidget* parent, QString title, QString body, QString cancelText,
                                    QString confirmText, ConfirmStyle style)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    // An empty title adds no heading, which would otherwise leave a blank row above the body.
    if (!title.isEmpty()) {
        auto* heading = new PlainTextLabel(dialog);
        heading->setWordWrap(false);
        heading->setText(title);
        heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
        layout->addWidget(heading);
    }
    auto* text = new PlainTextLabel(dialog);
    text->setText(body);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    if (style == ConfirmStyle::destructive) {
        confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                              " border-radius: 8px; padding: 8px 16px; }")
                                   .arg(ThemeColor::danger.name()));
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const int result = co_await awaitDialog(dialog);
    // Needs no guard, since nothing after the wait touches a widget.
    co_return result == QDialog::Accepted;
}

#include "dialogs.moc"

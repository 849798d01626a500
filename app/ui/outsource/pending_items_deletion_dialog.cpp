/*
 * Lets the user tick items in a scrolling list and hands back the ids of the ticked ones. The tick
 * handlers and the confirm button work on one shared id list: a tick appends, an untick removes,
 * and each change redraws the button. The coroutine builds all the widgets first, then waits for
 * the dialog and turns its result into that list or an empty one.
 */
#include "ui/outsource/pending_items_deletion_dialog.h"

#include "core/l10n/app_text.h"
#include "core/outsource/outsource_document_error.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kListHeight = 320;

QWidget* itemRow(QWidget* parent, const OutsourceOrderItem& item, QCheckBox** box)
{
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    *box = new QCheckBox(shownText(item.controlNo), row);
    (*box)->setObjectName(QStringLiteral("pendingItemTick"));
    layout->addWidget(*box);
    PlainTextLabel* detail = plainTextLabel(row, 13, QFont::Normal, ThemeColor::secondaryText);
    detail->setText(item.drawingNo + QStringLiteral("  ") + QString::number(item.quantity) + QLatin1Char(' ')
                    + item.unit);
    detail->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(detail);
    return row;
}

} // namespace

QCoro::Task<QList<long long>> choosePendingItemsToDelete(QWidget* parent, std::vector<OutsourceOrderItem> items)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("pendingDeletionDialog"));
    const QString title = appText("outsource_order_delete_pending");
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(dialogHeading(dialog, title));
    auto* text = new PlainTextLabel(dialog);
    text->setText(appText("outsource_order_delete_pending_confirm"));
    layout->addWidget(text);

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    // The height follows the number of rows up to the cap: one item asks for 64, five for 288, and
    // six would ask for 344 but get 320 and scroll.
    scroll->setMinimumHeight(std::min(kListHeight, int(items.size()) * 56 + 8));
    scroll->setMaximumHeight(kListHeight);

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    markDestructive(confirm, cancel);

    // Shared with the tick handlers, which live as long as the dialog.
    auto chosen = std::make_shared<QList<long long>>();
    // Captures copies, so it does not depend on the coroutine's locals. The button is locked with
    // nothing ticked and above kOutsourceDocumentMaxEntries.
    const auto renderConfirm = [confirm, title, chosen] {
        confirm->setText(QStringLiteral("%1 (%2)").arg(title).arg(chosen->size()));
        confirm->setEnabled(!chosen->isEmpty() && chosen->size() <= kOutsourceDocumentMaxEntries);
    };
    for (const OutsourceOrderItem& item : items) {
        QCheckBox* box = nullptr;
        listLayout->addWidget(itemRow(list, item, &box));
        QObject::connect(box, &QCheckBox::toggled, dialog, [chosen, renderConfirm, id = item.id](bool ticked) {
            if (ticked) {
                chosen->append(id);
            } else {
                // Takes out a single entry, so the count still equals the ticks if two items share
                // an id. Ticking again puts the id at the end.
                chosen->removeOne(id);
            }
            renderConfirm();
        });
    }
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll);
    // The button was created without text; this first call gives it the title with (0) and
    // disables it.
    renderConfirm();
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    const int result = co_await awaitDialog(dialog);
    // The ids come from the shared list, which the coroutine also holds, and not from the dialog's
    // check boxes.
    co_return result == QDialog::Accepted ? *chosen : QList<long long>();
}

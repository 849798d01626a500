/*
 * Builds and shows the dialog with a machine's QR symbol. One coroutine lays out the heading,
 * symbol, name, code and close button from top to bottom, then waits for the dialog to end.
 */
#include "ui/admin/machine_qr_dialog.h"

#include "core/l10n/app_text.h"
#include "ui/admin/qr_symbol_box.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMachineQrSide = 220;

PlainTextLabel* centredLine(QWidget* dialog, const QString& text, int pixelSize)
{
    PlainTextLabel* line = plainTextLabel(dialog, pixelSize, QFont::Normal, QColor(), Qt::AlignCenter);
    line->setText(text);
    return line;
}

} // namespace

QCoro::Task<void> showMachineQrDialog(QWidget* context, QString machineCode, QString displayName, QString payload)
{
    // With no widget to belong to, nothing is shown and the caller's await completes at once.
    if (!context) {
        co_return;
    }
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("machineQrDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(0);
    layout->addWidget(dialogHeading(dialog, appText("app_title")));
    layout->addSpacing(12);
    layout->addWidget(centredLine(dialog, appText("machine_qr"), 15));
    layout->addSpacing(8);
    auto* symbol = new QrSymbolBox(payload, kMachineQrSide, dialog);
    symbol->setObjectName(QStringLiteral("machineQrBox"));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    // The coroutine's parameters live until the dialog closes, so this copy is emptied as soon as
    // it has been used. It must stay after the box is built, because the box encodes the payload
    // in its constructor.
    payload.clear();
    layout->addSpacing(12);
    layout->addWidget(centredLine(dialog, displayName, 16));
    layout->addSpacing(4);
    layout->addWidget(centredLine(dialog, machineCode, 14));

    auto* buttons = new QDialogButtonBox(dialog);
    // The reject role makes a click emit rejected(), which the connection below turns into closing
    // the dialog.
    QPushButton* close = buttons->addButton(appText("close_dialog"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeDialogButton"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    closeOnClickOutside(dialog);
    co_await awaitDialog(dialog);
}

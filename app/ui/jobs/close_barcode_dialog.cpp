/*
 * Shows a control number as a Code 128 barcode with the number written below it, and resumes the
 * caller once the dialog ends. The number is trimmed once and the same text goes to the box and
 * the caption, so the two cannot differ. The box builds its symbol when constructed and afterwards
 * only paints it.
 */
#include "ui/jobs/close_barcode_dialog.h"

#include "core/l10n/app_text.h"
#include "core/platform/barcode.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// The symbol in black, centred in the box, without human-readable text.
class BarcodeBox : public QWidget {
public:
    BarcodeBox(const QString& text, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("closeBarcodeBox"));
        setFixedSize(280, 88);
        // A text that Code 128 cannot hold leaves the symbol empty: the box keeps its size but
        // paints nothing, and the caption still gives the number.
        if (BarcodeSymbol::canEncodeCode128(text)) {
            _symbol = BarcodeSymbol::code128(text);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_symbol) {
            return;
        }
        // Whole pixels per module keep the bars crisp for a scanner held to the screen.
        const int module = std::max(1, width() / _symbol->columns());
        // With 101 columns a module is 280 / 101 = 2 pixels, the symbol 202 wide and its left edge
        // at 39. With more than 280 columns the module stays at 1 and the width is capped at the
        // box.
        const int symbolWidth = std::min(width(), module * _symbol->columns());
        QPainter painter(this);
        _symbol->paint(painter, QRectF((width() - symbolWidth) / 2, 0, symbolWidth, height()), Qt::black);
    }

private:
    std::optional<BarcodeSymbol> _symbol;
};

} // namespace

QCoro::Task<void> showCloseBarcodeDialog(QWidget* context, QString controlNo, QString title)
{
    const QString number = controlNo.trimmed();
    // A blank number or a missing context ends the call at once, with no dialog shown.
    if (number.isEmpty() || !context) {
        co_return;
    }
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("closeBarcodeDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    layout->addWidget(dialogHeading(dialog, title));

    auto* content = new QVBoxLayout;
    content->setSpacing(12);
    content->addWidget(new BarcodeBox(number, dialog), 0, Qt::AlignHCenter);
    PlainTextLabel* caption = plainTextLabel(dialog, 16, QFont::DemiBold, QColor(), Qt::AlignCenter);
    caption->setObjectName(QStringLiteral("closeBarcodeCaption"));
    caption->setText(appText("control_no") + QStringLiteral(u"：") + number);
    // As wide as the box, centred in it; a long number wraps.
    caption->setFixedWidth(280);
    content->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addLayout(content);

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(appText("close_dialog"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeDialogButton"));
    // The button has the reject role, so pressing it makes the button box emit rejected; without
    // this connection it would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    closeOnClickOutside(dialog);
    co_await awaitDialog(dialog);
}

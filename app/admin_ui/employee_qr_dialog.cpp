/*
 * Shows an employee's name, account and sign-in QR code in a dialog and waits until it has been
 * handled. The coroutine builds the widgets as children of the dialog, while QrBox encodes the
 * payload once in its constructor and repaints from the stored symbol.
 */
#include "admin_ui/employee_qr_dialog.h"

#include "l10n/app_text.h"
#include "platform/barcode.h"
#include "toolkit/dialogs.h"
#include "toolkit/plain_text_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace {

constexpr int kQrSide = 220;

class QrBox : public QWidget {
public:
    QrBox(const QString& payload, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("employeeQrBox"));
        setFixedSize(kQrSide, kQrSide);
        // A payload that cannot be encoded leaves the symbol unset: the dialog still opens with
        // name and account, and paintEvent draws nothing in the square.
        try {
            _symbol = BarcodeSymbol::qrCode(payload, BarcodeSymbol::QrErrorCorrection::Low);
        } catch (const BarcodeError&) {
            _symbol.reset();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_symbol) {
            return;
        }
        QPainter painter(this);
        // The white ground is painted here so that the contrast of the black modules does not
        // depend on the window's theme.
        painter.fillRect(rect(), Qt::white);
        _symbol->paint(painter, QRectF(rect()), Qt::black);
    }

private:
    std::optional<BarcodeSymbol> _symbol;
};

PlainTextLabel* fieldLine(QWidget* dialog, const char* labelKey, const QString& value)
{
    PlainTextLabel* line = plainTextLabel(dialog, 15);
    line->setText(appText(labelKey) + QStringLiteral("：") + value);
    return line;
}

} // namespace

// The texts are taken by value so that the coroutine owns them across the wait. Without a context
// or a payload it finishes at once and shows nothing.
QCoro::Task<void> showEmployeeQrDialog(QWidget* context, QString name, QString account, QString payload)
{
    if (!context || payload.isEmpty()) {
        co_return;
    }
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("employeeQrDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(12);
    layout->addWidget(dialogHeading(dialog, appText("employee_login_qr")));
    layout->addWidget(fieldLine(dialog, "employee_name_label", name));
    layout->addWidget(fieldLine(dialog, "employee_account", account));
    layout->addWidget(new QrBox(payload, dialog), 0, Qt::AlignHCenter);
    // Drops this coroutine's copy before the wait, which lasts as long as the dialog; the symbol
    // has already been made.
    payload.clear();

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(appText("close_dialog"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeDialogButton"));
    // The close button has the reject role, so a click arrives as the box's rejected signal and
    // ends the dialog through reject().
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    co_await awaitDialog(dialog);
}

/*
 * Collects a control number by typing or scanning and displays the state of a query, which it
 * leaves to its owner. The queried and scanned signals carry the text unchecked; accept turns it
 * into a usable number or reports why not. The scan error and the reset counter are only stored by
 * the other methods and reach the scan host with the next render, so a render has to follow them.
 */
#include "ui/module_home/control_no_query_box.h"

#include "core/l10n/app_text.h"
#include "core/scan_payload/qr_scan_content_kind.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ControlNoQueryBox::ControlNoQueryBox(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _field = new LabeledTextField(this);
    _field->setObjectName(QStringLiteral("controlNoField"));
    // Enter and the button emit the same signal. Both are blocked during a query, because render
    // disables the field and the button.
    connect(_field->input(), &QLineEdit::returnPressed, this, [this] { emit queried(_field->text()); });
    layout->addWidget(_field);
    layout->addSpacing(12);
    _queryButton = fullWidthButton(this, QString(), 48, "filled");
    _queryButton->setObjectName(QStringLiteral("queryButton"));
    connect(_queryButton, &QPushButton::clicked, this, [this] { emit queried(_field->text()); });
    layout->addWidget(_queryButton);
    layout->addSpacing(20);

    _scanHeading = plainTextLabel(this, 16, QFont::Bold);
    layout->addWidget(_scanHeading);
    layout->addSpacing(8);
    _scanHost = new QrScanMethodHost(QrScanContentKind::jobControlNo, this);
    _scanHost->setCameraHeight(kCameraHeight);
    connect(_scanHost, &QrScanMethodHost::codeScanned, this, &ControlNoQueryBox::scanned);
    layout->addWidget(_scanHost);
    layout->addSpacing(20);
}

// Returns the trimmed number, or nothing once the problem has been reported or stored: a typed "
// A12 " gives "A12", while blanks alone give the snack bar. A scan must first pass the format
// check, which sees the raw text, spaces included.
std::optional<QString> ControlNoQueryBox::accept(const QString& raw, bool fromScan)
{
    if (fromScan) {
        if (const std::optional<QString> formatKey = qrScanFormatErrorKey(QrScanContentKind::jobControlNo, raw)) {
            // Keeps the key in a function instead of the finished text, so the words are looked up
            // anew whenever the error is read.
            _scanError = [key = *formatKey] { return appText(key); };
            ++_resetCounter;
            return std::nullopt;
        }
    }
    const QString controlNo = raw.trimmed();
    if (controlNo.isEmpty()) {
        SnackBar::show(this, [] { return appText("no_control_no"); });
        return std::nullopt;
    }
    return controlNo;
}

// Drops the error of an earlier scan and puts the accepted number in the field, so a scanned
// number is visible there too.
void ControlNoQueryBox::begin(const QString& controlNo)
{
    _scanError = {};
    _field->setText(controlNo);
}

// Empties the field for the next number and changes the counter that resets the scan host; a
// stored scan error is not touched here.
void ControlNoQueryBox::finish()
{
    _field->setText(QString());
    ++_resetCounter;
}

// A scan's failure waits under the scan control for the next render, while a typed one appears at
// once as a snack bar.
void ControlNoQueryBox::showFailure(SnackBar::Words words, bool fromScan)
{
    if (fromScan) {
        _scanError = std::move(words);
        ++_resetCounter;
    } else {
        SnackBar::show(this, std::move(words));
    }
}

void ControlNoQueryBox::render(const Texts& texts, bool busy)
{
    _field->setLabel(texts.label);
    _field->setHint(texts.hint);
    _field->setEnabled(!busy);
    _queryButton->setEnabled(!busy);
    _queryButton->setText(shownText(busy ? texts.querying : texts.query));
    _scanHeading->setText(texts.scanHeading);
    _scanHost->setBusy(busy);
    _scanHost->setErrorText(scanError());
    _scanHost->setResetNonce(_resetCounter);
    _scanHost->retranslate();
}

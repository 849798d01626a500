/*
 * Swaps between three contents, the method buttons, the gun panel and the camera column, and
 * passes scanned codes on through codeScanned. A mode change goes through _setMode, which discards
 * the old widgets, builds the new ones and has _refresh write the busy state and error text into
 * them. That state lives in the fields here, so the widgets can be replaced without losing it.
 * Every outcome of the camera box leads back to the method buttons, while a gun scan leaves its
 * panel open for the next code.
 */
#include "ui/scan/qr_scan_method_host.h"

#include "core/l10n/app_text.h"
#include "core/platform/camera_scanner.h"
#include "core/scan_payload/qr_scan_method_text_keys.h"
#include "ui/scan/barcode_gun_scan_panel.h"
#include "ui/scan/control_no_camera_box.h"
#include "ui/scan/qr_scan_method_chooser.h"
#include "ui/scan/scan_widgets.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString cameraHintKey(QrScanContentKind kind)
{
    return kind == QrScanContentKind::employeeLogin ? QStringLiteral("align_qr_red_line")
                                                    : QStringLiteral("align_barcode_red_line");
}

// Badges are QR only; machine labels are QR and work-order labels Code 128, but the camera
// also accepts the other common linear codes for control numbers.
QList<BarcodeSymbology> cameraSymbologies(QrScanContentKind kind)
{
    if (kind == QrScanContentKind::employeeLogin) {
        return {BarcodeSymbology::qrCode};
    }
    return {BarcodeSymbology::qrCode, BarcodeSymbology::code128, BarcodeSymbology::code39,
            BarcodeSymbology::code93, BarcodeSymbology::codabar, BarcodeSymbology::ean13,
            BarcodeSymbology::ean8,   BarcodeSymbology::upcA,    BarcodeSymbology::upcE};
}

// Takes the widget out of its layout and hides it at once, because deleteLater keeps it alive
// until control is back in the event loop. Without that, old and new content would share the space
// until then. Null is accepted.
void discardLater(QWidget* widget)
{
    if (!widget) {
        return;
    }
    if (auto* layout = widget->parentWidget() ? widget->parentWidget()->layout() : nullptr) {
        layout->removeWidget(widget);
    }
    widget->hide();
    widget->deleteLater();
}

} // namespace

const QStringList& QrScanMethodHost::textKeys()
{
    return qrScanMethodTextKeys();
}

QrScanMethodHost::QrScanMethodHost(QrScanContentKind kind, QWidget* parent)
    : QWidget(parent)
    , _kind(kind)
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _buildContent();
    _refresh();
}

void QrScanMethodHost::setKind(QrScanContentKind kind)
{
    if (kind == _kind) {
        return;
    }
    // Stored before the mode changes, so content built from now on uses it. If the method buttons
    // are already showing, _setMode returns at once, and nothing has to be rebuilt because they do
    // not depend on the kind.
    _kind = kind;
    _setMode(QrScanUiMode::choose);
}

void QrScanMethodHost::setBusy(bool busy)
{
    if (busy == _busy) {
        return;
    }
    _busy = busy;
    _refresh();
}

void QrScanMethodHost::setErrorText(const QString& errorText)
{
    _errorText = errorText;
    _refresh();
}

// Only inequality counts: going from 3 to 2 resets just as going from 3 to 4 does.
void QrScanMethodHost::setResetNonce(int nonce)
{
    if (nonce == _resetNonce) {
        return;
    }
    _resetNonce = nonce;
    _setMode(QrScanUiMode::choose);
}

void QrScanMethodHost::setCameraHeight(qreal height)
{
    // Kept even when there is no camera box, since _syncCameraBox passes it to the next one.
    _cameraHeight = height;
    if (_cameraBox) {
        _cameraBox->setPictureHeight(height);
    }
}

void QrScanMethodHost::resetToChooser()
{
    if (_gunPanel) {
        _gunPanel->clearBuffer();
    }
    _setMode(QrScanUiMode::choose);
}

void QrScanMethodHost::retranslate()
{
    if (_chooser) {
        _chooser->retranslate();
    }
    if (_gunPanel) {
        _gunPanel->retranslate();
    }
    if (_cameraBox) {
        _cameraBox->retranslate();
    }
    _refresh();
}

// _mode is set first because _buildContent and _refresh both branch on it. Asking for the mode
// already shown keeps the current widgets and whatever was typed or is being scanned.
void QrScanMethodHost::_setMode(QrScanUiMode mode)
{
    if (mode == _mode) {
        return;
    }
    _mode = mode;
    _discardContent();
    _buildContent();
    _refresh();
}

// Widgets of the mode left are deleted later: this may run inside one of their handlers.
void QrScanMethodHost::_discardContent()
{
    if (_gunPanel) {
        _gunPanel->retire();
    }
    if (_cameraBox) {
        _cameraBox->retire();
    }
    // The old widgets outlive this call, so every pointer is cleared by hand: the plain ones would
    // dangle after the deletion, and the QPointers would go on naming the old widgets before it.
    discardLater(_content);
    _content = nullptr;
    _chooser = nullptr;
    _chooseErrorLabel = nullptr;
    _gunPanel = nullptr;
    _cameraBox = nullptr;
    _cameraLayout = nullptr;
    _cameraBusyNote = nullptr;
    _cameraBackButton = nullptr;
    _cameraErrorBox = nullptr;
    _cameraErrorLabel = nullptr;
}

// Creates the widgets of _mode and must leave _content set for the layout. Busy state and error
// text are not applied here, so _refresh has to follow; in camera mode that call also creates the
// camera box.
void QrScanMethodHost::_buildContent()
{
    switch (_mode) {
    case QrScanUiMode::choose: {
        // The last refusal stays under the two method buttons until the next scan is chosen.
        auto* column = new QWidget(this);
        column->setObjectName(QStringLiteral("chooseColumn"));
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(8);
        auto* chooser = new QrScanMethodChooser(column);
        columnLayout->addWidget(chooser);
        _chooseErrorLabel = plainTextLabel(column, 14, QFont::Normal, ThemeColor::error, Qt::AlignCenter);
        _chooseErrorLabel->setObjectName(QStringLiteral("scanErrorText"));
        columnLayout->addWidget(_chooseErrorLabel);
        connect(chooser, &QrScanMethodChooser::gunChosen, this, [this] {
            if (!_busy) {
                _setMode(QrScanUiMode::gun);
            }
        });
        connect(chooser, &QrScanMethodChooser::cameraChosen, this, [this] {
            if (!_busy) {
                _setMode(QrScanUiMode::camera);
            }
        });
        _chooser = chooser;
        _content = column;
        break;
    }
    case QrScanUiMode::gun: {
        auto* panel = new BarcodeGunScanPanel(_kind, this);
        connect(panel, &BarcodeGunScanPanel::codeScanned, this, &QrScanMethodHost::_handleCode);
        connect(panel, &BarcodeGunScanPanel::backToChooserRequested, this, &QrScanMethodHost::resetToChooser);
        _gunPanel = panel;
        _content = panel;
        break;
    }
    case QrScanUiMode::camera:
        _buildCameraColumn();
        break;
    }
    _layout->addWidget(_content);
}

// Builds everything but the camera box: busy note, back button and error from top to bottom.
// _syncCameraBox inserts the box at index 0, which puts it above the busy note.
void QrScanMethodHost::_buildCameraColumn()
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("cameraColumn"));
    _cameraLayout = new QVBoxLayout(column);
    _cameraLayout->setContentsMargins(0, 0, 0, 0);
    _cameraLayout->setSpacing(0);

    _cameraBusyNote = new ScanBusyNote(12, 14, column);
    _cameraLayout->addWidget(_cameraBusyNote);

    _cameraLayout->addSpacing(8);
    _cameraBackButton = makeScanTextButton(column, "scanBackToMethodButton");
    connect(_cameraBackButton, &QPushButton::clicked, this, [this] {
        if (!_busy) {
            _setMode(QrScanUiMode::choose);
        }
    });
    _cameraLayout->addWidget(_cameraBackButton, 0, Qt::AlignHCenter);

    _cameraErrorBox = new QWidget(column);
    auto* errorColumn = new QVBoxLayout(_cameraErrorBox);
    errorColumn->setContentsMargins(0, 8, 0, 0);
    _cameraErrorLabel = plainTextLabel(_cameraErrorBox, 14, QFont::Normal, ThemeColor::error, Qt::AlignCenter);
    _cameraErrorLabel->setObjectName(QStringLiteral("scanErrorText"));
    errorColumn->addWidget(_cameraErrorLabel);
    _cameraLayout->addWidget(_cameraErrorBox);
    _content = column;
}

// The box lives while the camera mode is shown and the owner is not busy.
void QrScanMethodHost::_syncCameraBox()
{
    if (_mode != QrScanUiMode::camera) {
        return;
    }
    // Acts only when the box and the busy state disagree, so a _refresh for a new error text does
    // not restart a running scan. Turning busy retires the box; when busy ends, a new one is built
    // instead of reviving the old.
    if (_busy && _cameraBox) {
        _cameraBox->retire();
        discardLater(_cameraBox);
        _cameraBox = nullptr;
    } else if (!_busy && !_cameraBox) {
        auto* box = new ControlNoCameraBox(_cameraHeight, cameraHintKey(_kind), cameraSymbologies(_kind), _content);
        connect(box, &ControlNoCameraBox::codeScanned, this, [this](const QString& code) {
            // The mode changes before the code goes out, so an owner that calls setBusy(true) in
            // its slot acts on the method buttons and not on a camera column about to vanish.
            _setMode(QrScanUiMode::choose);
            _handleCode(code);
        });
        connect(box, &ControlNoCameraBox::timedOut, this,
                [this] { _endCameraScan(QStringLiteral("qr_scan_no_code_timeout")); });
        connect(box, &ControlNoCameraBox::cameraFailed, this,
                [this] { _endCameraScan(QStringLiteral("camera_permission_denied")); });
        // The empty key means no message: the user left the application and just finds the method
        // buttons again.
        connect(box, &ControlNoCameraBox::interrupted, this, [this] { _endCameraScan({}); });
        _cameraLayout->insertWidget(0, box);
        _cameraBox = box;
    }
    _cameraBusyNote->setVisible(_busy);
}

void QrScanMethodHost::_endCameraScan(const QString& snackKey)
{
    _setMode(QrScanUiMode::choose);
    if (!snackKey.isEmpty()) {
        // The key is captured by value, so the function can look the text up later without
        // depending on the caller's string.
        SnackBar::show(this, [snackKey] { return appText(snackKey); });
    }
}

// Touches only the widgets of the current mode, as the pointers of the other two are null.
void QrScanMethodHost::_refresh()
{
    switch (_mode) {
    case QrScanUiMode::choose:
        _chooser->setEnabled(!_busy);
        _chooseErrorLabel->setText(_errorText);
        _chooseErrorLabel->setVisible(!_errorText.isEmpty());
        break;
    case QrScanUiMode::gun:
        _gunPanel->setKind(_kind);
        _gunPanel->setErrorText(_errorText);
        _gunPanel->setBusy(_busy);
        break;
    case QrScanUiMode::camera:
        _syncCameraBox();
        _cameraBusyNote->retranslate();
        _cameraBackButton->setText(appText("scan_back_to_method"));
        _cameraBackButton->setEnabled(!_busy);
        _cameraErrorLabel->setText(_errorText);
        _cameraErrorBox->setVisible(!_errorText.isEmpty());
        break;
    }
}

void QrScanMethodHost::_handleCode(const QString& code)
{
    // A slot connected to codeScanned may change the mode or destroy this control, so self is
    // tested before any member is read, then the mode and the panel. Clearing the buffer readies
    // the gun panel for the next code; after a camera code the mode is already choose and nothing
    // is left to clear.
    QPointer<QrScanMethodHost> self(this);
    emit codeScanned(code);
    if (self && _mode == QrScanUiMode::gun && _gunPanel) {
        _gunPanel->clearBuffer();
    }
}

#pragma once

#include "scan_payload/qr_scan_content_kind.h"
#include "scan/qr_scan_ui_mode.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class BarcodeGunScanPanel;
class ControlNoCameraBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QrScanMethodChooser;
class ScanBusyNote;

// The translation keys of the scan control; every screen that embeds it loads them.
inline const QStringList kQrScanLanguageKeys = {
    QStringLiteral("scan_use_barcode_gun"), QStringLiteral("scan_use_camera"),
    QStringLiteral("qr_waiting_scan"),      QStringLiteral("qr_scan_gun_hint"),
    QStringLiteral("scan_refocus"),         QStringLiteral("scan_format_mismatch"),
    QStringLiteral("camera_permission_denied"), QStringLiteral("scan_back_to_method"),
    QStringLiteral("scan_verifying"),       QStringLiteral("camera_start_failed"),
    QStringLiteral("qr_please_rescan"),     QStringLiteral("scan_again"),
    QStringLiteral("align_barcode_red_line"), QStringLiteral("align_qr_red_line"),
    QStringLiteral("qr_scan_no_code_timeout"),
};

// The scan control every code-reading screen embeds: the user picks the barcode gun or the
// camera, and each scanned text (trimmed, non-empty) goes to the owner's onCode, which checks it.
// Owners remove the control with deleteLater, never synchronously from inside onCode.
class QrScanMethodHost : public QWidget {
    Q_OBJECT
public:
    explicit QrScanMethodHost(QrScanContentKind kind, QWidget* parent = nullptr);

    // A different kind returns the control to the method chooser.
    void setKind(QrScanContentKind kind);
    QrScanContentKind kind() const { return _kind; }
    // The owner is checking a scanned text: input is blocked and a spinner shows.
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    void setOnCode(std::function<void(const QString&)> onCode) { _onCode = std::move(onCode); }
    // An already translated error, shown under the input in gun and camera mode.
    void setErrorText(const QString& errorText);
    QString errorText() const { return _errorText; }
    // A different value returns the control to the method chooser (a fresh scan).
    void setResetNonce(int nonce);
    int resetNonce() const { return _resetNonce; }
    void setCameraHeight(qreal height);
    qreal cameraHeight() const { return _cameraHeight; }

    QrScanUiMode mode() const { return _mode; }
    void resetToChooser();
    void retranslate();

private:
    void _setMode(QrScanUiMode mode);
    void _buildContent();
    void _buildCameraColumn();
    void _discardContent();
    void _syncCameraBox();
    void _refresh();
    void _handleCode(const QString& code);
    void _endCameraScan(const QString& snackKey);

    QrScanContentKind _kind;
    bool _busy = false;
    std::function<void(const QString&)> _onCode;
    QString _errorText;
    int _resetNonce = 0;
    qreal _cameraHeight = 240;
    QrScanUiMode _mode = QrScanUiMode::choose;

    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _content;
    QPointer<QrScanMethodChooser> _chooser;
    QPointer<BarcodeGunScanPanel> _gunPanel;
    // Camera mode: the box (or the busy note in its place), the back button and the error.
    QVBoxLayout* _cameraLayout = nullptr;
    QPointer<ControlNoCameraBox> _cameraBox;
    ScanBusyNote* _cameraBusyNote = nullptr;
    QPushButton* _cameraBackButton = nullptr;
    QWidget* _cameraErrorBox = nullptr;
    QLabel* _cameraErrorLabel = nullptr;
};

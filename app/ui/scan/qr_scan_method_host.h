#pragma once

#include "core/scan_payload/qr_scan_content_kind.h"
#include "ui/scan/qr_scan_ui_mode.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class BarcodeGunScanPanel;
class ControlNoCameraBox;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;
class QrScanMethodChooser;
class ScanBusyNote;

// The scan control every code-reading screen embeds: the user picks the barcode gun or the
// camera, and each scanned text (trimmed, non-empty) goes to the owner through codeScanned.
// Owners remove the control with deleteLater, never synchronously from inside that signal.
class QrScanMethodHost : public QWidget {
    Q_OBJECT
public:
    explicit QrScanMethodHost(QrScanContentKind kind, QWidget* parent = nullptr);

    // The translation keys of the control; every screen that embeds it loads them.
    static const QStringList& textKeys();

    // A different kind returns the control to the method chooser.
    void setKind(QrScanContentKind kind);
    QrScanContentKind kind() const { return _kind; }
    // The owner is checking a scanned text: input is blocked and a spinner shows.
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    // An already translated error, shown under the input, or under the method buttons.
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

signals:
    // Each scanned text, trimmed and non-empty, for the owner to check.
    void codeScanned(const QString& code);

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
    QString _errorText;
    int _resetNonce = 0;
    qreal _cameraHeight = 240;
    QrScanUiMode _mode = QrScanUiMode::choose;

    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _content;
    QPointer<QrScanMethodChooser> _chooser;
    PlainTextLabel* _chooseErrorLabel = nullptr;
    QPointer<BarcodeGunScanPanel> _gunPanel;
    // Camera mode: the box (or the busy note in its place), the back button and the error.
    QVBoxLayout* _cameraLayout = nullptr;
    QPointer<ControlNoCameraBox> _cameraBox;
    ScanBusyNote* _cameraBusyNote = nullptr;
    QPushButton* _cameraBackButton = nullptr;
    QWidget* _cameraErrorBox = nullptr;
    PlainTextLabel* _cameraErrorLabel = nullptr;
};

#pragma once

#include "core/scan_payload/qr_scan_content_kind.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class PlainTextLabel;
class QKeyEvent;
class QPushButton;
class ScanBusyNote;

// Reads a code typed by a keyboard-wedge barcode gun: the panel keeps the keyboard focus,
// collects the typed characters and hands the code on at Enter/Tab or, once it looks whole,
// 320 ms after the last character. The buffer may hold a login badge: it is never shown.
class BarcodeGunScanPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIdleSubmitMs = 320;
    static constexpr int kRefocusMs = 80;

    explicit BarcodeGunScanPanel(QrScanContentKind kind, QWidget* parent = nullptr);
    ~BarcodeGunScanPanel() override;

    void setKind(QrScanContentKind kind) { _kind = kind; }
    void setBusy(bool busy);
    // An already translated error of the owner, shown unless the panel has its own.
    void setErrorText(const QString& errorText);

    // Empties the buffer and forgets the panel's own error.
    void clearBuffer();
    // Takes the keyboard focus unless busy, hidden or retired.
    void ensureFocus();
    // Stops the timers and lifecycle listening; the owner removes the panel with deleteLater.
    void retire();
    void retranslate();

signals:
    // Each code, trimmed and non-empty.
    void codeScanned(const QString& code);
    void backToChooserRequested();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class KeyAction { ignore, terminate, append };

    KeyAction _classifyKey(const QKeyEvent* event) const;
    bool _onKeyEvent(QKeyEvent* event);
    void _bumpIdleSubmit();
    void _onIdleSubmit();
    bool _canSubmitPayload(const QString& text) const;
    void _submitFromTerminator();
    void _emit(const QString& text);
    void _rejectIncompleteEmployeePayload();
    void _refresh();

    QrScanContentKind _kind;
    bool _busy = false;
    QString _errorText;

    QString _buffer;
    QTimer _idleTimer;
    QTimer _refocusTimer;
    bool _emitting = false;
    QString _localError;
    bool _retired = false;
    bool _shownOnce = false;
    QMetaObject::Connection _lifecycleConnection;

    PlainTextLabel* _hintLabel = nullptr;
    ScanBusyNote* _busyNote = nullptr;
    QWidget* _idleBox = nullptr;
    PlainTextLabel* _waitingLabel = nullptr;
    QWidget* _errorBox = nullptr;
    PlainTextLabel* _errorLabel = nullptr;
    PlainTextLabel* _rescanLabel = nullptr;
    QPushButton* _refocusButton = nullptr;
    QPushButton* _backButton = nullptr;
};

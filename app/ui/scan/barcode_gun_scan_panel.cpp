/*
 * Turns key presses into whole codes. event() sends keys through _classifyKey(), characters gather
 * in _buffer, and a terminator key or the idle timer passes the buffer to _emit(), which trims,
 * checks and signals it. _busy and _emitting close the key path; _retired stops the panel from
 * taking the focus. Keys arrive only while the panel has the focus, so showing, clicks, a lost
 * focus, the end of busy and the app's return all lead to ensureFocus().
 */
#include "ui/scan/barcode_gun_scan_panel.h"

#include "core/l10n/app_text.h"
#include "ui/scan/scan_widgets.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

BarcodeGunScanPanel::BarcodeGunScanPanel(QrScanContentKind kind, QWidget* parent)
    : QWidget(parent)
    , _kind(kind)
{
    // The panel itself is the focus sink. Clicks give it the focus, Tab never does; a gun
    // types ASCII, so no input method may compose or convert what it sends.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                        | Qt::ImhSensitiveData);

    // Precise: a coarse timer may fire 5 % early, before a slow gun's next character.
    _idleTimer.setSingleShot(true);
    _idleTimer.setTimerType(Qt::PreciseTimer);
    _idleTimer.setInterval(kIdleSubmitMs);
    connect(&_idleTimer, &QTimer::timeout, this, [this] { _onIdleSubmit(); });
    // Each focus loss restarts this timer, so a run of them ends in one attempt, 80 ms after the
    // last.
    _refocusTimer.setSingleShot(true);
    _refocusTimer.setTimerType(Qt::PreciseTimer);
    _refocusTimer.setInterval(kRefocusMs);
    connect(&_refocusTimer, &QTimer::timeout, this, [this] {
        if (!_retired && !_busy) {
            ensureFocus();
        }
    });
    _lifecycleConnection =
        connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
            if (state == AppLifecycleState::Resumed) {
                // What was typed before the app went away may be half a code; kept, it would be
                // joined to the next scan.
                clearBuffer();
                ensureFocus();
            }
        });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _hintLabel = plainTextLabel(this, 18, QFont::DemiBold, {}, Qt::AlignLeft);
    column->addWidget(_hintLabel);
    column->addSpacing(20);

    _busyNote = new ScanBusyNote(16, 18, this);
    column->addWidget(_busyNote);

    _idleBox = new QWidget(this);
    auto* idleColumn = new QVBoxLayout(_idleBox);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    idleColumn->setSpacing(0);
    _waitingLabel = plainTextLabel(_idleBox, 22, QFont::Bold, {}, Qt::AlignCenter);
    _waitingLabel->setObjectName(QStringLiteral("scanWaitingText"));
    idleColumn->addWidget(_waitingLabel);
    _errorBox = new QWidget(_idleBox);
    auto* errorColumn = new QVBoxLayout(_errorBox);
    errorColumn->setContentsMargins(0, 16, 0, 0);
    errorColumn->setSpacing(8);
    _errorLabel = plainTextLabel(_errorBox, 18, QFont::Bold, ThemeColor::error, Qt::AlignCenter);
    _errorLabel->setObjectName(QStringLiteral("scanErrorText"));
    errorColumn->addWidget(_errorLabel);
    _rescanLabel = plainTextLabel(_errorBox, 16, QFont::Normal, {}, Qt::AlignCenter);
    errorColumn->addWidget(_rescanLabel);
    idleColumn->addWidget(_errorBox);
    idleColumn->addSpacing(20);
    _refocusButton = new QPushButton(_idleBox);
    _refocusButton->setObjectName(QStringLiteral("scanRefocusButton"));
    _refocusButton->setProperty("outlined", true);
    // Without this, a click on the button would itself take the focus that the button is there to
    // give back.
    _refocusButton->setFocusPolicy(Qt::NoFocus);
    _refocusButton->setIcon(toolkitIcon(ToolkitIcon::CenterFocus, palette().color(QPalette::Highlight)));
    connect(_refocusButton, &QPushButton::clicked, this, [this] {
        clearBuffer();
        ensureFocus();
    });
    idleColumn->addWidget(_refocusButton, 0, Qt::AlignHCenter);
    column->addWidget(_idleBox);

    column->addSpacing(12);
    _backButton = makeScanTextButton(this, "scanBackToMethodButton");
    connect(_backButton, &QPushButton::clicked, this, [this] {
        clearBuffer();
        emit backToChooserRequested();
    });
    column->addWidget(_backButton, 0, Qt::AlignHCenter);
    column->addStretch(1);

    _refresh();
}

BarcodeGunScanPanel::~BarcodeGunScanPanel()
{
    retire();
}

// Final, as nothing sets _retired back. It may run twice, by the owner and again by the
// destructor: stopping a stopped timer or cutting a cut connection does nothing.
void BarcodeGunScanPanel::retire()
{
    _retired = true;
    disconnect(_lifecycleConnection);
    _idleTimer.stop();
    _refocusTimer.stop();
}

// Characters held when busy begins are never sent: _emit() drops them while busy, and
// clearBuffer() discards what is left at the end.
void BarcodeGunScanPanel::setBusy(bool busy)
{
    if (busy == _busy) {
        return;
    }
    _busy = busy;
    if (busy) {
        _refocusTimer.stop();
    }
    _refresh();
    if (!busy) {
        clearBuffer();
        // Asked for on the next turn of the event loop, when the caller's own work is over;
        // ensureFocus() then tests the state afresh.
        QTimer::singleShot(0, this, [this] { ensureFocus(); });
    }
}

void BarcodeGunScanPanel::setErrorText(const QString& errorText)
{
    _errorText = errorText;
    _refresh();
}

// Dropping _emitting reopens the key path, so setBusy(false) inside a codeScanned handler makes
// the panel ready for the next code at once.
void BarcodeGunScanPanel::clearBuffer()
{
    _idleTimer.stop();
    _buffer.clear();
    _emitting = false;
    if (!_localError.isEmpty()) {
        _localError.clear();
        if (!_retired) {
            _refresh();
        }
    }
}

void BarcodeGunScanPanel::ensureFocus()
{
    if (_retired || _busy || !isVisible() || !isEnabled()) {
        return;
    }
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void BarcodeGunScanPanel::retranslate()
{
    _refresh();
}

bool BarcodeGunScanPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Characters of a code must reach the panel even when the window has single-key shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress. Ctrl, Alt and
        // Meta combinations stay with the window's shortcuts; Shift is no chord here, since
        // capitals need it.
        const bool chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!chord && _classifyKey(key) != KeyAction::ignore) {
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Handled before QWidget::event so that Tab ends a code instead of moving the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (_onKeyEvent(key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Shared by the override and the press stage so that both judge a key alike; it must therefore
// change no state.
BarcodeGunScanPanel::KeyAction BarcodeGunScanPanel::_classifyKey(const QKeyEvent* event) const
{
    // Auto-repeat is left out, so a key held down counts once.
    if (_busy || _emitting || event->isAutoRepeat()) {
        return KeyAction::ignore;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyAction::terminate;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        return KeyAction::ignore;
    }
    // Catches a line end that shows only in the text and not in the key code. It must come before
    // the control character test, which would ignore it.
    if (text == u"\n" || text == u"\r" || text == u"\t") {
        return KeyAction::terminate;
    }
    // Control characters (Backspace, Escape, Ctrl+letter, Delete) are not part of a code.
    if (text.size() == 1 && (text.front().unicode() < 32 || text.front().unicode() == 127)) {
        return KeyAction::ignore;
    }
    return KeyAction::append;
}

bool BarcodeGunScanPanel::_onKeyEvent(QKeyEvent* event)
{
    switch (_classifyKey(event)) {
    case KeyAction::ignore:
        return false;
    case KeyAction::terminate:
        _submitFromTerminator();
        return true;
    case KeyAction::append:
        // The first character after a rejection removes the panel's own message; an error set by
        // the owner then shows again.
        if (!_localError.isEmpty()) {
            _localError.clear();
            _refresh();
        }
        _buffer += event->text();
        _bumpIdleSubmit();
        return true;
    }
    return false;
}

void BarcodeGunScanPanel::_bumpIdleSubmit()
{
    // Stopped even when no new wait follows: if the added character makes the buffer look
    // incomplete, the earlier wait would otherwise run out and submit it.
    _idleTimer.stop();
    if (qrScanPayloadLooksComplete(_kind, _buffer)) {
        _idleTimer.start();
    }
}

void BarcodeGunScanPanel::_onIdleSubmit()
{
    // Unlike a terminator, silence rejects nothing: the text stays in the buffer without an error,
    // as the rest may still come.
    if (!_canSubmitPayload(_buffer)) {
        return;
    }
    const QString text = _buffer;
    // Emptied before _emit(), because its handler may do away with the panel; no member is touched
    // after that call.
    _buffer.clear();
    _emit(text);
}

// A login badge must pass isEmployeeLoginQrPayload(); for the other kinds text that is not blank
// will do.
bool BarcodeGunScanPanel::_canSubmitPayload(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    return _kind != QrScanContentKind::employeeLogin || isEmployeeLoginQrPayload(trimmed);
}

// An incomplete login is rejected with a message, but a blank buffer passes silently. That matters
// for a gun that ends a code with two keys: with "A12", Enter, Tab in a kind other than login,
// Enter sends "A12" and Tab finds nothing to send.
void BarcodeGunScanPanel::_submitFromTerminator()
{
    _idleTimer.stop();
    if (_kind == QrScanContentKind::employeeLogin && !_canSubmitPayload(_buffer)) {
        if (!_buffer.trimmed().isEmpty()) {
            _rejectIncompleteEmployeePayload();
        } else {
            _buffer.clear();
            ensureFocus();
        }
        return;
    }
    const QString text = _buffer;
    _buffer.clear();
    _emit(text);
}

void BarcodeGunScanPanel::_emit(const QString& text)
{
    if (_busy || _emitting) {
        return;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        ensureFocus();
        return;
    }
    if (!_canSubmitPayload(trimmed)) {
        _rejectIncompleteEmployeePayload();
        return;
    }
    if (!_localError.isEmpty()) {
        _localError.clear();
        _refresh();
    }
    // Keys that arrive while the handler runs, for instance in the event loop of a dialog it
    // opens, are ignored instead of starting another code.
    _emitting = true;
    // The owner may remove the panel from inside its handler; it is then deleted later.
    QPointer<BarcodeGunScanPanel> self(this);
    emit codeScanned(trimmed);
    if (self) {
        _emitting = false;
    }
}

// The partial text is dropped, so the next scan starts clean instead of being added to it.
void BarcodeGunScanPanel::_rejectIncompleteEmployeePayload()
{
    _idleTimer.stop();
    _buffer.clear();
    _emitting = false;
    _localError = appText("invalid_qr_login");
    _refresh();
    ensureFocus();
}

void BarcodeGunScanPanel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (!_retired && !_busy) {
        // The focus is still changing hands at this point, so it is taken back later and not from
        // inside the event.
        _refocusTimer.start();
    }
}

void BarcodeGunScanPanel::mousePressEvent(QMouseEvent* event)
{
    ensureFocus();
    QWidget::mousePressEvent(event);
}

void BarcodeGunScanPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!_shownOnce) {
        _shownOnce = true;
        ensureFocus();
        // A second request on the next turn, in case something else took the focus while the
        // window was being shown.
        QTimer::singleShot(0, this, [this] { ensureFocus(); });
    }
}

// Derives all texts and visibility from the fields, so it can follow any change of state. The
// error box lies inside the idle box, so busy hides errors as well.
void BarcodeGunScanPanel::_refresh()
{
    _hintLabel->setText(appText("qr_scan_gun_hint"));
    _busyNote->retranslate();
    _waitingLabel->setText(appText("qr_waiting_scan"));
    _rescanLabel->setText(appText("qr_please_rescan"));
    _refocusButton->setText(appText("scan_refocus"));
    _backButton->setText(appText("scan_back_to_method"));

    const QString shownError = !_localError.isEmpty() ? _localError : _errorText;
    _errorLabel->setText(shownError);
    _errorBox->setVisible(!shownError.isEmpty());
    _busyNote->setVisible(_busy);
    _idleBox->setVisible(!_busy);
    _backButton->setEnabled(!_busy);
}

/*
 * Runs a camera until a code is read and ends with a signal for the code, a failure, a timeout or
 * an interruption. _start() creates the controller, connects it and starts the timer; the handlers
 * ask _outcomePending() before they settle an outcome, and the camera is given back through
 * _release(). _done marks a code as taken, _finished an outcome as reported. Stopping the camera
 * is asynchronous, so coroutines that go on using the box check after a wait that it still exists.
 * retire() ends the work without a signal.
 */
#include "ui/scan/control_no_camera_box.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/scan/scan_decode_diag.h"
#include "ui/scan/scan_widgets.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The label ScanDecodeDiag shows for the decoder of this build's scanner.
const QString kDecoderName = QStringLiteral("windows");
} // namespace

// A positive override replaces the default; zero or less leaves the default in force.
int ControlNoCameraBox::firstCodeTimeoutMs()
{
    return s_firstCodeTimeoutOverrideMs > 0 ? s_firstCodeTimeoutOverrideMs : kFirstCodeTimeoutMs;
}

ControlNoCameraBox::ControlNoCameraBox(qreal pictureHeight, QString hintKey, QList<BarcodeSymbology> formats,
                                       QWidget* parent)
    : QWidget(parent)
    , _hintKey(std::move(hintKey))
    , _formats(std::move(formats))
{
    _timeoutTimer.setSingleShot(true);
    _timeoutTimer.setTimerType(Qt::PreciseTimer);
    connect(&_timeoutTimer, &QTimer::timeout, this, [this] { _onFirstCodeTimeout(); });
    _lifecycleConnection = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this,
                                   [this](AppLifecycleState state) { _onLifecycle(state); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _pictureArea = new QWidget(this);
    _pictureArea->setObjectName(QStringLiteral("cameraPicture"));
    auto* pictureLayout = new QVBoxLayout(_pictureArea);
    _failureLabel = plainTextLabel(_pictureArea, 16, QFont::Normal, Qt::white, Qt::AlignCenter);
    _failureLabel->setObjectName(QStringLiteral("cameraFailureText"));
    pictureLayout->addWidget(_failureLabel);
    column->addWidget(_pictureArea);
    _hintLabel = plainTextLabel(this, 14, QFont::Normal, ThemeColor::mutedText, Qt::AlignLeft);
    _hintLabel->setObjectName(QStringLiteral("cameraHintText"));
    column->addWidget(_hintLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setPictureHeight(pictureHeight);
    retranslate();
    _updateLayout();

    // Left to the next turn of the event loop so that the owner can connect first: a cameraFailed
    // sent from the constructor would reach nobody.
    QTimer::singleShot(0, this, [this] { fireAndForget(_start()); });
}

ControlNoCameraBox::~ControlNoCameraBox()
{
    retire();
}

void ControlNoCameraBox::retire()
{
    if (_retired) {
        return;
    }
    _retired = true;
    disconnect(_lifecycleConnection);
    _timeoutTimer.stop();
    if (_controller) {
        // The coroutine takes over the controller and uses no member of the box, so the disposal
        // can outlast the box when the destructor starts it.
        fireAndForget(_disposeDetached(std::move(_controller)));
    }
}

void ControlNoCameraBox::setPictureHeight(qreal height)
{
    // Rounded to whole pixels and never negative: 179.5 gives 180, -3 gives 0.
    _pictureArea->setFixedHeight(qMax(0, qRound(height)));
}

void ControlNoCameraBox::retranslate()
{
    _failureLabel->setText(appText("camera_start_failed"));
    _hintLabel->setText(appText(_hintKey));
}

QCoro::Task<void> ControlNoCameraBox::_start()
{
    QPointer<ControlNoCameraBox> self(this);
    ScanDecodeDiag::reset();
    co_await _release();
    if (!self || _retired) {
        co_return;
    }
    _done = false;
    // An exception and a null controller end alike: there is no camera to release, so the failure
    // is reported at once.
    try {
        _controller = CameraScanner::instance().createController(_formats);
    } catch (...) {
        _controller.reset();
    }
    if (!_controller) {
        ScanDecodeDiag::raiseVersion();
        _finished = true;
        emit cameraFailed();
        co_return;
    }
    // All three signals are connected before start(), so that even a failure it reports
    // immediately is heard.
    connect(_controller.get(), &CameraScannerController::pictureChanged, this, [this](const QImage& picture) {
        _picture = picture;
        update();
    });
    connect(_controller.get(), &CameraScannerController::frameAnalysed, this,
            [this](const QList<DetectedBarcode>& barcodes) { _onDetect(barcodes); });
    connect(_controller.get(), &CameraScannerController::failed, this, [this] { _onScannerError(); });
    ScanDecodeDiag::setDecoder(kDecoderName);
    ScanDecodeDiag::raiseVersion();
    // Started before the camera, so the time the camera needs to start counts towards the limit.
    _timeoutTimer.start(firstCodeTimeoutMs());
    _updateLayout();
    QTimer::singleShot(0, this, [this] {
        if (!_retired) {
            ScanDecodeDiag::setDecoder(kDecoderName);
            ScanDecodeDiag::raiseVersion();
        }
    });
    try {
        _controller->start();
    } catch (...) {
        _onScannerError();
    }
}

QCoro::Task<void> ControlNoCameraBox::_release()
{
    // A call made while another is waiting returns at once, with the camera possibly still in use.
    if (_releasing) {
        co_return;
    }
    _releasing = true;
    _timeoutTimer.stop();
    // Moved into the coroutine, so the controller is still stopped and disposed of if the box goes
    // during a wait, and retire() finds nothing to dispose of a second time.
    std::unique_ptr<CameraScannerController> controller = std::move(_controller);
    QPointer<ControlNoCameraBox> self(this);
    if (controller) {
        // Cut off before the waits, or late frames and errors would still reach the box.
        controller->disconnect(this);
        try {
            co_await controller->stop();
        } catch (...) {
        }
        // Tried separately, so a failed stop does not keep the controller from being disposed of.
        try {
            co_await controller->dispose();
        } catch (...) {
        }
        // Deleted later: this may run inside one of the controller's own signals.
        controller.release()->deleteLater();
    }
    if (!self) {
        co_return;
    }
    _releasing = false;
    if (!_retired) {
        _updateLayout();
    }
}

QCoro::Task<void> ControlNoCameraBox::_disposeDetached(std::unique_ptr<CameraScannerController> controller)
{
    controller->disconnect();
    try {
        co_await controller->dispose();
    } catch (...) {
    }
    controller.release()->deleteLater();
}

void ControlNoCameraBox::_onDetect(const QList<DetectedBarcode>& barcodes)
{
    // Frames are counted even after the outcome is settled.
    ScanDecodeDiag::noteFrame();
    if (!_outcomePending()) {
        return;
    }
    QString code;
    // The first text that is not blank wins. The display value counts only when there is no raw
    // value: raw " A12 " gives "A12", but a blank raw value is passed over whatever the display
    // value says.
    for (const DetectedBarcode& barcode : barcodes) {
        const QString text =
            (barcode.rawValue ? *barcode.rawValue : barcode.displayValue.value_or(QString())).trimmed();
        if (!text.isEmpty()) {
            code = text;
            break;
        }
    }
    if (code.isEmpty()) {
        return;
    }
    ScanDecodeDiag::setDecoded(true);
    ScanDecodeDiag::raiseVersion();
    // Set before the release starts: the code is settled now, though its signal comes later.
    _done = true;
    fireAndForget(_finishWithCode(code));
}

// Waits for the release before it signals, unlike the other endings, which signal without waiting
// for its end. The code is taken by value because the caller's string is gone by then.
QCoro::Task<void> ControlNoCameraBox::_finishWithCode(QString code)
{
    QPointer<ControlNoCameraBox> self(this);
    co_await _release();
    if (!self || _retired || _finished) {
        co_return;
    }
    _finished = true;
    emit codeScanned(code);
}

void ControlNoCameraBox::_onScannerError()
{
    if (_failed) {
        return;
    }
    _failed = true;
    _updateLayout();
    // The failure is drawn first; the outcome follows on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] {
        // Asked again because a timeout or a pause may have settled the outcome since the failure
        // was drawn.
        if (!_outcomePending()) {
            return;
        }
        ScanDecodeDiag::raiseVersion();
        fireAndForget(_release());
        _finished = true;
        emit cameraFailed();
    });
}

void ControlNoCameraBox::_onFirstCodeTimeout()
{
    if (!_outcomePending()) {
        return;
    }
    ScanDecodeDiag::raiseVersion();
    // The release runs up to its first wait right here, so the controller is already cut off when
    // the signal goes out. The signal comes last, as the owner may remove the box in its handler.
    fireAndForget(_release());
    _finished = true;
    emit timedOut();
}

// Leaving the foreground ends the attempt for good: this handler does not start the camera again
// when the app returns.
void ControlNoCameraBox::_onLifecycle(AppLifecycleState state)
{
    if (state != AppLifecycleState::Paused && state != AppLifecycleState::Hidden
        && state != AppLifecycleState::Detached) {
        return;
    }
    if (!_outcomePending()) {
        return;
    }
    fireAndForget(_release());
    _finished = true;
    emit interrupted();
}

// The failure label lies inside the picture area, so it is seen only while the controller is still
// held and disappears with its release.
void ControlNoCameraBox::_updateLayout()
{
    const bool active = _controller != nullptr;
    _pictureArea->setVisible(active);
    _hintLabel->setVisible(active);
    _failureLabel->setVisible(_failed);
    update();
}

void ControlNoCameraBox::paintEvent(QPaintEvent*)
{
    if (!_pictureArea->isVisible()) {
        return;
    }
    // The box paints the picture itself; the child only lends its rectangle and carries the
    // failure label on top.
    const QRectF area = _pictureArea->geometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(area, kCornerRadius, kCornerRadius);
    painter.setClipPath(rounded);
    painter.fillRect(area, Qt::black);
    if (_failed) {
        return;
    }
    if (!_picture.isNull()) {
        // Cover: fill the area, cropping what lies beyond it.
        const QSizeF scaled = QSizeF(_picture.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        // A 640 x 480 picture in a 400 x 150 area grows to 400 x 300; centred, it loses 75 at the
        // top and 75 at the bottom to the clip path.
        QRectF target(QPointF(0, 0), scaled);
        target.moveCenter(area.center());
        painter.drawImage(target, _picture);
    }
    // Painted last so that the line lies over the picture, or over plain black until the first one
    // comes.
    const QRectF guide(area.left() + kGuideLineInset, area.center().y() - kGuideLineHeight / 2.0,
                       area.width() - 2 * kGuideLineInset, kGuideLineHeight);
    painter.fillRect(guide, ThemeColor::error);
}

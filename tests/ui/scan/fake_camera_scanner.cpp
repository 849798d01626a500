/*
 * Stands in for the platform's camera: the scanner creates sessions that emit pictures, frames and
 * errors on demand and count their calls in a log shared with the scanner. The scanner's settings
 * are copied into a session when it is created, so later changes reach only the next one.
 */
#include "ui/scan/fake_camera_scanner.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <qcorotimer.h>

#include <chrono>

FakeCameraController::FakeCameraController(std::shared_ptr<FakeCameraLog> log, int stopDelayMs, bool failStop,
                                           int emptyFramesAtStart)
    : _log(std::move(log))
    , _stopDelayMs(stopDelayMs)
    , _failStop(failStop)
    , _emptyFramesAtStart(emptyFramesAtStart)
{
}

// Everything is emitted before start() returns, so receivers must be connected beforehand.
void FakeCameraController::start()
{
    ++_log->started;
    // A wide grey picture with a label-like stripe, so the cover crop and guide line show.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(0x60, 0x6A, 0x70));
    QPainter painter(&picture);
    painter.fillRect(QRect(120, 200, 400, 80), QColor(0xEE, 0xEE, 0xEE));
    for (int x = 140; x < 500; x += 9) {
        // The bar widths repeat 2 and 3 and 1: x = 140 gives 15 % 3 + 1 = 1, x = 149 gives 2 and x
        // = 158 gives 3.
        painter.fillRect(QRect(x, 210, (x / 9) % 3 + 1, 60), Qt::black);
    }
    painter.end();
    emit pictureChanged(picture);
    for (int frame = 0; frame < _emptyFramesAtStart; ++frame) {
        emit frameAnalysed({});
    }
}

QCoro::Task<void> FakeCameraController::stop()
{
    // Counted on entry, so a stop that is still sleeping or about to throw shows in the log.
    ++_log->stopped;
    if (_stopDelayMs > 0) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(_stopDelayMs));
    }
    if (_failStop) {
        // Thrown inside the coroutine, so it reaches whoever awaits the task.
        throw CameraScannerError("camera would not stop");
    }
}

QCoro::Task<void> FakeCameraController::dispose()
{
    ++_log->disposed;
    co_return;
}

void FakeCameraController::showCodes(const QStringList& rawTexts)
{
    QList<DetectedBarcode> barcodes;
    for (const QString& text : rawTexts) {
        barcodes.append(DetectedBarcode{text, text});
    }
    emit frameAnalysed(barcodes);
}

void FakeCameraController::showFrame(const QList<DetectedBarcode>& barcodes)
{
    emit frameAnalysed(barcodes);
}

void FakeCameraController::reportError()
{
    emit failed(QStringLiteral("camera busy"));
}

FakeCameraScanner& FakeCameraScanner::install()
{
    auto scanner = std::make_unique<FakeCameraScanner>();
    // Taken before the move; valid only while this scanner stays installed.
    FakeCameraScanner& fake = *scanner;
    CameraScanner::install(std::move(scanner));
    return fake;
}

std::unique_ptr<CameraScannerController> FakeCameraScanner::createController(const QList<BarcodeSymbology>& symbologies)
{
    if (failCreate) {
        throw CameraScannerError("no camera");
    }
    ++_log->created;
    _log->symbologies.append(symbologies);
    auto controller = std::make_unique<FakeCameraController>(_log, stopDelayMs, failStop, emptyFramesAtStart);
    _current = controller.get();
    return controller;
}

/*
 * Sends each frame out as the picture first, then offers it to the analyser, whose results return
 * through the connection made in the constructor. stopReporting() sets _disposed, which every path
 * checks before emitting.
 */
#include "core/platform/frame_analysing_camera_controller.h"

#include <QTimer>

FrameAnalysingCameraController::FrameAnalysingCameraController(QList<BarcodeSymbology> symbologies)
    : _analyser(std::move(symbologies))
{
    connect(&_analyser, &CameraFrameAnalyser::analysed, this, [this](const QList<DetectedBarcode>& barcodes) {
        if (!_disposed) {
            emit frameAnalysed(barcodes);
        }
    });
}

void FrameAnalysingCameraController::deliverFrame(const QImage& frame)
{
    if (_disposed || frame.isNull()) {
        return;
    }
    emit pictureChanged(frame);
    _analyser.offer(frame);
}

void FrameAnalysingCameraController::reportFailure(const QString& reason)
{
    if (_failureReported || _disposed) {
        return;
    }
    _failureReported = true;
    QTimer::singleShot(0, this, [this, reason] {
        // Checked again, as stopReporting() may have run since the timer was set.
        if (!_disposed) {
            emit failed(reason);
        }
    });
}

void FrameAnalysingCameraController::stopReporting()
{
    _disposed = true;
    _analyser.dispose();
}

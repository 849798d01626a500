#include "core/platform/camera_frame_analyser.h"

#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"
#include "core/platform/camera_frame_decoder.h"

#include <QPointer>

CameraFrameAnalyser::CameraFrameAnalyser(QList<BarcodeSymbology> symbologies, QObject* parent)
    : CameraFrameAnalyser(
        [symbologies = std::move(symbologies)](const QImage& frame) { return decodeCameraFrame(frame, symbologies); },
        parent)
{
}

CameraFrameAnalyser::CameraFrameAnalyser(Decoder decoder, QObject* parent)
    : QObject(parent)
    , _decoder(std::move(decoder))
{
}

bool CameraFrameAnalyser::offer(const QImage& frame)
{
    if (_disposed || _inFlight || frame.isNull()) {
        return false;
    }
    if (_sinceLastStart.isValid() && _sinceLastStart.elapsed() < kMinIntervalMs) {
        return false;
    }
    _inFlight = true;
    _sinceLastStart.start();
    fireAndForget(_analyse(frame));
    return true;
}

void CameraFrameAnalyser::dispose()
{
    _disposed = true;
}

QCoro::Task<void> CameraFrameAnalyser::_analyse(QImage frame)
{
    QPointer<CameraFrameAnalyser> self(this);
    QList<DetectedBarcode> barcodes;
    try {
        barcodes = co_await onWorker([](const Decoder& decode, const QImage& image) { return decode(image); }, _decoder,
                                     std::move(frame));
    } catch (...) {
        // A frame the reader chokes on reads as a frame without codes.
    }
    if (!self) {
        co_return;
    }
    _inFlight = false;
    if (!_disposed) {
        emit analysed(barcodes);
    }
}

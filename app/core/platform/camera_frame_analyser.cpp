/*
 * Passes accepted camera frames to a decoder on a worker and reports the codes by signal. offer
 * takes a frame, and _analyse awaits the decode and emits the result. They share _inFlight without
 * a lock, so offer and dispose belong on the analyser's own thread.
 */
#include "core/platform/camera_frame_analyser.h"

#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"
#include "core/platform/camera_frame_decoder.h"

#include <QPointer>

#include <chrono>

CameraFrameAnalyser::CameraFrameAnalyser(QList<BarcodeSymbology> symbologies, QObject* parent)
    : CameraFrameAnalyser(
        [symbologies = std::move(symbologies)](const QImage& frame) { return decodeCameraFrame(frame, symbologies); },
        parent)
{
}

CameraFrameAnalyser::CameraFrameAnalyser(Decoder decoder, QObject* parent)
    : CameraFrameAnalyser(
        std::move(decoder),
        [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        },
        parent)
{
}

CameraFrameAnalyser::CameraFrameAnalyser(Decoder decoder, SteadyMs now, QObject* parent)
    : QObject(parent)
    , _decoder(std::move(decoder))
    , _now(std::move(now))
{
}

bool CameraFrameAnalyser::offer(const QImage& frame)
{
    if (_disposed || _inFlight || frame.isNull()) {
        return false;
    }
    const qint64 now = _now();
    // The interval counts from the start of the last decode: after a start at 1000, a frame at
    // 1060 is dropped and one at 1100 passes.
    if (_lastStartMs && now - *_lastStartMs < kMinIntervalMs) {
        return false;
    }
    _inFlight = true;
    _lastStartMs = now;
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
    // The analyser may be deleted during the decode, so no member may be touched before this
    // check.
    if (!self) {
        co_return;
    }
    // Cleared before the signal, so a directly connected slot can already offer again.
    _inFlight = false;
    if (!_disposed) {
        emit analysed(barcodes);
    }
}

/*
 * Runs a camera's frame function on a worker and emits the picture it returns; _inFlight, set by
 * offer and cleared by _convert, admits one frame at a time.
 */
#include "core/platform/camera_frame_converter.h"

#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"

#include <QPointer>

bool CameraFrameConverter::offer(CameraFrame frame)
{
    if (_disposed || _inFlight || !frame) {
        return false;
    }
    _inFlight = true;
    fireAndForget(_convert(std::move(frame)));
    return true;
}

void CameraFrameConverter::dispose()
{
    _disposed = true;
}

QCoro::Task<void> CameraFrameConverter::_convert(CameraFrame frame)
{
    QPointer<CameraFrameConverter> self(this);
    QImage picture;
    try {
        picture = co_await onWorker([](const CameraFrame& convert) { return convert(); }, std::move(frame));
    } catch (...) {
        // A frame that cannot be converted is skipped like a dropped one.
    }
    if (!self) {
        co_return;
    }
    // Cleared after a failed conversion too, or offer would refuse the frames that follow.
    _inFlight = false;
    if (!_disposed && !picture.isNull()) {
        emit converted(picture);
    }
}

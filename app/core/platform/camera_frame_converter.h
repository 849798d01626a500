#pragma once

#include "core/platform/camera_device.h"

#include <QImage>
#include <QObject>
#include <QCoroTask>

// Turns camera frames into pictures off the UI thread, one at a time: a frame that comes while
// one is being converted is dropped (the camera sends the next a moment later), so a slow
// conversion never queues frames. A conversion takes milliseconds; the first of a process sets
// up the media library's converter and takes tens. Pictures come back on the converter's thread.
class CameraFrameConverter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes the frame when no conversion is in flight; false when it was dropped.
    bool offer(CameraFrame frame);
    // Nothing is reported afterwards; a conversion in flight finishes unseen.
    void dispose();

signals:
    void converted(const QImage& picture);

private:
    QCoro::Task<void> _convert(CameraFrame frame);

    bool _inFlight = false;
    bool _disposed = false;
};

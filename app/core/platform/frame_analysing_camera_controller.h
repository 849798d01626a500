#pragma once

#include "core/platform/camera_frame_analyser.h"
#include "core/platform/camera_scanner.h"

#include <QImage>
#include <QList>
#include <QString>

// The part of a camera session that does not depend on where frames come from: each frame
// becomes the picture and, at the analyser's pace, is decoded off the UI thread. The first
// failure is reported once; nothing at all is reported after disposal.
class FrameAnalysingCameraController : public CameraScannerController {
    Q_OBJECT
public:
    explicit FrameAnalysingCameraController(QList<BarcodeSymbology> symbologies);

protected:
    void deliverFrame(const QImage& frame);
    // Reported on the next turn of the event loop, so that a failing start() returns first.
    void reportFailure(const QString& reason);
    void stopReporting();
    bool reportingStopped() const { return _disposed; }

private:
    CameraFrameAnalyser _analyser;
    bool _failureReported = false;
    bool _disposed = false;
};

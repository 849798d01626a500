#include "platform/camera_frame_decoder.h"
#include "platform/frame_analysing_camera_controller.h"
#include "platform/system_camera_scanner.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The largest picture the decoder uses anyway; bigger ones only cost conversion time on the
// UI thread.
QCameraFormat preferredFormat(const QCameraDevice& device)
{
    QCameraFormat best;
    for (const QCameraFormat& format : device.videoFormats()) {
        const QSize size = format.resolution();
        if (std::max(size.width(), size.height()) > kCameraAnalysisMaxSide) {
            continue;
        }
        if (best.isNull() || size.width() * size.height() > best.resolution().width() * best.resolution().height()) {
            best = format;
        }
    }
    return best;
}

// One session on the default camera of the machine.
class MultimediaCameraController : public FrameAnalysingCameraController {
public:
    using FrameAnalysingCameraController::FrameAnalysingCameraController;

    ~MultimediaCameraController() override { _releaseCamera(); }

    void start() override
    {
        if (reportingStopped() || _camera) {
            return;
        }
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            reportFailure(QStringLiteral("no video input"));
            return;
        }
        _camera = std::make_unique<QCamera>(device);
        if (!_camera->isAvailable()) {
            reportFailure(QStringLiteral("camera not available"));
            return;
        }
        if (const QCameraFormat format = preferredFormat(device); !format.isNull()) {
            _camera->setCameraFormat(format);
        }
        connect(_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
            if (error != QCamera::NoError) {
                reportFailure(text);
            }
        });
        connect(_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
            // A camera that goes away while in use (unplugged, taken by another program).
            if (!active && !_stopped) {
                reportFailure(QStringLiteral("camera stopped"));
            }
        });
        // The sink may deliver on a thread of the media backend: the context object queues it here.
        connect(&_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (!_stopped) {
                deliverFrame(frame.toImage());
            }
        });
        _session.setCamera(_camera.get());
        _session.setVideoSink(&_sink);
        _camera->start();
    }

    QCoro::Task<void> stop() override
    {
        _stopped = true;
        if (_camera) {
            _camera->stop();
        }
        co_return;
    }

    QCoro::Task<void> dispose() override
    {
        stopReporting();
        _releaseCamera();
        co_return;
    }

private:
    // Lets the device go (its light goes off): the session drops it, then it is destroyed.
    void _releaseCamera()
    {
        _stopped = true;
        _sink.disconnect(this);
        _session.setVideoSink(nullptr);
        _session.setCamera(nullptr);
        if (_camera) {
            _camera->disconnect(this);
            _camera->stop();
            _camera.reset();
        }
    }

    QMediaCaptureSession _session;
    QVideoSink _sink;
    std::unique_ptr<QCamera> _camera;
    bool _stopped = false;
};

class MultimediaCameraScanner : public CameraScanner {
public:
    std::unique_ptr<CameraScannerController> createController(const QList<BarcodeSymbology>& symbologies) override
    {
        return std::make_unique<MultimediaCameraController>(symbologies);
    }
};

} // namespace

std::unique_ptr<CameraScanner> createSystemCameraScanner()
{
    return std::make_unique<MultimediaCameraScanner>();
}

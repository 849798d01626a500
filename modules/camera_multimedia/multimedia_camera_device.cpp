// The camera module: the default camera through Qt Multimedia.
#include "core/platform/camera_device.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <memory>

namespace {

// The largest picture the decoder uses anyway; bigger ones only cost conversion time on the
// UI thread.
QCameraFormat preferredFormat(const QCameraDevice& device, int maxSide)
{
    QCameraFormat best;
    for (const QCameraFormat& format : device.videoFormats()) {
        const QSize size = format.resolution();
        if (std::max(size.width(), size.height()) > maxSide) {
            continue;
        }
        if (best.isNull() || size.width() * size.height() > best.resolution().width() * best.resolution().height()) {
            best = format;
        }
    }
    return best;
}

class MultimediaCameraDevice final : public CameraDevice {
public:
    ~MultimediaCameraDevice() override { _release(); }

    void start(QObject* context, int maxSide, std::function<void(CameraFrame)> onFrame,
               std::function<void(const QString&)> onFailure) override
    {
        if (_camera) {
            return;
        }
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            onFailure(QStringLiteral("no video input"));
            return;
        }
        _camera = std::make_unique<QCamera>(device);
        if (!_camera->isAvailable()) {
            onFailure(QStringLiteral("camera not available"));
            return;
        }
        if (const QCameraFormat format = preferredFormat(device, maxSide); !format.isNull()) {
            _camera->setCameraFormat(format);
        }
        QObject::connect(_camera.get(), &QCamera::errorOccurred, context,
                         [onFailure](QCamera::Error error, const QString& text) {
                             if (error != QCamera::NoError) {
                                 onFailure(text);
                             }
                         });
        // The deliveries are queued to the context's thread and may come after this device is
        // gone: they read the shared flag, not the device.
        QObject::connect(_camera.get(), &QCamera::activeChanged, context, [stopped = _stopped, onFailure](bool active) {
            // A camera that goes away while in use (unplugged, taken by another program).
            if (!active && !*stopped) {
                onFailure(QStringLiteral("camera stopped"));
            }
        });
        // The sink may deliver on a thread of the media backend: the context object queues it
        // to its own thread.
        QObject::connect(&_sink, &QVideoSink::videoFrameChanged, context,
                         [stopped = _stopped, onFrame](const QVideoFrame& frame) {
                             if (!*stopped) {
                                 onFrame([frame] { return frame.toImage(); });
                             }
                         });
        _session.setCamera(_camera.get());
        _session.setVideoSink(&_sink);
        _camera->start();
    }

    void stop() override
    {
        *_stopped = true;
        if (_camera) {
            _camera->stop();
        }
    }

private:
    // Lets the device go (its light goes off): the session drops it, then it is destroyed.
    void _release()
    {
        *_stopped = true;
        _sink.disconnect();
        _session.setVideoSink(nullptr);
        _session.setCamera(nullptr);
        if (_camera) {
            _camera->disconnect();
            _camera->stop();
            _camera.reset();
        }
    }

    QMediaCaptureSession _session;
    QVideoSink _sink;
    std::unique_ptr<QCamera> _camera;
    std::shared_ptr<bool> _stopped = std::make_shared<bool>(false);
};

} // namespace

extern "C" Q_DECL_EXPORT CameraDevice* tovraCreateCameraDevice()
{
    return new MultimediaCameraDevice;
}

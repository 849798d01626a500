/*
 * Drives a camera through a separately loaded module library. The scanner resolves the module's
 * create function once and gives a copy of the outcome to each session. A session creates its
 * device on start, passes the device's frames to a converter, and delivers the converted pictures
 * to the base class for analysis. Load errors travel with the module and surface when a session
 * starts, not when it is created.
 */
#include "core/platform/system_camera_scanner.h"

#include "core/platform/camera_device.h"
#include "core/platform/camera_frame_converter.h"
#include "core/platform/camera_frame_decoder.h"
#include "core/platform/frame_analysing_camera_controller.h"
#include "core/platform/program_modules.h"

#include <QLibrary>

#include <optional>

namespace {

// Either `create` is set, or `error` says why it is null.
struct CameraModule {
    CreateCameraDevice create = nullptr;
    QString error;
};

CameraModule loadCameraModule(const QString& fileName)
{
    const QString path = programModulePath(fileName);
    if (path.isEmpty()) {
        return {nullptr, QStringLiteral("camera module %1 not found").arg(fileName)};
    }
    // Never unloaded: the devices it made may live until the program ends.
    QLibrary library(path);
    // The cast relies on the module exporting this symbol with exactly the CreateCameraDevice
    // signature.
    const auto create = reinterpret_cast<CreateCameraDevice>(library.resolve(kCreateCameraDeviceSymbol));
    if (!create) {
        return {nullptr, library.errorString()};
    }
    return {create, {}};
}

// One session on the module's camera.
class ModuleCameraController : public FrameAnalysingCameraController {
public:
    ModuleCameraController(QList<BarcodeSymbology> symbologies, CameraModule module)
        : FrameAnalysingCameraController(std::move(symbologies))
        , _module(std::move(module))
    {
        connect(&_converter, &CameraFrameConverter::converted, this,
                [this](const QImage& picture) { deliverFrame(picture); });
    }

    void start() override
    {
        // The device is kept after stop(), so a second start() does nothing, whether the session
        // is running or stopped.
        if (reportingStopped() || _device) {
            return;
        }
        if (!_module.create) {
            reportFailure(_module.error);
            return;
        }
        _device.reset(_module.create());
        // The callbacks capture this session, and frames go to its converter, so both must outlive
        // the device's use of them.
        _device->start(
            this, kCameraAnalysisMaxSide, [this](CameraFrame frame) { _converter.offer(std::move(frame)); },
            [this](const QString& reason) { reportFailure(reason); });
    }

    QCoro::Task<void> stop() override
    {
        // No picture after the stop, also of a frame still being converted.
        _converter.dispose();
        if (_device) {
            _device->stop();
        }
        co_return;
    }

    QCoro::Task<void> dispose() override
    {
        // Reporting ends first, so that tearing down the converter and the device can't reach the
        // listener any more.
        stopReporting();
        _converter.dispose();
        _device.reset();
        co_return;
    }

private:
    CameraModule _module;
    CameraFrameConverter _converter;
    // Declared after _converter and so destroyed before it, because the device's frame callback
    // uses the converter.
    std::unique_ptr<CameraDevice> _device;
};

class ModuleCameraScanner : public CameraScanner {
public:
    explicit ModuleCameraScanner(QString moduleFileName)
        : _moduleFileName(std::move(moduleFileName))
    {
    }

    std::unique_ptr<CameraScannerController> createController(const QList<BarcodeSymbology>& symbologies) override
    {
        // A failed load is remembered too: later sessions get the same error without another
        // attempt.
        if (!_module) {
            _module = loadCameraModule(_moduleFileName);
        }
        return std::make_unique<ModuleCameraController>(symbologies, *_module);
    }

private:
    QString _moduleFileName;
    std::optional<CameraModule> _module;
};

} // namespace

std::unique_ptr<CameraScanner> createModuleCameraScanner(const QString& moduleFileName)
{
    return std::make_unique<ModuleCameraScanner>(moduleFileName);
}

QString systemCameraModuleFileName()
{
#ifdef TOVRA_CAMERA_MODULE
    return QStringLiteral(TOVRA_CAMERA_MODULE);
#else
    return {};
#endif
}

std::unique_ptr<CameraScanner> createSystemCameraScanner()
{
    const QString module = systemCameraModuleFileName();
    // Null rather than a scanner that always fails, so the caller can tell that this build has no
    // camera module.
    return module.isEmpty() ? nullptr : createModuleCameraScanner(module);
}

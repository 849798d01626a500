#include "core/platform/camera_scanner.h"

#include <QTimer>

namespace {

// No camera scanner (tests, builds without Qt Multimedia): a session reports that once it is started.
class UnavailableCameraController : public CameraScannerController {
public:
    void start() override
    {
        QTimer::singleShot(0, this, [this] { emit failed(QStringLiteral("no camera scanner on this system")); });
    }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> dispose() override { co_return; }
};

class UnavailableCameraScanner : public CameraScanner {
public:
    std::unique_ptr<CameraScannerController> createController(const QList<BarcodeSymbology>&) override
    {
        return std::make_unique<UnavailableCameraController>();
    }
};

} // namespace

template <>
std::unique_ptr<CameraScanner> Seam<CameraScanner>::createDefault()
{
    return std::make_unique<UnavailableCameraScanner>();
}

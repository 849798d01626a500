/*
 * Hands out one camera scanner for the whole process; unless another is installed, its sessions do
 * nothing but report failure.
 */
#include "platform/camera_scanner.h"

#include <QTimer>

namespace {

// This build has no native camera decoder; a session reports that once it is started.
class UnavailableCameraController : public CameraScannerController {
public:
    void start() override
    {
        // Queued to the event loop, so start returns before failed is emitted; with this as
        // context, nothing fires once the controller is gone.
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

std::unique_ptr<CameraScanner>& slot()
{
    static std::unique_ptr<CameraScanner> scanner;
    return scanner;
}

} // namespace

CameraScanner& CameraScanner::instance()
{
    if (!slot()) {
        slot() = std::make_unique<UnavailableCameraScanner>();
    }
    return *slot();
}

// Destroys the previous scanner, so references taken from instance become invalid; after a null
// one, instance creates the default again.
void CameraScanner::install(std::unique_ptr<CameraScanner> scanner)
{
    slot() = std::move(scanner);
}

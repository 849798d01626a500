#include "ui/main/platform_services.h"

#include "core/platform/camera_scanner.h"
#include "core/platform/clipboard.h"
#include "core/platform/pdf_printer.h"
#include "core/platform/secure_store.h"
#include "core/platform/system_camera_scanner.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/print_dialog_printer.h"

#include <memory>

void registerPlatformServices()
{
    // Services whose default is the real one are made here, in this order, not on first use.
    FileDialogs::instance();
    SecureStore::instance();
    // The core's default printer has no dialog; the system's print dialog and preview are widgets.
    PdfPrinter::install(std::make_unique<PrintDialogPrinter>());
    Clipboard::instance();
    // Builds without a camera backend keep the scanner that reports no camera.
    if (std::unique_ptr<CameraScanner> camera = createSystemCameraScanner()) {
        CameraScanner::install(std::move(camera));
    }
}

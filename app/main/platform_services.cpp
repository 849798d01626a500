#include "main/platform_services.h"

#include "platform/camera_scanner.h"
#include "platform/clipboard.h"
#include "platform/pdf_printer.h"
#include "platform/secure_store.h"
#include "platform/system_camera_scanner.h"
#include "platform_ui/file_dialogs.h"
#include "platform_ui/print_dialog_printer.h"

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

#include "main/tovra_app.h"
#include "main/window_placement.h"
#include "platform/system_camera_scanner.h"
#include "platform_ui/print_dialog_printer.h"
#include "production_ui/navigator_reminder_screen.h"
#include "toolkit/app_lifecycle.h"

#include <QApplication>
#include <QWindow>

#include <memory>

int main(int argc, char** argv)
{
    // Qt takes the arguments it knows; the client reads none.
    QApplication application(argc, argv);
    setTovraApplicationIdentity();
    PdfPrinter::install(std::make_unique<PrintDialogPrinter>());
    OverdueReminderScreen::install(std::make_unique<NavigatorReminderScreen>());
    if (std::unique_ptr<CameraScanner> camera = createSystemCameraScanner()) {
        CameraScanner::install(std::move(camera));
    }

    TovraApp root;
    placeMainWindow(root);
    AppLifecycle::instance().watchWindow(root.windowHandle());
    showAfterFirstFrame(root);
    return application.exec();
}

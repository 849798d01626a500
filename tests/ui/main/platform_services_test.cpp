#include "core/platform/camera_scanner.h"
#include "core/platform/pdf_printer.h"
#include "core/platform/system_camera_scanner.h"
#include "support/test_registry.h"
#include "ui/main/platform_services.h"
#include "ui/platform/print_dialog_printer.h"

#include <QTest>

#include <memory>
#include <typeinfo>

class PlatformServicesTest : public QObject {
    Q_OBJECT

private slots:
    // The core's own printer refuses to print; the program must end up with the print dialog.
    void printingGoesThroughThePrintDialog()
    {
        PdfPrinter::install(nullptr);
        QVERIFY_THROWS_EXCEPTION(PrintError, PdfPrinter::instance());
        registerPlatformServices();
        QVERIFY(dynamic_cast<PrintDialogPrinter*>(&PdfPrinter::instance()));
        PdfPrinter::install(nullptr);
    }

    // The scan controls' camera choice reaches the camera of this build, not the scanner that
    // reports no camera.
    void cameraScanningGoesThroughTheSystemCamera()
    {
        const std::unique_ptr<CameraScanner> system = createSystemCameraScanner();
        if (!system) {
            QSKIP("This build has no camera backend.");
        }
        CameraScanner::install(nullptr);
        registerPlatformServices();
        QCOMPARE(QByteArray(typeid(CameraScanner::instance()).name()), QByteArray(typeid(*system).name()));
        CameraScanner::install(nullptr);
        PdfPrinter::install(nullptr);
    }
};

TOVRA_TEST(PlatformServicesTest)
#include "platform_services_test.moc"

#include "main/platform_services.h"
#include "platform/pdf_printer.h"
#include "platform_ui/print_dialog_printer.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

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
};

TOVRA_TEST(PlatformServicesTest)
#include "platform_services_test.moc"

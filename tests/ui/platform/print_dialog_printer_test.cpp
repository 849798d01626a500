#include "core/platform/barcode.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_document_builder.h"
#include "support/await.h"
#include "support/barcode_reading.h"
#include "support/test_registry.h"
#include "ui/platform/print_dialog_printer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray labelPdf()
{
    PdfDocumentBuilder pdf(PdfPageFormat{80, 50, QMarginsF(4, 3, 4, 3)});
    pdf.drawBarcode(QRectF(8, 15, 64, 12), BarcodeSymbol::code128(QStringLiteral("C123")));
    return pdf.finish();
}

QPrintDialog* openPrintDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// The dialog opens once the document has been checked on a worker.
QPrintDialog* printDialogOnceOpen()
{
    QPrintDialog* dialog = nullptr;
    (void)QTest::qWaitFor([&] { return (dialog = openPrintDialog()) != nullptr; }, 5000);
    return dialog;
}

} // namespace

// The system print dialog, driven as a user would.
class PrintDialogPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void init() { PdfPrinter::install(std::make_unique<PrintDialogPrinter>()); }
    void cleanup() { PdfPrinter::install(nullptr); }

    void dialogOpensWithoutBlockingForTheFormatAndJob()
    {
        const PdfPageFormat paper{50, 80, QMarginsF()};
        QCoro::Task<bool> printing =
            PdfPrinter::instance().print(labelPdf(), paper, QStringLiteral("TovraJobLabel_C123"));
        QPrintDialog* dialog = printDialogOnceOpen();
        QVERIFY(dialog);
        QPrinter* printer = dialog->printer();
        QCOMPARE(printer->docName(), QStringLiteral("TovraJobLabel_C123"));
        const QRectF page = printer->pageLayout().fullRect(QPageLayout::Millimeter);
        QVERIFY2(qAbs(page.width() - 50) < 0.5 && qAbs(page.height() - 80) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        QVERIFY(printer->fullPage());

        dialog->reject();
        QCOMPARE(awaitTask(std::move(printing)), false);
    }

    void acceptedDialogPrintsThePages()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("printed.pdf"));
        QCoro::Task<bool> printing = PdfPrinter::instance().print(labelPdf(), PdfPageFormat{50, 80, QMarginsF()},
                                                                  QStringLiteral("TovraJobLabel_C123"));
        QPrintDialog* dialog = printDialogOnceOpen();
        QVERIFY(dialog);
        // Without printers the dialog offers printing to a file; the user names it.
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(fileName);
        fileName->setText(output);
        dialog->accept();
        QCOMPARE(awaitTask(std::move(printing)), true);

        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfBytesDocument printed(file.readAll());
        QCOMPARE(printed.pageCount(), 1);
        // The label's own paper, which the dialog showed.
        const QSizeF size = printed.pageSizePt(0);
        QVERIFY2(qAbs(size.width() - 50 * 72 / 25.4) <= 1 && qAbs(size.height() - 80 * 72 / 25.4) <= 1,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
        const std::optional<DecodedBarcode> read = readBarcode(printed.renderPage(0, 300));
        QVERIFY(read);
        QCOMPARE(read->text, QStringLiteral("C123"));
    }

    // A paper the user confirms on the dialog's Properties page is the one printed on.
    void aPaperPickedInTheDialogIsPrintedOn()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("printed.pdf"));
        QCoro::Task<bool> printing = PdfPrinter::instance().print(labelPdf(), PdfPageFormat{50, 80, QMarginsF()},
                                                                  QStringLiteral("TovraJobLabel_C123"));
        QPrintDialog* dialog = printDialogOnceOpen();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(output);
        // The page opens as a dialog of its own, with an event loop of its own.
        bool picked = false;
        QTimer::singleShot(0, dialog, [dialog, &picked] {
            auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            const int a6 = sizes ? sizes->findText(QStringLiteral("A6")) : -1;
            if (a6 >= 0) {
                sizes->setCurrentIndex(a6);
                picked = true;
            }
            for (QDialog* page : dialog->findChildren<QDialog*>()) {
                page->accept();
            }
        });
        dialog->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
        QVERIFY(picked);
        dialog->accept();
        QCOMPARE(awaitTask(std::move(printing)), true);

        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfBytesDocument printed(file.readAll());
        const QSizeF size = printed.pageSizePt(0);
        const QSizeF a6 = QPageSize(QPageSize::A6).size(QPageSize::Point);
        QVERIFY2(qAbs(size.width() - a6.width()) <= 1 && qAbs(size.height() - a6.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
        // The label keeps its own size in the middle of the larger paper: its barcode reads.
        QVERIFY(readBarcode(printed.renderPage(0, 300)));
    }

    // Job names carry dates with "/", which a file name cannot: the proposal has "-" instead.
    void printingToAFileProposesTheJobNameWithoutSlashes()
    {
        QCoro::Task<bool> printing = PdfPrinter::instance().print(labelPdf(), PdfPageFormat{40, 80, QMarginsF()},
                                                                  QStringLiteral("outsource-label-2026/12/16"));
        QPrintDialog* dialog = printDialogOnceOpen();
        QVERIFY(dialog);
        QCOMPARE(dialog->printer()->docName(), QStringLiteral("outsource-label-2026/12/16"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(fileName);
        const QFileInfo proposed(fileName->text());
        QCOMPARE(proposed.fileName(), QStringLiteral("outsource-label-2026-12-16.pdf"));
        QVERIFY(proposed.dir().exists());
        dialog->reject();
        QCOMPARE(awaitTask(std::move(printing)), false);
    }

    void bytesThatAreNoPdfNeverOpenTheDialog()
    {
        QVERIFY_THROWS_EXCEPTION(PdfReadError,
                                 awaitTask(PdfPrinter::instance().print(
                                     QByteArray("garbage"), PdfPageFormat{50, 80, QMarginsF()}, QString())));
        QVERIFY(!openPrintDialog());
    }
};

TOVRA_TEST(PrintDialogPrinterTest)
#include "print_dialog_printer_test.moc"

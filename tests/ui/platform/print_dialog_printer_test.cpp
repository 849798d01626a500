/*
 * Prints small PDFs through PdfPrinter and works the QPrintDialog that opens, using its own
 * buttons and fields. print() returns a pending task; a test waits for the dialog, sets it up,
 * accepts or rejects it, and then awaits true or false. Accepted jobs go to a PDF in a temporary
 * folder, which is read back for its page size and barcodes. The widgets are found by their object
 * names or English captions, so the tests depend on Qt's own dialog being shown, untranslated.
 */
#include "core/platform/barcode.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_document_builder.h"
#include "support/await.h"
#include "support/barcode_reading.h"
#include "support/test_registry.h"
#include "ui/platform/print_dialog_printer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The page is 80 x 50 mm, while the tests mostly ask for paper 50 x 80. The barcode is 64 mm long
// and cannot lie across 50 mm at full size, so reading it back also checks how the page was fitted
// to the paper.
QByteArray labelPdf()
{
    PdfDocumentBuilder pdf(PdfPageFormat{80, 50, QMarginsF(4, 3, 4, 3)});
    pdf.drawBarcode(QRectF(8, 15, 64, 12), BarcodeSymbol::code128(QStringLiteral("C123")));
    return pdf.finish();
}

// Labels whose barcodes read "1", "2", ... in page order, so that printed pages tell which they are.
QByteArray numberedLabelsPdf(int pages)
{
    PdfDocumentBuilder pdf(PdfPageFormat{80, 50, QMarginsF(4, 3, 4, 3)});
    for (int page = 1; page <= pages; ++page) {
        // The builder starts with a page open, so newPage comes only between labels: twice for
        // three of them. Calling it for the first label too would leave a blank page in front.
        if (page > 1) {
            pdf.newPage();
        }
        pdf.drawBarcode(QRectF(8, 15, 64, 12), BarcodeSymbol::code128(QString::number(page)));
    }
    return pdf.finish();
}

QStringList barcodesOfPages(const PdfBytesDocument& printed)
{
    QStringList read;
    for (int page = 0; page < printed.pageCount(); ++page) {
        const std::optional<DecodedBarcode> barcode = readBarcode(printed.renderPage(page, 300));
        // An unreadable page still takes its place in the list, so a mismatch shows where it
        // happened: "1", "none", "3".
        read << (barcode ? barcode->text : QStringLiteral("none"));
    }
    return read;
}

QPushButton* dialogButtonReading(const QPrintDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // Captions can hold "&" to mark a shortcut key, so "&Print" has to match "Print". text()
        // returns a copy, and the button keeps its caption.
        if (button->text().remove(QLatin1Char('&')) == text) {
            return button;
        }
    }
    return nullptr;
}

// Null when no print dialog is visible, which the last test relies on to show that none was
// opened.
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
    // Stays null when the wait runs out, which is why the result of the wait can be dropped;
    // callers must check the pointer.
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
    // Runs after a failed test too, so this printer is not left installed for other test classes.
    void cleanup() { PdfPrinter::install(nullptr); }

    void dialogOpensWithoutBlockingForTheFormatAndJob()
    {
        const PdfPageFormat paper{50, 80, QMarginsF()};
        // Getting past this statement is part of the check: a print() that ran the dialog to its
        // end would never return, as the code that answers it comes below.
        QCoro::Task<bool> printing =
            PdfPrinter::instance().print(labelPdf(), paper, QStringLiteral("TovraJobLabel_C123"));
        QPrintDialog* dialog = printDialogOnceOpen();
        QVERIFY(dialog);
        QPrinter* printer = dialog->printer();
        QCOMPARE(printer->docName(), QStringLiteral("TovraJobLabel_C123"));
        // fullRect is the whole sheet, margins included. Half a millimetre leaves room for a size
        // rounded to whole points: 50 mm is 141.7 pt, and 142 pt is 50.1 mm.
        const QRectF page = printer->pageLayout().fullRect(QPageLayout::Millimeter);
        QVERIFY2(qAbs(page.width() - 50) < 0.5 && qAbs(page.height() - 80) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        // In full-page mode the painter's origin is the corner of the paper, not of the printable
        // area, so margins do not shift the label.
        QVERIFY(printer->fullPage());

        dialog->reject();
        // Cancelling is an ordinary outcome, told by false and not by an exception.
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
        // At 72 points to 25.4 mm the paper is about 141.7 x 226.8 pt; one point of slack covers
        // rounding.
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
        // Has to be set before the click below, which does not return until the Properties page
        // closes. The timer fires inside that page's event loop, and as click() ends before this
        // function does, the reference to picked stays valid.
        QTimer::singleShot(0, dialog, [dialog, &picked] {
            auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            const int a6 = sizes ? sizes->findText(QStringLiteral("A6")) : -1;
            if (a6 >= 0) {
                sizes->setCurrentIndex(a6);
                picked = true;
            }
            // Accepted even when A6 was not found: otherwise click() would hang, whereas now the
            // test goes on and fails on picked.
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
        // A6 is 105 x 148 mm, about 298 x 420 pt, far enough from the label's 142 x 227 that
        // printing on the original paper cannot pass.
        const QSizeF a6 = QPageSize(QPageSize::A6).size(QPageSize::Point);
        QVERIFY2(qAbs(size.width() - a6.width()) <= 1 && qAbs(size.height() - a6.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
        // The label keeps its own size in the middle of the larger paper: its barcode reads.
        QVERIFY(readBarcode(printed.renderPage(0, 300)));
    }

    // Reverse, Copies and Collate as the user sets them in the dialog's options. Reverse turns
    // the whole output round, so that a stack printed face up reads from the first page: each
    // collated copy last page first (3,2,1,3,2,1), uncollated the pages together from the last
    // (3,3,2,2,1,1). Printing to a file makes no copies itself, so every page is painted.
    void theDialogsPageOrderAndCopiesArePrinted_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("collated") << false << true << QStringList{"1", "2", "3", "1", "2", "3"};
        QTest::newRow("pages together") << false << false << QStringList{"1", "1", "2", "2", "3", "3"};
        QTest::newRow("reversed, collated") << true << true << QStringList{"3", "2", "1", "3", "2", "1"};
        QTest::newRow("reversed, pages together") << true << false << QStringList{"3", "3", "2", "2", "1", "1"};
    }
    void theDialogsPageOrderAndCopiesArePrinted()
    {
        QFETCH(bool, reverse);
        QFETCH(bool, collate);
        QFETCH(QStringList, pages);
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("printed.pdf"));
        QCoro::Task<bool> printing = PdfPrinter::instance().print(
            numberedLabelsPdf(3), PdfPageFormat{50, 80, QMarginsF()}, QStringLiteral("TovraJobLabels"));
        QPrintDialog* dialog = printDialogOnceOpen();
        QVERIFY(dialog);
        // The clicks below are real mouse events, which need the window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(output);

        QPushButton* options = dialogButtonReading(*dialog, QStringLiteral("Options >>"));
        QVERIFY(options);
        QTest::mouseClick(options, Qt::LeftButton);
        auto* reverseBox = dialog->findChild<QCheckBox*>(QStringLiteral("reverse"));
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        auto* collateBox = dialog->findChild<QCheckBox*>(QStringLiteral("collate"));
        QVERIFY(reverseBox && copies && collateBox);
        // findChild returns hidden widgets too, so finding the boxes does not show that the
        // options are open. Clicks sent before they are visible would be lost.
        QTRY_VERIFY(reverseBox->isVisible());
        QCOMPARE(reverseBox->text(), QStringLiteral("Reverse"));
        if (reverse) {
            QTest::mouseClick(reverseBox, Qt::LeftButton);
        }
        copies->setFocus();
        // Selecting the old value makes the typed 2 replace it; otherwise a 1 already there would
        // become 12 or 21.
        copies->selectAll();
        QTest::keyClicks(copies, QStringLiteral("2"));
        // The box is clicked only when it differs from the wanted state, so its starting state
        // does not matter. Reverse is expected to start unchecked, which the checks below would
        // reveal if it were not so.
        if (collateBox->isChecked() != collate) {
            QTest::mouseClick(collateBox, Qt::LeftButton);
        }
        // Confirms the settings before printing, so that a click that missed is not taken for a
        // wrong page order.
        QCOMPARE(reverseBox->isChecked(), reverse);
        QCOMPARE(copies->value(), 2);
        QCOMPARE(collateBox->isChecked(), collate);
        QPushButton* print = dialogButtonReading(*dialog, QStringLiteral("Print"));
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(awaitTask(std::move(printing)), true);

        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing whole lists checks the number of pages as well: three labels in two copies
        // must give six.
        QCOMPARE(barcodesOfPages(PdfBytesDocument(file.readAll())), pages);
    }

    // Job names carry dates with "/", which a file name cannot: the proposal has "-" instead, in
    // the user's documents folder as the save dialogs.
    void printingToAFileProposesTheJobNameWithoutSlashes()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The folder has to exist, because canonicalFilePath is empty for a missing path and two
        // empty paths would compare equal below.
        QVERIFY(QDir().mkpath(documents));
        QCoro::Task<bool> printing = PdfPrinter::instance().print(labelPdf(), PdfPageFormat{40, 80, QMarginsF()},
                                                                  QStringLiteral("outsource-label-2026/12/16"));
        QPrintDialog* dialog = printDialogOnceOpen();
        QVERIFY(dialog);
        // The document name keeps its slashes; only the proposed file name is changed.
        QCOMPARE(dialog->printer()->docName(), QStringLiteral("outsource-label-2026/12/16"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(fileName);
        const QFileInfo proposed(fileName->text());
        // With the slashes left in, the date would be read as folders and the file name would be
        // just the part after the last one.
        QCOMPARE(proposed.fileName(), QStringLiteral("outsource-label-2026-12-16.pdf"));
        QCOMPARE(QFileInfo(proposed.absolutePath()).canonicalFilePath(), QFileInfo(documents).canonicalFilePath());
        dialog->reject();
        QCOMPARE(awaitTask(std::move(printing)), false);
    }

    void bytesThatAreNoPdfNeverOpenTheDialog()
    {
        // The error arrives through the awaited task. As the bytes are checked before the dialog
        // opens, the user is not asked to set up a job that cannot print.
        QVERIFY_THROWS_EXCEPTION(PdfReadError,
                                 awaitTask(PdfPrinter::instance().print(
                                     QByteArray("garbage"), PdfPageFormat{50, 80, QMarginsF()}, QString())));
        QVERIFY(!openPrintDialog());
    }
};

TOVRA_TEST(PrintDialogPrinterTest)
#include "print_dialog_printer_test.moc"

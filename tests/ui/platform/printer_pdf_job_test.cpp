/*
 * Checks three decisions around printing: printerPageOrder turns a QPrinter's range, copy count,
 * collation and order into a list of zero-based page indices, printResolutionOf picks a dpi, and
 * printFileNameOf turns a job name into a file name. Each test is a table: the _data slot fills
 * the rows and the slot of the same name runs once per row. Only the page test builds a QPrinter;
 * the other two pass plain values, so printers of different systems can be described without being
 * installed.
 */
#include "support/test_registry.h"
#include "ui/platform/printer_pdf_job.h"

#include <QPrinter>
#include <QTest>

// What the dialog's choices make of a document's pages, and the file name it proposes.
class PrinterPdfJobTest : public QObject {
    Q_OBJECT
private slots:
    // Printing to a file makes no copies itself: they are painted, as on a printer whose driver
    // cannot.
    void pagesFollowTheRangeAndCopies_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("all pages") << 0 << 0 << 1 << true << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("a range") << 2 << 3 << 1 << true << false << QList<int>{1, 2};
        // The upper end is cut to the document: pages 3 to 9 of four leave pages 3 and 4, which
        // are indices 2 and 3.
        QTest::newRow("range past the end") << 3 << 9 << 1 << true << false << QList<int>{2, 3};
        QTest::newRow("two copies collated") << 2 << 3 << 2 << true << false << QList<int>{1, 2, 1, 2};
        QTest::newRow("two copies, pages together") << 2 << 3 << 2 << false << false << QList<int>{1, 1, 2, 2};
        QTest::newRow("reversed") << 0 << 0 << 1 << true << true << QList<int>{3, 2, 1, 0};
        // Collated copies repeat the whole reversed run, 2, 1, 0 and then again; uncollated ones,
        // as in the next row, double each index in place.
        QTest::newRow("three pages twice, reversed") << 1 << 3 << 2 << true << true << QList<int>{2, 1, 0, 2, 1, 0};
        QTest::newRow("a range reversed, pages together") << 2 << 3 << 2 << false << true << QList<int>{2, 2, 1, 1};
    }
    void pagesFollowTheRangeAndCopies()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(bool, reverse);
        QFETCH(QList<int>, pages);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The expected lists contain the copies themselves, which is right only while the printer
        // reports that it cannot make them.
        QVERIFY(!printer.supportsMultipleCopies());
        // Zero stands for no range: the printer then keeps its default of printing all pages.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        QCOMPARE(printerPageOrder(printer, 4), pages);
    }

    void resolutionIsThePrintersOwn_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<int>("reported");
        QTest::addColumn<QList<int>>("supported");
        QTest::addColumn<int>("resolution");
        QTest::newRow("a file") << true << 1200 << QList<int>{1200} << kFileOutputDpi;
        QTest::newRow("label printer on Windows") << false << 203 << QList<int>{203} << 203;
        // A listed resolution wins over the reported one, here 203 over 1200. With 300 and 600
        // listed the next row expects 600, and the reported value counts once the list is empty.
        QTest::newRow("label printer of CUPS") << false << 1200 << QList<int>{203} << 203;
        QTest::newRow("office printer of CUPS") << false << 1200 << QList<int>{300, 600} << 600;
        QTest::newRow("a printer that lists none") << false << 300 << QList<int>{} << 300;
    }
    void resolutionIsThePrintersOwn()
    {
        QFETCH(bool, toFile);
        QFETCH(int, reported);
        QFETCH(QList<int>, supported);
        QFETCH(int, resolution);
        QCOMPARE(printResolutionOf(toFile, reported, supported), resolution);
    }

    void fileNamesHoldNoSeparators_data()
    {
        QTest::addColumn<QString>("jobName");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("labels of a date") << "outsource-label-2026/12/16"
                                          << "outsource-label-2026-12-16.pdf";
        QTest::newRow("voucher") << "outsource-電鍍-2026/12/01"
                                 << "outsource-電鍍-2026-12-01.pdf";
        QTest::newRow("Windows' reserved") << "a\\b:c*d?e\"f<g>h|i"
                                           << "a-b-c-d-e-f-g-h-i.pdf";
        QTest::newRow("plain") << "TovraJobLabel_C123"
                               << "TovraJobLabel_C123.pdf";
        // An empty job name would leave nothing but the extension, so a fixed name takes its
        // place.
        QTest::newRow("empty") << ""
                               << "print.pdf";
    }
    void fileNamesHoldNoSeparators()
    {
        QFETCH(QString, jobName);
        QFETCH(QString, fileName);
        QCOMPARE(printFileNameOf(jobName), fileName);
    }
};

TOVRA_TEST(PrinterPdfJobTest)
#include "printer_pdf_job_test.moc"

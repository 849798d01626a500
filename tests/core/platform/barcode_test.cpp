/*
 * Draws Code 128 and QR symbols, reads them back with a barcode reader and compares the text, so
 * the whole way from encoding to painted modules is covered. Code 128 goes through a PDF page
 * rendered to an image, QR through a painted QImage. Texts that Code 128 cannot carry must be
 * refused before anything is drawn, and the last test pins the geometry of the bars.
 */
#include "core/platform/barcode.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_document_builder.h"
#include "support/barcode_reading.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QTest>

class BarcodeTest : public QObject {
    Q_OBJECT
private slots:
    void code128InAPdfReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("control number") << QStringLiteral("C123");
        QTest::newRow("punctuation and blanks") << QStringLiteral("AB-12/3 x.y~");
        // 80 characters is the upper limit; the refusal table below starts at 81.
        QTest::newRow("longest") << QString(80, QLatin1Char('7'));
    }
    void code128InAPdfReadsBack()
    {
        QFETCH(QString, text);
        PdfDocumentBuilder pdf(PdfPageFormat{120, 40, QMarginsF(5, 5, 5, 5)});
        pdf.drawBarcode(QRectF(10, 10, 100, 15), BarcodeSymbol::code128(text));
        const PdfBytesDocument document(pdf.finish());

        const std::optional<DecodedBarcode> read = readBarcode(document.renderPage(0, 600));
        // Has to come before the dereferences below, since the reader gives an empty optional when
        // it finds no symbol.
        QVERIFY(read);
        QCOMPARE(read->format, QStringLiteral("Code128"));
        QCOMPARE(read->text, text);
    }

    void code128RefusesWhatItCannotCarry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("81 characters") << QString(81, QLatin1Char('1'));
        QTest::newRow("Chinese") << QStringLiteral("工單1");
        // Latin-1 letters lie beyond ASCII and are refused, as are control characters such as the
        // tab further down.
        QTest::newRow("Latin-1 letter") << QStringLiteral("Caf\u00e9");
        QTest::newRow("function code escape") << QStringLiteral("A\u00f1B");
        QTest::newRow("tab") << QStringLiteral("A\tB");
    }
    void code128RefusesWhatItCannotCarry()
    {
        QFETCH(QString, text);
        QVERIFY(!BarcodeSymbol::canEncodeCode128(text));
        // The query and the factory must agree: a text that canEncodeCode128 rejects also makes
        // code128 throw.
        QVERIFY_THROWS_EXCEPTION(BarcodeError, BarcodeSymbol::code128(text));
    }

    void qrCodeOnScreenReadsBackWithItsLevel_data()
    {
        QTest::addColumn<QString>("text");
        // The level is stored as an int and cast back in the test, so the enum needs no metatype
        // registration.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("levelName");
        QTest::newRow("login payload, L") << QStringLiteral("TOVRAQR1:abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG")
                                          << int(BarcodeSymbol::QrErrorCorrection::Low) << QStringLiteral("L");
        QTest::newRow("machine, M") << QStringLiteral("M-01") << int(BarcodeSymbol::QrErrorCorrection::Medium)
                                    << QStringLiteral("M");
        QTest::newRow("Chinese, H") << QStringLiteral("車床一號") << int(BarcodeSymbol::QrErrorCorrection::High)
                                    << QStringLiteral("H");
    }
    void qrCodeOnScreenReadsBackWithItsLevel()
    {
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(QString, levelName);
        const BarcodeSymbol symbol = BarcodeSymbol::qrCode(text, BarcodeSymbol::QrErrorCorrection(level));
        QCOMPARE(symbol.rows(), symbol.columns());

        QImage image(400, 400, QImage::Format_RGB32);
        // A new QImage has undefined content, so it is filled first. The symbol covers 320 of 400
        // pixels, and the 40 left white on each side form the quiet zone the reader needs.
        image.fill(Qt::white);
        QPainter painter(&image);
        symbol.paint(painter, QRectF(40, 40, 320, 320));
        // Painting is ended before the image is read, so that the painter no longer holds it.
        painter.end();

        const std::optional<DecodedBarcode> read = readBarcode(image);
        QVERIFY(read);
        QCOMPARE(read->format, QStringLiteral("QRCode"));
        QCOMPARE(read->text, text);
        QCOMPARE(read->ecLevel, levelName);
    }

    // Modules are stretched over the target exactly: the first and last bars touch its edges.
    void code128FillsItsTargetWithoutQuietZone()
    {
        const BarcodeSymbol symbol = BarcodeSymbol::code128(QStringLiteral("C123"));
        QCOMPARE(symbol.rows(), 1);
        QVERIFY(symbol.isDark(0, 0));
        QVERIFY(symbol.isDark(symbol.columns() - 1, 0));
        // With the outer columns dark, the bounding box of the bars equals the target exactly. A
        // caller therefore has to leave the quiet zone around the target itself.
        const QRectF bounds = symbol.path(QRectF(10, 20, 64, 12)).boundingRect();
        QCOMPARE(bounds, QRectF(10, 20, 64, 12));
    }
};

TOVRA_TEST(BarcodeTest)
#include "barcode_test.moc"

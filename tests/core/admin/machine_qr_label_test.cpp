/*
 * Builds machine QR labels as PDF bytes and judges them by what a reader of the paper would get:
 * page size, extracted text and a barcode decoded from the rendered page. The layout tests call
 * the builder directly with local system fonts and a snapshot of the label texts. The printing
 * tests run the whole print task against a fake printer and a fake font source, which have to be
 * in place before the task starts. They then look at the recorded job, the captured output or the
 * exception that came through.
 */
#include "core/admin/machine_qr_label_pdf.h"
#include "core/admin/machine_qr_label_printer.h"
#include "core/l10n/app_text.h"
#include "core/platform/pdf_bytes_document.h"
#include "support/artifacts.h"
#include "support/await.h"
#include "support/barcode_reading.h"
#include "support/fake_font_source.h"
#include "support/fake_pdf_printer.h"
#include "support/stdout_capture.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

const QString kMachinePayload = QStringLiteral("TOVRAMACHINE1:MILL_09");
// A PDF point is 1/72 inch and an inch is 25.4 mm, so 80 mm comes to about 226.8 pt and 50 mm to
// about 141.7 pt.
constexpr double kPointsPerMm = 72 / 25.4;

// QtPdf reads the turned label from right to left; reversed, each line reads as drawn.
QString labelText(const PdfBytesDocument& document)
{
    // Blanks and line breaks go first, so a text that wraps can still be found in one piece, but
    // an expected string must hold no blanks either.
    QString text = document.pageText(0).remove(QRegularExpression(QStringLiteral("\\s")));
    // The reversal swaps UTF-16 units, which is enough for the Latin and Chinese characters used
    // here. A character outside the basic plane would end up with its surrogate pair the wrong way
    // round.
    std::reverse(text.begin(), text.end());
    return text;
}

QByteArray mill09Label()
{
    return buildMachineQrLabelPdf(
        localSystemFontPair(), MachineQrLabel{QStringLiteral("MILL_09"), QStringLiteral("大型銑床"), kMachinePayload},
        AppTextSnapshot::take(machineQrLabelTextKeys()));
}

} // namespace

class MachineQrLabelTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void labelIsOneTurnedPageWithTheTextsAndAReadableQr()
    {
        const PdfBytesDocument document(mill09Label());
        QCOMPARE(document.pageCount(), 1);
        const QSizeF size = document.pageSizePt(0);
        // Half a point is about 0.18 mm, room for rounding but not for a page with its sides
        // exchanged.
        QVERIFY2(qAbs(size.width() - 80 * kPointsPerMm) <= 0.5 && qAbs(size.height() - 50 * kPointsPerMm) <= 0.5,
                 qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
        const QString text = labelText(document);
        // The caption from appText loses its blanks because labelText has removed them from the
        // page text too.
        for (const QString& expected : {QStringLiteral("TovraERP"), QStringLiteral("大型銑床"),
                                        QStringLiteral("MILL_09"), appText("machine_qr").remove(u' ')}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        }
        // The payload may stand on the label only inside the QR code, not as printed text.
        QVERIFY(!text.contains(QStringLiteral("TOVRAMACHINE1")));

        // At 300 dpi the 80 mm side becomes about 945 pixels and the 50 mm side about 591.
        const QImage page = document.renderPage(0, 300);
        QVERIFY(page.save(artifactPath(QStringLiteral("machine_qr_label_300dpi.png"))));
        const std::optional<DecodedBarcode> read = readBarcode(page);
        // QVERIFY leaves the test when nothing was decoded, so the lines below dereference a
        // filled optional.
        QVERIFY(read);
        QCOMPARE(read->format, QStringLiteral("QRCode"));
        QCOMPARE(read->ecLevel, QStringLiteral("L"));
        QCOMPARE(read->text, kMachinePayload);
        // Turned by 180°: the QR, drawn at the right of the content, stands at the page's left.
        QVERIFY(readBarcode(page.copy(0, 0, page.width() * 45 / 100, page.height())));
        // The rest of the page must decode to nothing, which pins the QR to the left part. For a
        // width of 945 the cut falls at pixel 425 and this piece is 519 wide; integer division
        // drops at most a column at the edge.
        QVERIFY(!readBarcode(page.copy(page.width() * 45 / 100, 0, page.width() * 55 / 100, page.height())));
    }

    void aLongNameWrapsAndStaysReadable()
    {
        const QString name = QStringLiteral("五軸立式綜合加工中心機（第二廠區）含自動換刀系統");
        const PdfBytesDocument document(buildMachineQrLabelPdf(
            localSystemFontPair(),
            MachineQrLabel{QStringLiteral("FIVE_AXIS_01"), name, QStringLiteral("TOVRAMACHINE1:FIVE_AXIS_01")},
            AppTextSnapshot::take(machineQrLabelTextKeys())));
        const QString text = labelText(document);
        QVERIFY2(text.contains(QStringLiteral("FIVE_AXIS_01")), qPrintable(text));
        // Only the first four characters of the name are looked for, so the check does not depend
        // on where the later line breaks fall.
        QVERIFY2(text.contains(QStringLiteral("五軸立式")), qPrintable(text));
        QVERIFY(
            document.renderPage(0, 300).save(artifactPath(QStringLiteral("machine_qr_label_long_name_300dpi.png"))));
    }

    void printingHandsTheLabelToTheDialogUnderItsJobName()
    {
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        // The capture has to start before the print task, or a font failure line written by the
        // task would be missed.
        StdoutCapture capture;
        awaitTask(printMachineQrLabel(QStringLiteral("MILL_09"), QStringLiteral("大型銑床"), kMachinePayload));
        QCOMPARE(printer->jobs.size(), 1);
        QCOMPARE(printer->jobs.first().jobName, QStringLiteral("TovraMachineQr"));
        // The job names 50 before 80 and has no margins, while the page measured in the first test
        // is 80 mm wide and 50 mm high. A change to the label size has to touch both expectations.
        QCOMPARE(printer->jobs.first().format, (PdfPageFormat{50, 80, QMarginsF(0, 0, 0, 0)}));
        QCOMPARE(PdfBytesDocument(printer->jobs.first().pdf).pageCount(), 1);
        QVERIFY(!capture.lines().join(QLatin1Char('\n')).contains(QStringLiteral("fonts failed")));
    }

    void withoutAnyFontTheLineIsWrittenAndTheFailureReachesTheCaller()
    {
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source; // no web font, no system font
        StdoutCapture capture;
        bool failed = false;
        // awaitTask passes on the exception of the task, so the failure is noted here and the
        // checks on printer and output can still follow.
        try {
            awaitTask(printMachineQrLabel(QStringLiteral("MILL_09"), QStringLiteral("大型銑床"), kMachinePayload));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(printer->jobs.isEmpty());
        const QStringList lines = capture.lines().filter(QStringLiteral("Machine QR PDF fonts failed: "));
        QCOMPARE(lines.size(), 1);
        // The line must go on after the prefix: a bare prefix without any error text fails here.
        QVERIFY(lines.first().size() > QStringLiteral("Machine QR PDF fonts failed: ").size());
    }

    void aFailingPrintDialogReachesTheCaller()
    {
        ScopedFakePdfPrinter printer;
        printer->failure = QStringLiteral("no printer");
        ScopedFakeFontSource source;
        // With fonts on offer, the exception expected below stems from the printer's failure and
        // not from the font step.
        offerLabelSystemFonts(*source, true);
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            awaitTask(printMachineQrLabel(QStringLiteral("MILL_09"), QStringLiteral("大型銑床"), kMachinePayload)));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, hence the
// include that follows.
TOVRA_TEST(MachineQrLabelTest)
#include "machine_qr_label_test.moc"

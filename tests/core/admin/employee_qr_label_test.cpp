/*
 * Checks the printed employee label from the font size of a single line up to the finished print
 * job. The first tests call the sizing and wording functions directly. The badge tests then build
 * a PDF, open it again through PdfBytesDocument and inspect what a reader would get: the page
 * text, the QR code read from the rendered page and the area covered by ink. The last one replaces
 * printer and fonts with scoped fakes and looks at the job that arrives.
 */
#include "core/admin/employee_qr_label_pdf.h"
#include "core/admin/employee_qr_label_printer.h"
#include "core/l10n/app_text.h"
#include "core/platform/pdf_bytes_document.h"
#include "support/artifacts.h"
#include "support/await.h"
#include "support/barcode_reading.h"
#include "support/fake_font_source.h"
#include "support/fake_pdf_printer.h"
#include "support/fake_server.h"
#include "support/image_ink.h"
#include "support/server_scene.h"
#include "support/stdout_capture.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// QtPdf reads the turned label from right to left; reversed, each line reads as drawn.
QString badgeText(const PdfBytesDocument& document)
{
    // All blanks are removed as well, so callers can look only for text without blanks. The
    // reversal works on UTF-16 units and would break a character made of two, which the texts on
    // these badges avoid.
    QString text = document.pageText(0).remove(QRegularExpression(QStringLiteral("\\s")));
    std::reverse(text.begin(), text.end());
    return text;
}

// 52 characters in all: the prefix of 9 and 43 filler characters.
const QString kBadgePayload = QStringLiteral("TOVRAQR1:") + QString(43, QLatin1Char('x'));

} // namespace

class EmployeeQrLabelTest : public QObject {
    Q_OBJECT
private slots:
    void rowSizesFollowTheLength_data()
    {
        QTest::addColumn<int>("codePoints");
        QTest::addColumn<double>("size");
        // The rows stand on both sides of each step: up to 8 code points give 14, up to 14 give
        // 12, up to 22 give 10, and 23 gives 9.
        QTest::newRow("8") << 8 << 14.0;
        QTest::newRow("9") << 9 << 12.0;
        QTest::newRow("14") << 14 << 12.0;
        QTest::newRow("15") << 15 << 10.0;
        QTest::newRow("22") << 22 << 10.0;
        QTest::newRow("23") << 23 << 9.0;
    }
    void rowSizesFollowTheLength()
    {
        QFETCH(int, codePoints);
        QFETCH(double, size);
        QString text;
        for (int i = 0; i < codePoints; ++i) {
            // Eight of them have a size() of 16, so counting units would give 10 where 14 is
            // expected.
            text += QStringLiteral("😀"); // one code point, two UTF-16 units
        }
        QCOMPARE(employeeQrLabelRowFontSize(text), size);
    }

    void accountLineShrinksPast42Millimetres()
    {
        QCOMPARE(employeeQrLabelAccountFontSize(QStringLiteral("帳號：A123")), 14.0);
        const double vietnamese = employeeQrLabelAccountFontSize(QStringLiteral("Tài khoản：") + QString(12, 'A'));
        // 119.06 is 42 mm in points. The quotient is about 9.49, between the full size of 14 and
        // the smallest of 9, so this line shows the scaling itself and not one of its ends.
        QVERIFY2(qAbs(vietnamese - 119.06 / 12.55) < 1e-9, qPrintable(QString::number(vietnamese)));
        // Forty wide letters would need less than 9 to fit; the size stops there.
        QCOMPARE(employeeQrLabelAccountFontSize(QString(40, 'A')), 9.0);
    }

    void accountWordFollowsTheLoadedLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        QTest::newRow("zh-TW") << "zh-TW" << QStringLiteral("帳號：A123");
        QTest::newRow("id") << "id" << QStringLiteral("Akun：A123");
        QTest::newRow("vi") << "vi" << QStringLiteral("Tài khoản：A123");
        // A language without its own word falls back to the Chinese one.
        QTest::newRow("another language") << "fr" << QStringLiteral("帳號：A123");
    }
    void accountWordFollowsTheLoadedLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, line);
        ServerScene scene;
        AppText::clear();
        // The reply contains no word for "account", so the expected line can only follow from the
        // language that was loaded.
        scene.server.on("POST", QStringLiteral("/api/language_api.php"),
                        FakeServer::Response::json(R"({"status":"ok","translations":{"employee_login_qr":"QR"}})"));
        QVERIFY(awaitTask(AppText::load(language, {QStringLiteral("employee_login_qr")})));
        QCOMPARE(employeeQrLabelAccountLine(QStringLiteral("A123")), line);
        // Lets outstanding requests finish while the scene still exists.
        scene.settleRequests();
        // This class has no init() that clears the texts, so the loaded language would otherwise
        // reach the tests that follow.
        AppText::clear();
    }

    void badgeCarriesTheTextsAndAReadableQr()
    {
        const QByteArray pdf =
            buildEmployeeQrLabelPdf(QStringLiteral("W001"), QStringLiteral("阿明"), localSystemFontPair(),
                                    QStringLiteral("作業員"), QStringLiteral("Tovra企業社"), kBadgePayload);
        const PdfBytesDocument document(pdf);
        QCOMPARE(document.pageCount(), 1);
        const QString text = badgeText(document);
        for (const QString& expected : {QStringLiteral("Tovra企業社"), QStringLiteral("作業員"), QStringLiteral("阿明"),
                                        QStringLiteral("W001")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        }
        // The payload belongs in the QR code alone and must not be printed as readable text.
        QVERIFY(!text.contains(QStringLiteral("TOVRAQR1")));
        const QImage page = document.renderPage(0, 300);
        QVERIFY(page.save(artifactPath(QStringLiteral("employee_login_badge_300dpi.png"))));
        const std::optional<DecodedBarcode> read = readBarcode(page);
        // Must come before the two comparisons, which dereference the result.
        QVERIFY(read);
        QCOMPARE(read->format, QStringLiteral("QRCode"));
        QCOMPARE(read->text, kBadgePayload);
    }

    // The name row is 40 pt high (content y 14.61 .. 28.72 mm, x 0 .. 42 mm); turned by 180°
    // it lies at page x 34 .. 76 mm, y 18.28 .. 32.39 mm. A name that needs two lines gets
    // both, one too long for two shrinks into them: nothing of it is lost or leaves the row.
    void namesAreNeverCutShort_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short Chinese") << QStringLiteral("王明");
        QTest::newRow("Vietnamese, two lines") << QStringLiteral("Nguyễn Văn An");
        QTest::newRow("long Indonesian") << QStringLiteral("Muhammad Rizky Pratama Putra Wijayakusuma Santoso");
    }
    void namesAreNeverCutShort()
    {
        QFETCH(QString, name);
        const QByteArray pdf =
            buildEmployeeQrLabelPdf(QStringLiteral("W001"), name, localSystemFontPair(), QStringLiteral("作業員"),
                                    QStringLiteral("Tovra"), kBadgePayload);
        const PdfBytesDocument document(pdf);
        // Turned text reads back line by line in reverse order: every word is looked for.
        const QString text = badgeText(document);
        for (const QString& word : name.split(QLatin1Char(' '))) {
            QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" not in ") + text));
        }

        constexpr double kDpi = 300;
        const QImage page = document.renderPage(0, kDpi);
        page.save(artifactPath(QStringLiteral("employee_badge_name_%1.png").arg(name.size())));
        // The searched area reaches beyond the row, from y 17.6 to 33.1 mm, so that ink leaving
        // the row is found and not cut off by the search.
        const QRectF ink = inkBoundsMm(page, QRectF(34, 17.6, 42, 15.5), kDpi);
        // Without any ink there would be no bounds to judge.
        QVERIFY(!ink.isNull());
        // The row lies at 18.28 .. 32.39 mm; the limits leave about 0.2 mm on either side.
        QVERIFY2(ink.top() >= 18.1 && ink.bottom() <= 32.6,
                 qPrintable(QStringLiteral("%1 .. %2").arg(ink.top()).arg(ink.bottom())));
    }

    void printingHandsTheBadgeToTheDialogUnderItsJobName()
    {
        // The fakes and the capture must be in place before the print call, which finds them by
        // itself: only the label is passed to it.
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        StdoutCapture capture;
        awaitTask(printEmployeeQrLabel(
            EmployeeQrLabel{QStringLiteral("W001"), QStringLiteral("阿明"), QString(), QString(), kBadgePayload}));
        QCOMPARE(printer->jobs.size(), 1);
        QCOMPARE(printer->jobs.first().jobName, QStringLiteral("TovraEmployeeQr"));
        // A page of 50 by 80 without margins, so the label has the whole sheet.
        QCOMPARE(printer->jobs.first().format, (PdfPageFormat{50, 80, QMarginsF(0, 0, 0, 0)}));
        // The payload must not turn up in the program's output while printing.
        QVERIFY(!capture.lines().join(QLatin1Char('\n')).contains(kBadgePayload));
    }
};

TOVRA_TEST(EmployeeQrLabelTest)
#include "employee_qr_label_test.moc"

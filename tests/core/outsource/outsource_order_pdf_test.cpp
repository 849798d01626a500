/*
 * Builds outsourcing vouchers with buildOutsourceOrderPdf and reads the finished PDF back: page
 * count and size, extracted text, and ink measured on rendered pages. The helpers supply items and
 * header texts whose values the expected strings repeat, so the two must change together. A fake
 * font source is put in place before a build, because the builder asks it for its font; it records
 * the requested weights, which shows when and how often the font was asked for.
 */
#include "core/outsource/outsource_document_error.h"
#include "core/outsource/outsource_order_pdf.h"
#include "core/platform/label_fonts.h"
#include "core/platform/pdf_bytes_document.h"
#include "support/artifacts.h"
#include "support/await.h"
#include "support/fake_font_source.h"
#include "support/image_ink.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

constexpr double kOrderDpi = 150;

// Ids run from 1 and the quantity is ten times the id, so item 1 prints as DWG-1 with 10 PCS. A
// count of 0 skips the loop and gives the empty list that the argument test needs.
std::vector<OutsourceOrderItem> itemsOf(int count, const QString& spec = QStringLiteral("SUS304 法蘭"))
{
    std::vector<OutsourceOrderItem> items;
    for (int i = 1; i <= count; ++i) {
        OutsourceOrderItem item;
        item.id = i;
        item.drawingNo = QStringLiteral("DWG-%1").arg(i);
        item.processName = QStringLiteral("電鍍");
        item.productSpec = spec;
        item.quantity = 10 * i;
        items.push_back(item);
    }
    return items;
}

OutsourceVoucherTexts textsOf(const QString& vendor = QStringLiteral("宏昌電鍍"))
{
    return OutsourceVoucherTexts{vendor,
                                 QStringLiteral("2026/12/01"),
                                 QStringLiteral("OS-0101"),
                                 QStringLiteral("2026/12/08"),
                                 QStringLiteral("林美玲"),
                                 QStringLiteral("急件")};
}

// Text extracted from a PDF can carry blanks and line breaks between cells, so the expected
// strings are written without them and compared after this step.
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The CJK face of this machine as the web font: the voucher's font source.
void offerWebFont(FakeFontSource& source)
{
    source.webFonts.insert(NotoSansTcWeight::Regular, localFontData(labelSystemFonts().pairs.constFirst().first.path));
}

} // namespace

class OutsourceOrderPdfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so a missing font shows
        // as one clear message instead of several failed builds.
        QVERIFY2(!localFontData(labelSystemFonts().pairs.constFirst().first.path).isEmpty(),
                 "the system CJK font (fonts-noto-cjk) is missing");
    }

    void pagesHoldFiveItems_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("lastPageHas");
        QTest::newRow("one item") << 1 << 1
                                  << QStringList(
                                         {QStringLiteral(u"頁次：1/1"), QStringLiteral(u"Tovra企業社"),
                                          QStringLiteral(u"流程加工單憑證"), QStringLiteral(u"廠商簽章："),
                                          QStringLiteral(u"序品號（圖號）"), QStringLiteral(u"品名／規格數量單位"),
                                          QStringLiteral(u"01"), QStringLiteral(u"DWG-1SUS304法蘭10PCS"),
                                          QStringLiteral(u"廠商名稱：宏昌電鍍"),
                                          QStringLiteral(u"加工日期：2026/12/01"), QStringLiteral(u"流程：電鍍"),
                                          QStringLiteral(u"加工單號：OS-0101"), QStringLiteral(u"備註：急件"),
                                          QStringLiteral(u"預交日：2026/12/08"), QStringLiteral(u"經辦人：林美玲")});
        // Five items fill a page, so the sixth stands alone on page 2. The S ending DWG-6S is the
        // start of the specification, which follows the drawing number once blanks are gone; it
        // rules out a match on a longer number such as DWG-60.
        QTest::newRow("six items") << 6 << 2
                                   << QStringList({QStringLiteral(u"頁次：2/2"), QStringLiteral(u"06"),
                                                   QStringLiteral(u"DWG-6S")});
        // 500 / 5 gives exactly 100 full pages. The last holds items 496 to 500, whose numbers are
        // extracted as one run down the column.
        QTest::newRow("500 items") << 500 << 100
                                   << QStringList({QStringLiteral(u"頁次：100/100"), QStringLiteral(u"496497498499500"),
                                                   QStringLiteral(u"DWG-500S")});
    }
    void pagesHoldFiveItems()
    {
        QFETCH(int, count);
        QFETCH(int, pages);
        QFETCH(QStringList, lastPageHas);
        ScopedFakeFontSource source;
        offerWebFont(*source);
        const PdfBytesDocument document(awaitTask(buildOutsourceOrderPdf(itemsOf(count), textsOf()), 120000));
        QCOMPARE(document.pageCount(), pages);
        // Visits just the first and the last page: the step is 99 for 100 pages and 1 for two.
        // With a single page, pages - 1 is 0, and without std::max the loop would never end.
        for (int page = 0; page < pages; page += std::max(1, pages - 1)) {
            // 595.28 × 419.53 pt is 210 × 148 mm, A5 landscape, with half a point allowed for
            // rounding.
            const QSizeF size = document.pageSizePt(page);
            QVERIFY2(qAbs(size.width() - 595.28) <= 0.5 && qAbs(size.height() - 419.53) <= 0.5,
                     qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
        }
        const QString text = withoutBlanks(document.pageText(pages - 1));
        for (const QString& expected : lastPageHas) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        }
        if (count == 6) {
            QVERIFY(!text.contains(QStringLiteral("DWG-5S")) && !text.contains(QStringLiteral("05")));
            QVERIFY(withoutBlanks(document.pageText(0)).contains(QStringLiteral("0102030405")));
        }
        if (count == 1) {
            QVERIFY(
                document.renderPage(0, kOrderDpi).save(artifactPath(QStringLiteral("outsource_voucher_150dpi.png"))));
        }
    }

    void vendorIsTrimmed()
    {
        ScopedFakeFontSource source;
        offerWebFont(*source);
        const PdfBytesDocument document(
            awaitTask(buildOutsourceOrderPdf(itemsOf(1), textsOf(QStringLiteral("  V  ")))));
        // The raw page text is searched here, because withoutBlanks would hide the leading blanks
        // that must have been trimmed.
        QVERIFY2(document.pageText(0).contains(QStringLiteral(u"廠商名稱：V")), qPrintable(document.pageText(0)));
    }

    void countOutsideOneTo500FailsBeforeTheFontIsAsked_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("501") << 501;
    }
    void countOutsideOneTo500FailsBeforeTheFontIsAsked()
    {
        QFETCH(int, count);
        ScopedFakeFontSource source;
        // The font is offered so that a missing one cannot cause the failure. The empty request
        // list at the end then shows that the count was checked first.
        offerWebFont(*source);
        try {
            awaitTask(buildOutsourceOrderPdf(itemsOf(count), textsOf()));
            QFAIL("no argument error");
        } catch (const OutsourceDocumentArgumentError& error) {
            QCOMPARE(error.name(), QStringLiteral("items"));
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("must contain 1 to 500 items")));
        }
        QVERIFY(source->requestedWeights.isEmpty());
    }

    void offlineTheSystemFaceStandsIn()
    {
        ScopedFakeFontSource source;
        QVERIFY_THROWS_EXCEPTION(FontDownloadError, awaitTask(buildOutsourceOrderPdf(itemsOf(1), textsOf())));
        offerLabelSystemFonts(*source, false);
        const PdfBytesDocument document(awaitTask(buildOutsourceOrderPdf(itemsOf(1), textsOf())));
        QVERIFY(withoutBlanks(document.pageText(0)).contains(QStringLiteral(u"流程加工單憑證")));
        // One request comes from the failed build and one from the second: the failure is not
        // remembered, and the web font is asked for again.
        QCOMPARE(source->requestedWeights,
                 QList<NotoSansTcWeight>({NotoSansTcWeight::Regular, NotoSansTcWeight::Regular}));
    }

    // An item size (規格) of three lines keeps to its 9 mm row, and the blank strip right of the
    // 143 mm form column stays blank.
    void textStaysInItsBoxes()
    {
        ScopedFakeFontSource source;
        offerWebFont(*source);
        const QString longSpec =
            QStringLiteral(u"S45C 齒輪 M2 Z30，鍍鎳後需全檢外觀，不可有氣泡或剝落；包裝時每件分隔，"
                           u"並附檢驗報告與材質證明，交貨前以電話通知收貨人，謝謝配合");
        const PdfBytesDocument document(awaitTask(buildOutsourceOrderPdf(itemsOf(1, longSpec), textsOf())));
        const QImage page = document.renderPage(0, kOrderDpi);
        QVERIFY(page.save(artifactPath(QStringLiteral("outsource_voucher_long_spec_150dpi.png"))));
        // Content top 5.5 + header 18 + rule + gap 2 + three lines of 7: the header row starts at
        // 46.7 mm, the item row at 55.7 and ends at 64.7 with its rule.
        const QRectF itemRow = inkBoundsMm(page, QRectF(3, 56, 143, 8.4), kOrderDpi);
        QVERIFY(!itemRow.isNull());
        // Starts 0.5 mm under the row's end at 64.7 mm, which leaves the closing rule out, so ink
        // found here is text that ran over.
        const QRectF belowRow = inkBoundsMm(page, QRectF(3, 65.2, 143, 65), kOrderDpi);
        QVERIFY2(belowRow.isNull(), qPrintable(QStringLiteral("ink at %1 mm").arg(belowRow.top())));
        const QRectF strip = inkBoundsMm(page, QRectF(146.3, 0, 63.7, 148), kOrderDpi);
        QVERIFY2(strip.isNull(), qPrintable(QStringLiteral("ink at %1 mm").arg(strip.left())));
        // The signature line sits at the foot of the content area.
        const QRectF signature = inkBoundsMm(page, QRectF(3, 130, 143, 12.5), kOrderDpi);
        QVERIFY(!signature.isNull() && signature.bottom() <= 142.6);
    }
};

TOVRA_TEST(OutsourceOrderPdfTest)
#include "outsource_order_pdf_test.moc"

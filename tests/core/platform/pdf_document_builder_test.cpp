/*
 * Draws small PDFs with PdfDocumentBuilder and checks them by reading the finished bytes back. A
 * test typically picks a page format, draws in millimetres, calls finish() and hands the bytes to
 * PdfBytesDocument, which gives page counts, sizes, text and rendered images. Positions are judged
 * by the bounds of the ink on a rendered page, converted back to millimetres, so they are compared
 * with a small tolerance. Text is set in the system's CJK font, and without that font none of the
 * tests run.
 */
#include "core/platform/label_fonts.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_document_builder.h"
#include "support/fake_font_source.h"
#include "support/image_ink.h"
#include "support/test_registry.h"

#include <QTest>

// Lets the format travel through a data column as a QVariant. The macro has to stand outside any
// namespace, which is why it comes before the anonymous one.
Q_DECLARE_METATYPE(PdfPageFormat)

namespace {

// Gives about 11.8 pixels per millimetre, so one pixel of rounding is roughly 0.08 mm.
constexpr double kDpi = 300;

// Takes the pair's second member, so the text in these tests is set in the bold file.
PdfFont systemCjkFont()
{
    return localPdfFont(labelSystemFonts().pairs.constFirst().second);
}

// Fields not set here keep their defaults; tests that need a line limit or scaling set it on the
// returned copy.
PdfTextStyle style(double sizePt, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    PdfTextStyle result;
    result.font = systemCjkFont();
    result.sizePt = sizePt;
    result.alignment = alignment;
    return result;
}

// Rounds to the nearest pixel: (20, 15) mm becomes (236, 177) at 300 dpi.
QPoint pixelAt(const QPointF& mm)
{
    return (mm * pixelsPerMm(kDpi)).toPoint();
}

// The result is null when the region holds no ink, which the table test uses to tell whether a
// rule is there.
QRectF inkMm(const QImage& page, const QRectF& regionMm)
{
    return inkBoundsMm(page, regionMm, kDpi);
}

// Text read from a PDF can gain or lose spaces and line breaks, so comparisons drop them. Spacing
// itself is therefore not tested.
QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

class PdfDocumentBuilderTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots and skips them all if it fails, so a missing font
    // gives one clear message instead of a failure in each test.
    void initTestCase()
    {
        QVERIFY2(!localFontData(labelSystemFonts().pairs.constFirst().second.path).isEmpty(),
                 "the system CJK font (fonts-noto-cjk) is missing");
    }

    void pageHasTheFormatsSize_data()
    {
        QTest::addColumn<PdfPageFormat>("format");
        // Margins are given as left, top, right, bottom: the content box is 72 × 44 mm at (4, 3).
        QTest::newRow("label page") << PdfPageFormat{80, 50, QMarginsF(4, 3, 4, 3)};
        QTest::newRow("label paper") << PdfPageFormat{50, 80, QMarginsF()};
        // Left and right margins differ, so swapped sides would show: the box is 203 × 137 mm and
        // starts at (3, 5.5).
        QTest::newRow("voucher") << PdfPageFormat{210, 148, QMarginsF(3, 5.5, 4, 5.5)};
        QTest::newRow("outsourcing label") << PdfPageFormat{80, 40, QMarginsF()};
    }
    void pageHasTheFormatsSize()
    {
        QFETCH(PdfPageFormat, format);
        PdfDocumentBuilder pdf(format);
        // Filling the whole content box makes the ink bounds on the rendered page equal to the
        // box, which is what the checks below measure.
        pdf.fillRect(pdf.contentBox());
        const PdfBytesDocument document(pdf.finish());
        QCOMPARE(document.pageCount(), 1);
        const QSizeF size = document.pageSizePt(0);
        // Half a point is about 0.18 mm; an 80 mm page is 226.77 pt wide.
        QVERIFY2(qAbs(size.width() - format.widthPt()) <= 0.5, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - format.heightPt()) <= 0.5, qPrintable(QString::number(size.height())));

        // The content box sits inside the margins, in exact millimetres.
        const QImage page = document.renderPage(0, kDpi);
        const QRectF ink = inkMm(page, QRectF(0, 0, format.widthMm, format.heightMm));
        const QRectF box = format.contentBoxMm();
        // Two pixels, about 0.17 mm, for edges that fall between pixels when the page is rendered.
        const double tolerance = 2 / pixelsPerMm(kDpi);
        QVERIFY(qAbs(ink.left() - box.left()) <= tolerance);
        QVERIFY(qAbs(ink.top() - box.top()) <= tolerance);
        QVERIFY(qAbs(ink.right() - box.right()) <= tolerance);
        QVERIFY(qAbs(ink.bottom() - box.bottom()) <= tolerance);
    }

    void pagesFollowInOrder()
    {
        PdfDocumentBuilder pdf(PdfPageFormat{80, 50, QMarginsF()});
        for (int page = 1; page <= 3; ++page) {
            // The builder starts with its first page open, so newPage() is only called ahead of
            // pages 2 and 3.
            if (page > 1) {
                pdf.newPage();
            }
            pdf.drawText(QRectF(5, 5, 70, 10), QStringLiteral("頁 %1").arg(page), style(12));
        }
        const PdfBytesDocument document(pdf.finish());
        QCOMPARE(document.pageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            // Page indexes start at 0 while the drawn numbers start at 1. The blank drawn after 頁
            // is gone from both sides.
            QCOMPARE(withoutBlanks(document.pageText(page)), QStringLiteral("頁%1").arg(page + 1));
        }
    }

    // Chinese characters that share their glyph with a CJK radical, digits (which Noto CJK
    // would swap for variants when shaped) and full-width punctuation all read back as drawn.
    void textReadsBackAsDrawn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("work order and control number") << QStringLiteral("工單 C123-4567");
        QTest::newRow("radical look-alikes") << QStringLiteral("人日月木水火土 一二");
        QTest::newRow("label and number") << QStringLiteral("圖號：AB-99 數量：120");
        // 長, 幺 and 尢 share their glyphs with the CJK Radicals Supplement (⻑ ⺓ ⺐).
        QTest::newRow("supplement look-alikes") << QStringLiteral("長度 幺 尢 母親 龜 見 食 小 工人 長期交貨");
        // ／ shares its glyph with the division slash ∕.
        QTest::newRow("full-width slash") << QStringLiteral("品名／規格 A／B");
    }
    void textReadsBackAsDrawn()
    {
        QFETCH(QString, text);
        PdfDocumentBuilder pdf(PdfPageFormat{120, 30, QMarginsF()});
        pdf.drawText(QRectF(5, 5, 110, 20), text, style(14));
        const PdfBytesDocument document(pdf.finish());
        // The drawn text is stripped as well, since some rows contain spaces of their own.
        QCOMPARE(withoutBlanks(document.pageText(0)), withoutBlanks(text));
    }

    void oneLineIsAlignedInItsBox_data()
    {
        // Kept as an int in the data column and turned back into Qt::Alignment when the style is
        // made.
        QTest::addColumn<int>("alignment");
        // A negative value marks an edge that is not checked in that row.
        QTest::addColumn<double>("expectedLeft");
        QTest::addColumn<double>("expectedRight");
        // Box from 10 to 70 mm; the text is about 18 mm wide, so only one side is pinned.
        QTest::newRow("left") << int(Qt::AlignLeft) << 10.0 << -1.0;
        QTest::newRow("right") << int(Qt::AlignRight) << -1.0 << 70.0;
    }
    void oneLineIsAlignedInItsBox()
    {
        QFETCH(int, alignment);
        QFETCH(double, expectedLeft);
        QFETCH(double, expectedRight);
        PdfDocumentBuilder pdf(PdfPageFormat{80, 30, QMarginsF()});
        const QRectF box(10, 5, 60, 20);
        pdf.drawText(box, QStringLiteral("工單號碼"), style(14, Qt::Alignment(alignment) | Qt::AlignVCenter));
        const PdfBytesDocument document(pdf.finish());
        const QRectF ink = inkMm(document.renderPage(0, kDpi), QRectF(0, 0, 80, 30));
        // Ideographs leave a small side bearing.
        if (expectedLeft >= 0) {
            // The ink may start up to 0.6 mm inside the edge but never outside it.
            QVERIFY2(ink.left() >= expectedLeft && ink.left() - expectedLeft < 0.6,
                     qPrintable(QString::number(ink.left())));
        }
        if (expectedRight >= 0) {
            QVERIFY2(ink.right() <= expectedRight && expectedRight - ink.right() < 0.6,
                     qPrintable(QString::number(ink.right())));
        }
        // The box is centred at 15 mm. The tolerance is wide because the ink of a line need not be
        // centred within the line's own height.
        QVERIFY(qAbs(ink.center().y() - box.center().y()) < 1.5);
    }

    void scaleDownShrinksLongTextOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longerThanBox");
        QTest::newRow("long") << QStringLiteral("JOB-2024-000123456789") << true;
        QTest::newRow("short") << QStringLiteral("J1") << false;
    }
    // Draws the same text twice, scaled on page 0 and at its natural size on page 1, so that the
    // second serves as the measure for the first. Only the flag differs between the two styles.
    void scaleDownShrinksLongTextOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, longerThanBox);
        const QRectF box(10, 5, 30, 10);
        // With right alignment, text that is too long sticks out on the left, past the box's edge
        // at 10 mm.
        PdfTextStyle fitted = style(18, Qt::AlignRight | Qt::AlignVCenter);
        fitted.scaleDownToFit = true;
        PdfTextStyle natural = fitted;
        natural.scaleDownToFit = false;

        PdfDocumentBuilder pdf(PdfPageFormat{120, 40, QMarginsF()});
        const double naturalWidth = pdf.textWidth(text, fitted.font, fitted.sizePt);
        // Makes sure the row still is what it claims to be: with another font or size the long
        // text could fit, and the checks below would prove nothing.
        QCOMPARE(naturalWidth > box.width(), longerThanBox);
        pdf.drawText(box, text, fitted);
        pdf.newPage();
        pdf.drawText(box, text, natural);
        const PdfBytesDocument document(pdf.finish());

        const QRectF fittedInk = inkMm(document.renderPage(0, kDpi), QRectF(0, 0, 120, 40));
        const QRectF naturalInk = inkMm(document.renderPage(1, kDpi), QRectF(0, 0, 120, 40));
        QVERIFY(fittedInk.right() <= box.right() + 0.1);
        if (longerThanBox) {
            QVERIFY(naturalInk.left() < box.left());
            QVERIFY(fittedInk.left() >= box.left() - 0.1);
            // The text must fill more than 28.5 of the 30 mm, so shrinking it further than needed
            // fails too.
            QVERIFY2(fittedInk.width() > box.width() * 0.95, qPrintable(QString::number(fittedInk.width())));
        } else {
            // Short text must keep its size: scaling may shrink but not enlarge it to fill the
            // box.
            QVERIFY(qAbs(fittedInk.width() - naturalInk.width()) < 0.1);
            QVERIFY(qAbs(fittedInk.height() - naturalInk.height()) < 0.1);
        }
    }

    void wrappedTextStopsAtItsLineLimit()
    {
        PdfTextStyle wrapped = style(10);
        wrapped.maxLines = 2;
        // The box is 50 mm high, room for far more than three lines of 10 pt, so only maxLines can
        // drop the third word.
        PdfDocumentBuilder pdf(PdfPageFormat{80, 60, QMarginsF()});
        // Each word fills most of the 25 mm box, so every word takes a line of its own.
        pdf.drawText(QRectF(5, 5, 25, 50), QStringLiteral("ALPHAALPHA BRAVOBRAVO CHARLIECH"), wrapped);
        const PdfBytesDocument document(pdf.finish());
        const QString text = document.pageText(0);
        QVERIFY2(text.contains(QLatin1String("ALPHAALPHA")) && text.contains(QLatin1String("BRAVOBRAVO")),
                 qPrintable(text));
        // Looks for the start of the word only, so that a cut-off remainder would be found as
        // well.
        QVERIFY2(!text.contains(QLatin1String("CHARLIE")), qPrintable(text));
    }

    void turnedContentKeepsItsBox_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QRectF>("expectedInk");
        // A 5 mm square in the top-left corner of what `draw` is given, in a 40 × 20 mm box at (20, 10).
        QTest::newRow("half turn") << 180 << QRectF(55, 25, 5, 5);
        // For a quarter turn the callback is given a 20 × 40 mm box around the same centre. Its
        // top-left corner, (30, 0), turns clockwise to (60, 10).
        QTest::newRow("quarter turn") << 90 << QRectF(55, 10, 5, 5);
    }
    void turnedContentKeepsItsBox()
    {
        QFETCH(int, degrees);
        QFETCH(QRectF, expectedInk);
        PdfDocumentBuilder pdf(PdfPageFormat{80, 40, QMarginsF()});
        QRectF given;
        // The callback draws in the coordinates of the box it is given, as if nothing were turned;
        // drawTurned() does the rotation.
        pdf.drawTurned(QRectF(20, 10, 40, 20), degrees, [&](const QRectF& box) {
            given = box;
            pdf.fillRect(QRectF(box.topLeft(), QSizeF(5, 5)));
        });
        const PdfBytesDocument document(pdf.finish());
        const QRectF ink = inkMm(document.renderPage(0, kDpi), QRectF(0, 0, 80, 40));
        // Whatever the angle, the given box shares its centre with the box on the page: 20 + 40 /
        // 2 and 10 + 20 / 2.
        QCOMPARE(given.center(), QPointF(40, 20));
        const double tolerance = 2 / pixelsPerMm(kDpi);
        QVERIFY2(qAbs(ink.left() - expectedInk.left()) <= tolerance && qAbs(ink.top() - expectedInk.top()) <= tolerance
                     && qAbs(ink.width() - expectedInk.width()) <= tolerance,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(ink.left()).arg(ink.top()).arg(ink.width())));
    }

    void tableDrawsItsRulesAndCells_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("verticalLines");
        QTest::newRow("between rows") << int(PdfTable::Rules::BetweenRows) << false;
        QTest::newRow("grid") << int(PdfTable::Rules::Grid) << true;
    }
    void tableDrawsItsRulesAndCells()
    {
        QFETCH(int, rules);
        QFETCH(bool, verticalLines);
        PdfTable table;
        // The table is drawn 80 mm wide, which leaves 80 - 10 - 15 = 55 mm for the middle column.
        table.columnWidthsMm = {10, kPdfRemaining, 15};
        table.rowHeightMm = 9;
        table.rows = {{QStringLiteral("序"), QStringLiteral("品名"), QStringLiteral("數量")},
                      {QStringLiteral("01"), QStringLiteral("軸承座"), QStringLiteral("12")}};
        // The first entry of `rows` is the header; it is not an extra row.
        table.hasHeaderRow = true;
        table.headerStyle = style(10, Qt::AlignCenter);
        table.cellStyle = style(10, Qt::AlignCenter);
        table.rules = PdfTable::Rules(rules);
        table.ruleWidthPt = 1;

        PdfDocumentBuilder pdf(PdfPageFormat{100, 40, QMarginsF()});
        const double height = pdf.drawTable(QPointF(10, 10), 80, table);
        // Two rows of 9 mm, header included.
        QCOMPARE(height, 18.0);
        const PdfBytesDocument document(pdf.finish());
        QCOMPARE(withoutBlanks(document.pageText(0)), QStringLiteral("序品名數量01軸承座12"));

        const QImage page = document.renderPage(0, kDpi);
        // Horizontal rules at 10, 19 and 28 mm across the whole width.
        for (const double y : {10.0, 19.0, 28.0}) {
            // Probes a 1 mm square around the rule, inside the first column, which runs from 10 to
            // 20 mm. Both kinds of rules must show all three lines.
            const QRectF rule = inkMm(page, QRectF(12, y - 0.5, 1, 1));
            QVERIFY2(!rule.isNull(), qPrintable(QString::number(y)));
        }
        // The left edge and the line between the first two columns.
        for (const double x : {10.0, 20.0}) {
            // Probes between 13 and 16 mm, inside the header row and clear of the horizontal rules
            // at 10 and 19, so that only a vertical line can leave ink here.
            const bool found = !inkMm(page, QRectF(x - 0.5, 13, 1, 3)).isNull();
            QCOMPARE(found, verticalLines);
        }
    }

    void imageIsPlacedInItsBox()
    {
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        PdfDocumentBuilder pdf(PdfPageFormat{60, 30, QMarginsF()});
        pdf.drawImage(QRectF(10, 10, 20, 10), red);
        const PdfBytesDocument document(pdf.finish());
        const QImage page = document.renderPage(0, kDpi);
        // The middle of the box, which spans 10 to 30 mm across; the other point lies 10 mm beyond
        // its right edge.
        const QColor inside = page.pixelColor(pixelAt(QPointF(20, 15)));
        const QColor outside = page.pixelColor(pixelAt(QPointF(40, 15)));
        // Limits instead of an exact colour, so a slightly shifted red still passes.
        QVERIFY(inside.red() > 200 && inside.green() < 60);
        QCOMPARE(outside, QColor(Qt::white));
    }

    // finish() closes the document for good: the first call hands over the bytes, a second one
    // throws instead of returning them again or giving an empty file.
    void finishedDocumentCannotBeFinishedAgain()
    {
        PdfDocumentBuilder pdf(PdfPageFormat{60, 30, QMarginsF()});
        QVERIFY(pdf.finish().startsWith("%PDF"));
        QVERIFY_THROWS_EXCEPTION(PdfBuildError, pdf.finish());
    }
};

TOVRA_TEST(PdfDocumentBuilderTest)
#include "pdf_document_builder_test.moc"

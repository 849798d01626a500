/*
 * Draws an employee's login badge as a one-page layout and picks font sizes that suit its texts.
 * The overload with loose arguments collects the current translations into a snapshot and hands
 * everything to the overload that draws. That one takes language and texts from the snapshot
 * alone, so a change of language while it runs does not mix two languages on one badge. Sizes come
 * from simple estimates of text length made before drawing, and clipping in the shared text style
 * covers what the estimates miss.
 */
#include "core/admin/employee_qr_label_pdf.h"

#include "core/jobs/label_page.h"
#include "core/l10n/app_text.h"
#include "core/platform/barcode.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_layout.h"

#include <algorithm>

namespace {

constexpr double kEmployeeLabelQrSideMm = 28;
constexpr double kEmployeeLabelGapMm = 2;
constexpr double kSpacerMm = 0.25;
// 42 / 25.4 * 72 gives 119.06, so the room is in points like the font sizes it is compared with.
constexpr double kAccountLineRoomPt = 119.06; // 42 mm
constexpr double kAccountMaxPt = 14;
constexpr double kAccountMinPt = 9;

PdfTextStyle clippedBoldText(const PdfFont& font, double sizePt, Qt::Alignment alignment, int maxLines = 1)
{
    PdfTextStyle style;
    style.font = font;
    style.sizePt = sizePt;
    style.alignment = alignment;
    style.maxLines = maxLines;
    style.clipToBox = true;
    return style;
}

// Width in units of the font size: CJK and later code points count whole, others 0.55.
double estimatedLineWidthUnits(const QString& text)
{
    double units = 0;
    for (const char32_t codePoint : text.toUcs4()) {
        // The full-width colon lies above 0x2E80 too, so "帳號：" counts 3.0 and eight Latin letters
        // or digits after it 4.4, together 7.4 units.
        units += codePoint >= 0x2E80 ? 1.0 : 0.55;
    }
    return units;
}

QString accountLineIn(const QString& language, const QString& account)
{
    // The match is exact: "id" gives Akun, while "id-ID" or any other code falls through to the
    // Chinese word.
    const QString word = language == QLatin1String("id") ? QStringLiteral("Akun")
        : language == QLatin1String("vi")                ? QStringLiteral("Tài khoản")
                                                         : QStringLiteral("帳號");
    return word + QStringLiteral("：") + account;
}

} // namespace

const QStringList& employeeQrLabelTextKeys()
{
    // These are the keys the drawing code looks up in its snapshot. A text added to the badge
    // needs its key here as well.
    static const QStringList keys{QStringLiteral("employee_name_label"), QStringLiteral("qr_personal_use_only"),
                                  QStringLiteral("employee_login_qr")};
    return keys;
}

QString employeeQrLabelAccountLine(const QString& account)
{
    return accountLineIn(AppText::currentLanguage(), account);
}

double employeeQrLabelAccountFontSize(const QString& accountLine)
{
    const double units = estimatedLineWidthUnits(accountLine);
    // An empty line has 0 units and stops here, which keeps zero out of the division below.
    if (units <= 0 || kAccountMaxPt * units <= kAccountLineRoomPt) {
        return kAccountMaxPt;
    }
    // Eight Latin characters after "帳號：" need 14 * 7.4 = 103.6 pt and keep 14 pt. Twelve make 9.6
    // units, which gives 119.06 / 9.6 = 12.4 pt. Twenty make 14 units and would give 8.5, so the
    // floor of 9 applies and the line may be wider than its room.
    return std::max(kAccountMinPt, kAccountLineRoomPt / units);
}

double employeeQrLabelRowFontSize(const QString& text)
{
    // Counting code points rather than UTF-16 units lets a character outside the basic plane count
    // once.
    const qsizetype codePoints = text.toUcs4().size();
    return codePoints <= 8 ? 14 : codePoints <= 14 ? 12 : codePoints <= 22 ? 10 : 9;
}

QByteArray buildEmployeeQrLabelPdf(const QString& account, const QString& name, const JobLabelFontPair& fonts,
                                   const QString& jobTitle, const QString& organization, const QString& payload)
{
    // The braces fill the struct by position, with the job title before the organisation. All five
    // are strings, so a swapped pair would still compile.
    return buildEmployeeQrLabelPdf(fonts, EmployeeQrLabel{account, name, jobTitle, organization, payload},
                                   AppTextSnapshot::take(employeeQrLabelTextKeys()));
}

QByteArray buildEmployeeQrLabelPdf(JobLabelFontPair fonts, EmployeeQrLabel label, AppTextSnapshot texts)
{
    // Encoding comes before the page is started, so a payload that does not fit a QR code throws
    // before anything is drawn.
    const BarcodeSymbol symbol = BarcodeSymbol::qrCode(label.payload, BarcodeSymbol::QrErrorCorrection::Low);
    const PdfFont& font = fonts.bold;
    const Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
    // The drawing function holds the locals and parameters by reference, so it has to run before
    // this call returns.
    return buildLabelPdf(QStringLiteral("TovraEmployeeQr"), [&](PdfDocumentBuilder& pdf, const QRectF& box) {
        const QList<QRectF> columns = splitColumns(box, {kPdfRemaining, kEmployeeLabelGapMm, kEmployeeLabelQrSideMm});
        // Gaps and spacers take up indexes of their own, which is why only even ones are drawn
        // into. The factor 11 is the font size of the line in the bottom row, so the two change
        // together.
        const QList<QRectF> text = splitRows(columns[0], {kPdfRemaining, kSpacerMm, mmOf(11 * 1.3)});
        const QList<QRectF> rows =
            splitRows(text[0], {mmOf(20), kSpacerMm, mmOf(20), kSpacerMm, mmOf(40), kSpacerMm, mmOf(20)});
        pdf.drawText(rows[0], label.organization,
                     clippedBoldText(font, employeeQrLabelRowFontSize(label.organization), leftMiddle));
        pdf.drawText(rows[2], label.jobTitle,
                     clippedBoldText(font, employeeQrLabelRowFontSize(label.jobTitle), leftMiddle));
        // A name needing two lines gets both; one too long even then is shrunk, never cut.
        PdfTextStyle nameStyle = clippedBoldText(font, 14, leftMiddle, 2);
        nameStyle.scaleDownToFit = true;
        pdf.drawText(rows[4], texts.get(QStringLiteral("employee_name_label")) + QStringLiteral("：") + label.name,
                     nameStyle);
        const QString accountLine = accountLineIn(texts.language(), label.account);
        pdf.drawText(rows[6], accountLine,
                     clippedBoldText(font, employeeQrLabelAccountFontSize(accountLine), leftMiddle));
        pdf.drawText(text[2], texts.get(QStringLiteral("qr_personal_use_only")), clippedBoldText(font, 11, leftMiddle));

        const QRectF right = columns[2];
        // The caption gets the height left above the QR square: in a column 40 mm high that would
        // be 12 mm.
        pdf.drawText(QRectF(right.left(), right.top(), right.width(), right.height() - kEmployeeLabelQrSideMm),
                     texts.get(QStringLiteral("employee_login_qr")),
                     clippedBoldText(font, 14, Qt::AlignRight | Qt::AlignTop));
        pdf.drawBarcode(QRectF(right.left(), right.bottom() - kEmployeeLabelQrSideMm, kEmployeeLabelQrSideMm,
                               kEmployeeLabelQrSideMm),
                        symbol);
    });
}

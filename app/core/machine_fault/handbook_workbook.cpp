/*
 * Builds a one-sheet xlsx package in memory from the handbook's texts and photos.
 * buildMachineFaultHandbookXlsx first assigns photos to boxes, because the number placed decides
 * which boxes get a placeholder and whether the drawing parts exist at all. layoutOf then turns
 * the input into a SheetLayout of styled cells and merges, which worksheetXml prints as XML. The
 * parts refer to each other by plain numbers and ids, such as cell styles into the list in
 * stylesXml and rIdN into the relationship parts, so a change on one side needs the matching
 * change on the other. The finished parts go to writeZipArchive as one ordered list.
 */
#include "core/machine_fault/handbook_workbook.h"

#include "core/platform/zip_archive.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The grid size is also written out as A1:I53 in workbookXml and worksheetXml and is implied by
// the ranges in layoutOf; these have to change together.
constexpr int kColumns = 9; // A to I
constexpr int kRows = 53;
constexpr int kPhotosPerKind = 3;
// Drawings measure in EMU, 914400 to the inch; at 96 pixels to the inch that is 914400 / 96 =
// 9525.
constexpr double kEmuPerPixel = 9525;
// Drawing anchors count rows from zero and cell addresses from one, so 9 here and the first row 10
// passed to photoBoxes in layoutOf are the same row. Moving a photo box means changing both.
constexpr int kFaultPhotoRow = 9;   // zero-based: sheet row 10
constexpr int kRepairPhotoRow = 41; // zero-based: sheet row 42

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// Ends in a slash because relationshipsXml appends the short type, such as "worksheet", directly
// to it.
const char* const kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The style is the zero-based position of an entry in kFormats in stylesXml, so 0 to 7 are valid.
struct SheetCell {
    int style = 0;
    QString text;
};

// A photo with the top left cell of its box, column and row both zero-based as the drawing part
// wants them.
struct ImagePlacement {
    HandbookImage image;
    int col = 0;
    int row = 0;
};

// Yields a single letter, so it holds for columns 0 to 25: 0 gives A and 8 gives I, but 26 would
// give the character after Z.
QString columnLetter(int column)
{
    return QString(QChar(65 + column));
}

// The column is zero-based and the row one-based, so address(2, 4) is "C4".
QString address(int column, int row)
{
    return columnLetter(column) + QString::number(row);
}

// The cells and merges of the one worksheet, made by range calls in the order of the layout.
class SheetLayout {
public:
    // Both ends of each range are included. A cell set by an earlier call is overwritten, text and
    // all, so the order of calls matters where ranges overlap.
    void styleRange(int firstCol, int lastCol, int firstRow, int lastRow, int style, const QString& text = {})
    {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = firstCol; col <= lastCol; ++col) {
                // A merged range shows the value of its top left cell, so the text goes there and
                // the other cells carry just the style. They still need it, since the border of a
                // merged box is drawn from the cells along its edge.
                const bool topLeft = row == firstRow && col == firstCol;
                cells[{row, col}] = SheetCell{style, topLeft ? text : QString()};
            }
        }
    }

    // Merges must not overlap, or spreadsheet programs report the file as damaged. Nothing here
    // checks that, so callers have to keep their ranges apart.
    void mergedRange(int firstCol, int lastCol, int firstRow, int lastRow, int style, const QString& text = {})
    {
        styleRange(firstCol, lastCol, firstRow, lastRow, style, text);
        merges.append(address(firstCol, firstRow) + QLatin1Char(':') + address(lastCol, lastRow));
    }

    void photoBoxes(int firstRow, int lastRow, int imageCount, const QString& placeholder)
    {
        // Each box is three columns wide: box 0 covers A:C, box 1 D:F and box 2 G:I. With
        // imageCount 1 the first box stays without text, as a photo lies over it, and the other
        // two get the placeholder with {n} replaced by 2 and 3.
        for (int box = 0; box < kPhotosPerKind; ++box) {
            QString text;
            if (box >= imageCount) {
                text = placeholder;
                text.replace(QStringLiteral("{n}"), QString::number(box + 1));
            }
            mergedRange(3 * box, 3 * box + 2, firstRow, lastRow, 5, text);
        }
    }

    // Rows are one-based and columns zero-based, as in the calls above; worksheetXml looks cells
    // up with the same key.
    std::map<std::pair<int, int>, SheetCell> cells; // (row, column)
    QStringList merges;
};

// Height in points. Each pair gives the last row of a band and its height, and the first band
// reaching the row wins, so the list must stay sorted by row. Row 5 is past 3 but not past 7 and
// gets 23. The photo rows 10 to 20 and 42 to 52 are 11 rows of 18 points, 198 points or 264 pixels
// at 96 per inch, the box height drawingXml counts on.
double rowHeight(int row)
{
    static const std::vector<std::pair<int, double>> kUpTo{
        {1, 8},   {2, 28},  {3, 4},   {7, 23},  {8, 8},   {9, 23},  {20, 18}, {21, 7},  {22, 23},
        {27, 18}, {28, 23}, {33, 18}, {34, 23}, {40, 18}, {41, 23}, {52, 18}, {53, 22},
    };
    for (const auto& [last, height] : kUpTo) {
        if (row <= last) {
            return height;
        }
    }
    return 18;
}

// Surrogates pass this test because they lie above 0x20, so handbookXmlEscape has to deal with
// them before calling it.
bool isXmlChar(char32_t code)
{
    if (code == 0x9 || code == 0xA || code == 0xD) {
        return true;
    }
    return code >= 0x20 && code != 0xFFFE && code != 0xFFFF;
}

// The png default and the drawing override are declared just when those parts are written, so the
// same flag must steer this part and the entries in buildMachineFaultHandbookXlsx.
QString contentTypesXml(bool withImages)
{
    QString xml = QString::fromLatin1(kDeclaration);
    xml += QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n");
    xml += QStringLiteral("  <Default Extension=\"rels\" "
                          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n");
    xml += QStringLiteral("  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n");
    if (withImages) {
        xml += QStringLiteral("  <Default Extension=\"png\" ContentType=\"image/png\"/>\n");
    }
    xml += QStringLiteral(
        "  <Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n");
    xml +=
        QStringLiteral("  <Override PartName=\"/xl/worksheets/sheet1.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n");
    xml += QStringLiteral("  <Override PartName=\"/xl/styles.xml\" "
                          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>\n");
    if (withImages) {
        xml += QStringLiteral("  <Override PartName=\"/xl/drawings/drawing1.xml\" "
                              "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>\n");
    }
    xml += QStringLiteral("</Types>\n");
    return xml;
}

// (Id, type, target) in order.
QString relationshipsXml(const std::vector<std::tuple<QString, QString, QString>>& relations)
{
    QString xml = QString::fromLatin1(kDeclaration);
    xml += QStringLiteral("<Relationships xmlns=\"%1\">\n").arg(QLatin1String(kPackageRelNs));
    for (const auto& [id, type, target] : relations) {
        // The four values are filled in by one arg call, so a percent sign inside a value is not
        // taken for a placeholder. Targets are relative to the folder of the part that owns the
        // relationships.
        xml += QStringLiteral("  <Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"/>\n")
                   .arg(id, QLatin1String(kRelTypes), type, target);
    }
    xml += QStringLiteral("</Relationships>\n");
    return xml;
}

// The name appears twice under different rules: plain in the sheet element, and inside single
// quotes in the print area formula, where an apostrophe must be doubled.
QString workbookXml(const QString& sheetName)
{
    QString quoted = sheetName;
    // Doubling has to come before the XML escaping: Bob's becomes Bob''s and then
    // Bob&apos;&apos;s. After escaping there would be no apostrophe left to double.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString xml = QString::fromLatin1(kDeclaration);
    xml +=
        QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\">\n").arg(QLatin1String(kMainNs), QLatin1String(kRelNs));
    xml += QStringLiteral("  <sheets>\n");
    xml += QStringLiteral("    <sheet name=\"%1\" sheetId=\"1\" r:id=\"rId1\"/>\n").arg(handbookXmlEscape(sheetName));
    xml += QStringLiteral("  </sheets>\n");
    xml += QStringLiteral("  <definedNames>\n");
    // localSheetId is the sheet's zero-based position, unlike the sheetId of 1 above.
    xml +=
        QStringLiteral("    <definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'%1'!$A$1:$I$53</definedName>\n")
            .arg(handbookXmlEscape(quoted));
    xml += QStringLiteral("  </definedNames>\n");
    xml += QStringLiteral("</workbook>\n");
    return xml;
}

// Formats point to fonts, fills and borders by position, and cells point to formats by position,
// so new entries belong at the end of their list. The count attributes are written by hand and
// must follow the lists.
QString stylesXml()
{
    struct Font {
        const char* flag; // "b", "i" or none
        int size;
        const char* colour;
    };
    static const Font kFonts[] = {
        {nullptr, 10, "FF1F2937"}, {"b", 16, "FF1F4E78"}, {"b", 10, "FFFFFFFF"},
        {"b", 10, "FF1F4E78"},     {"b", 10, "FF64748B"}, {"i", 9, "FF64748B"},
    };
    // Two pattern fills are written ahead of these, so the first colour here is fill 2 and the
    // last is fill 5.
    static const char* const kSolidFills[] = {"FF1F4E78", "FFD9EAF7", "FFF5F8FA", "FFFFFFFF"};
    struct Format {
        int font;
        int fill;
        int border;
        const char* horizontal; // none: only the vertical centre
        const char* vertical;
        bool wrap;
    };
    // As layoutOf uses them: 1 title, 2 heading bar, 3 fact label, 4 fact value, 5 photo box, 6
    // long text wrapped from the top, 7 footer. Style 2, for example, takes font 2, bold white, on
    // fill 2, dark blue, without a border.
    static const Format kFormats[] = {
        {0, 0, 0, nullptr, "center", false},  {1, 0, 0, "left", "center", false}, {2, 2, 0, "left", "center", false},
        {3, 3, 1, "center", "center", false}, {0, 5, 1, "left", "center", false}, {4, 4, 2, "center", "center", true},
        {0, 5, 1, "left", "top", true},       {5, 0, 0, "left", "center", true},
    };

    QString xml = QString::fromLatin1(kDeclaration);
    xml += QStringLiteral("<styleSheet xmlns=\"%1\">\n").arg(QLatin1String(kMainNs));
    xml += QStringLiteral("  <fonts count=\"6\">\n");
    for (const Font& font : kFonts) {
        xml += QStringLiteral("    <font>\n");
        if (font.flag) {
            xml += QStringLiteral("      <%1/>\n").arg(QLatin1String(font.flag));
        }
        xml += QStringLiteral("      <sz val=\"%1\"/>\n").arg(font.size);
        xml += QStringLiteral("      <color rgb=\"%1\"/>\n").arg(QLatin1String(font.colour));
        xml += QStringLiteral("      <name val=\"Arial\"/>\n");
        xml += QStringLiteral("    </font>\n");
    }
    xml += QStringLiteral("  </fonts>\n");
    xml += QStringLiteral("  <fills count=\"6\">\n");
    // Spreadsheet programs reserve the first two fills for none and gray125 whatever the file
    // says, so these must stay in front of the solid ones.
    xml += QStringLiteral("    <fill>\n      <patternFill patternType=\"none\"/>\n    </fill>\n");
    xml += QStringLiteral("    <fill>\n      <patternFill patternType=\"gray125\"/>\n    </fill>\n");
    for (const char* colour : kSolidFills) {
        xml += QStringLiteral("    <fill>\n      <patternFill patternType=\"solid\">\n        <fgColor rgb=\"%1\"/>\n"
                              "        <bgColor indexed=\"64\"/>\n      </patternFill>\n    </fill>\n")
                   .arg(QLatin1String(colour));
    }
    xml += QStringLiteral("  </fills>\n");
    xml += QStringLiteral("  <borders count=\"3\">\n");
    xml += QStringLiteral("    <border>\n      <left/>\n      <right/>\n      <top/>\n      <bottom/>\n"
                          "      <diagonal/>\n    </border>\n");
    // Border 0 is the empty one above, which makes thin border 1 and medium border 2.
    for (const char* line : {"thin", "medium"}) {
        xml += QStringLiteral("    <border>\n");
        for (const char* side : {"left", "right", "top", "bottom"}) {
            xml += QStringLiteral("      <%1 style=\"%2\">\n        <color rgb=\"FF8EA9C1\"/>\n      </%1>\n")
                       .arg(QLatin1String(side), QLatin1String(line));
        }
        xml += QStringLiteral("      <diagonal/>\n    </border>\n");
    }
    xml += QStringLiteral("  </borders>\n");
    xml += QStringLiteral("  <cellStyleXfs count=\"1\">\n"
                          "    <xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>\n"
                          "  </cellStyleXfs>\n");
    xml += QStringLiteral("  <cellXfs count=\"8\">\n");
    for (const Format& format : kFormats) {
        xml += QStringLiteral("    <xf numFmtId=\"0\" fontId=\"%1\" fillId=\"%2\" borderId=\"%3\" xfId=\"0\"")
                   .arg(format.font)
                   .arg(format.fill)
                   .arg(format.border);
        // Index 0 is the default font, fill or border, so the apply flags are written for the
        // others alone.
        if (format.font != 0) {
            xml += QStringLiteral(" applyFont=\"1\"");
        }
        if (format.fill != 0) {
            xml += QStringLiteral(" applyFill=\"1\"");
        }
        if (format.border != 0) {
            xml += QStringLiteral(" applyBorder=\"1\"");
        }
        xml += QStringLiteral(" applyAlignment=\"1\">\n      <alignment");
        if (format.horizontal) {
            xml += QStringLiteral(" horizontal=\"%1\"").arg(QLatin1String(format.horizontal));
        }
        xml += QStringLiteral(" vertical=\"%1\"").arg(QLatin1String(format.vertical));
        if (format.wrap) {
            xml += QStringLiteral(" wrapText=\"1\"");
        }
        xml += QStringLiteral("/>\n    </xf>\n");
    }
    xml += QStringLiteral("  </cellXfs>\n");
    xml += QStringLiteral("  <cellStyles count=\"1\">\n"
                          "    <cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>\n"
                          "  </cellStyles>\n");
    xml += QStringLiteral("</styleSheet>\n");
    return xml;
}

// The image counts must be the numbers actually placed, not the sizes of the input lists, or a box
// would have both a photo and a placeholder or neither. Rows 1, 8 and 21 get no cells and serve as
// gaps.
SheetLayout layoutOf(const MachineFaultHandbookInput& input, int faultImages, int repairImages)
{
    SheetLayout sheet;
    // Columns are zero-based (A = 0), rows as the sheet numbers them.
    sheet.mergedRange(0, 8, 2, 2, 1, input.title);
    sheet.styleRange(0, 8, 3, 3, 2);
    // Taking the minimum first keeps the end iterator inside a short list. The resize then pads
    // with blank rows: two given rows become four, and the frames of rows 6 and 7 are drawn empty.
    std::vector<HandbookMetaRow> facts(input.metaRows.begin(),
                                       input.metaRows.begin() + std::min<std::size_t>(input.metaRows.size(), 4));
    facts.resize(4);
    for (int i = 0; i < 4; ++i) {
        const int row = 4 + i;
        sheet.mergedRange(0, 1, row, row, 3, facts[i].label1);
        sheet.mergedRange(2, 4, row, row, 4, facts[i].value1);
        sheet.mergedRange(5, 6, row, row, 3, facts[i].label2);
        sheet.mergedRange(7, 8, row, row, 4, facts[i].value2);
    }
    sheet.mergedRange(0, 8, 9, 9, 2, input.faultPhotosHeading);
    sheet.photoBoxes(10, 20, faultImages, input.photoPlaceholder);
    sheet.mergedRange(0, 8, 22, 22, 2, input.faultReasonHeading);
    sheet.mergedRange(0, 8, 23, 27, 6, input.faultReasonText);
    sheet.mergedRange(0, 8, 28, 28, 2, input.replacedPartsHeading);
    sheet.mergedRange(0, 8, 29, 33, 6, input.replacedPartsText);
    sheet.mergedRange(0, 8, 34, 34, 2, input.repairMethodHeading);
    sheet.mergedRange(0, 8, 35, 40, 6, input.repairMethodText);
    sheet.mergedRange(0, 8, 41, 41, 2, input.repairPhotosHeading);
    sheet.photoBoxes(42, 52, repairImages, input.photoPlaceholder);
    sheet.mergedRange(0, 8, 53, 53, 7, input.footerNote);
    return sheet;
}

// The schema fixes the order of the elements: sheetData, mergeCells, printOptions, pageMargins,
// pageSetup and drawing last. Programs may refuse a sheet that has them in another order.
QString worksheetXml(const SheetLayout& sheet, bool withImages)
{
    QString xml = QString::fromLatin1(kDeclaration);
    xml +=
        QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">\n").arg(QLatin1String(kMainNs), QLatin1String(kRelNs));
    // Without this flag the fitToWidth and fitToHeight of the pageSetup below have no effect.
    xml += QStringLiteral("  <sheetPr>\n    <pageSetUpPr fitToPage=\"1\"/>\n  </sheetPr>\n");
    xml += QStringLiteral("  <dimension ref=\"A1:I53\"/>\n");
    xml +=
        QStringLiteral("  <sheetViews>\n    <sheetView showGridLines=\"0\" workbookViewId=\"0\"/>\n  </sheetViews>\n");
    xml += QStringLiteral("  <sheetFormatPr defaultRowHeight=\"18\"/>\n");
    xml += QStringLiteral("  <cols>\n    <col min=\"1\" max=\"9\" width=\"12\" customWidth=\"1\"/>\n  </cols>\n");
    xml += QStringLiteral("  <sheetData>");
    for (int row = 1; row <= kRows; ++row) {
        // Heights are written with two decimals, so 23 becomes 23.00.
        xml += QStringLiteral("<row r=\"%1\" ht=\"%2\" customHeight=\"1\">").arg(row).arg(rowHeight(row), 0, 'f', 2);
        for (int col = 0; col < kColumns; ++col) {
            const auto found = sheet.cells.find({row, col});
            if (found == sheet.cells.end()) {
                continue;
            }
            const SheetCell& cell = found->second;
            // A cell without text is still written for its style; leaving it out would lose its
            // fill and border.
            if (cell.text.isEmpty()) {
                xml += QStringLiteral("<c r=\"%1\" s=\"%2\"/>").arg(address(col, row)).arg(cell.style);
            } else {
                // The cell text goes in with the last arg call. Put in earlier, a text such as "50
                // %2" would have its %2 replaced by a later one. The preserve attribute keeps
                // leading and trailing blanks.
                xml +=
                    QStringLiteral("<c r=\"%1\" t=\"inlineStr\" s=\"%2\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                        .arg(address(col, row))
                        .arg(cell.style)
                        .arg(handbookXmlEscape(cell.text));
            }
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData>\n");
    xml += QStringLiteral("  <mergeCells count=\"%1\">").arg(sheet.merges.size());
    for (const QString& merge : sheet.merges) {
        xml += QStringLiteral("<mergeCell ref=\"%1\"/>").arg(merge);
    }
    xml += QStringLiteral("</mergeCells>\n");
    xml += QStringLiteral("  <printOptions horizontalCentered=\"1\"/>\n");
    xml += QStringLiteral("  <pageMargins left=\"0.3\" right=\"0.3\" top=\"0.4\" bottom=\"0.4\" header=\"0.2\" "
                          "footer=\"0.2\"/>\n");
    // A fitToHeight of 0 leaves the number of pages open while the width is held to one page.
    xml +=
        QStringLiteral("  <pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" fitToHeight=\"0\"/>\n");
    if (withImages) {
        // This rId1 is resolved in sheet1.xml.rels, a part that exists just when there are images.
        xml += QStringLiteral("  <drawing r:id=\"rId1\"/>\n");
    }
    xml += QStringLiteral("</worksheet>\n");
    return xml;
}

QString drawingXml(const std::vector<ImagePlacement>& placements)
{
    QString xml = QString::fromLatin1(kDeclaration);
    xml += QStringLiteral("<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                          "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">\n");
    // k runs from 1 over both kinds of photo, and rId k must mean the same photo as in
    // drawing1.xml.rels and media/image k.
    int k = 0;
    for (const ImagePlacement& placement : placements) {
        ++k;
        const long long w = placement.image.width;
        const long long h = placement.image.height;
        // Fitted into 251 × 248 pixels and centred in the 267 × 264 pixels of the box. The side
        // that fits exactly is taken as it is, so that halves round as they should.
        const bool widthFits = 251 * h <= 248 * w;
        // A 400 × 300 photo fits by width (251 × 300 = 75300 against 248 × 400 = 99200) and
        // becomes 251 × 188.25 pixels, with offsets of 8 and 37.875. A 100 × 100 one fits by
        // height and is enlarged to 248 × 248. Both sides must be at least 1 because they are
        // divisors; the place lambda sees to that.
        const double fittedWidth = widthFits ? 251.0 : static_cast<double>(w) * 248.0 / static_cast<double>(h);
        const double fittedHeight = widthFits ? static_cast<double>(h) * 251.0 / static_cast<double>(w) : 248.0;
        const long long colOff = std::llround((267.0 - fittedWidth) / 2.0 * kEmuPerPixel);
        const long long rowOff = std::llround((264.0 - fittedHeight) / 2.0 * kEmuPerPixel);
        const long long cx = std::llround(fittedWidth * kEmuPerPixel);
        const long long cy = std::llround(fittedHeight * kEmuPerPixel);
        xml += QStringLiteral("  <xdr:oneCellAnchor>\n");
        xml += QStringLiteral("    <xdr:from>\n      <xdr:col>%1</xdr:col>\n      <xdr:colOff>%2</xdr:colOff>\n"
                              "      <xdr:row>%3</xdr:row>\n      <xdr:rowOff>%4</xdr:rowOff>\n    </xdr:from>\n")
                   .arg(placement.col)
                   .arg(colOff)
                   .arg(placement.row)
                   .arg(rowOff);
        xml += QStringLiteral("    <xdr:ext cx=\"%1\" cy=\"%2\"/>\n").arg(cx).arg(cy);
        // Picture ids start at 2, one above the number in the name.
        xml += QStringLiteral("    <xdr:pic>\n      <xdr:nvPicPr>\n        <xdr:cNvPr id=\"%1\" name=\"Picture %2\"/>\n"
                              "        <xdr:cNvPicPr>\n          <a:picLocks noChangeAspect=\"1\"/>\n"
                              "        </xdr:cNvPicPr>\n      </xdr:nvPicPr>\n")
                   .arg(k + 1)
                   .arg(k);
        xml += QStringLiteral("      <xdr:blipFill>\n        <a:blip xmlns:r=\"%1\" r:embed=\"rId%2\"/>\n"
                              "        <a:stretch>\n          <a:fillRect/>\n        </a:stretch>\n"
                              "      </xdr:blipFill>\n")
                   .arg(QLatin1String(kRelNs))
                   .arg(k);
        xml += QStringLiteral("      <xdr:spPr>\n        <a:prstGeom prst=\"rect\">\n          <a:avLst/>\n"
                              "        </a:prstGeom>\n      </xdr:spPr>\n    </xdr:pic>\n");
        xml += QStringLiteral("    <xdr:clientData/>\n  </xdr:oneCellAnchor>\n");
    }
    xml += QStringLiteral("</xdr:wsDr>\n");
    return xml;
}

} // namespace

// Walks the UTF-16 units one by one. Besides cell texts it handles the sheet name, which
// workbookXml puts into an attribute, hence the escaped quotes.
QString handbookXmlEscape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A full pair is one character beyond the 16-bit range and is copied whole; the inner
        // increment steps over its second half.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            escaped += unit;
            escaped += text.at(++i);
            continue;
        }
        // What is still a surrogate here has no partner and would make the UTF-8 output invalid,
        // so it is dropped.
        if (unit.isSurrogate() || !isXmlChar(unit.unicode())) {
            continue;
        }
        switch (unit.unicode()) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '\'':
            escaped += QStringLiteral("&apos;");
            break;
        default:
            escaped += unit;
        }
    }
    return escaped;
}

QString handbookSheetName(const QString& name)
{
    QString cleaned = name;
    for (const QChar forbidden : {u':', u'\\', u'/', u'?', u'*', u'[', u']'}) {
        cleaned.replace(forbidden, QLatin1Char(' '));
    }
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty()) {
        return QStringLiteral("Sheet1");
    }
    // The length counts UTF-16 units. If the cut splits a surrogate pair, handbookXmlEscape later
    // drops the half that is left.
    return cleaned.size() >= 32 ? cleaned.left(31) : cleaned;
}

QByteArray buildMachineFaultHandbookXlsx(const MachineFaultHandbookInput& input)
{
    std::vector<ImagePlacement> placements;
    // Counts accepted photos only, so a skipped one leaves no gap: a good photo, one of size 0 × 0
    // and another good one land in columns 0 and 3, and the result 2 leaves the third box to the
    // placeholder.
    const auto place = [&placements](const std::vector<HandbookImage>& photos, int row) {
        int used = 0;
        for (const HandbookImage& photo : photos) {
            // An image without pixels cannot be fitted into its box.
            if (used == kPhotosPerKind || photo.width < 1 || photo.height < 1) {
                continue;
            }
            placements.push_back({photo, 3 * used, row});
            ++used;
        }
        return used;
    };
    // Both calls append to the same list, faults first, and the numbering runs on: with two fault
    // photos the first repair photo is image3.
    const int faultImages = place(input.faultPhotos, kFaultPhotoRow);
    const int repairImages = place(input.repairPhotos, kRepairPhotoRow);
    const bool withImages = !placements.empty();
    const QString sheetName = handbookSheetName(input.sheetName);

    std::vector<ZipEntry> entries;
    // The XML declaration promises UTF-8, so the text is converted to it here.
    const auto add = [&entries](const char* name, const QString& xml) {
        entries.push_back({QString::fromLatin1(name), xml.toUtf8()});
    };
    add("[Content_Types].xml", contentTypesXml(withImages));
    add("_rels/.rels", relationshipsXml({{"rId1", "officeDocument", "xl/workbook.xml"}}));
    add("xl/workbook.xml", workbookXml(sheetName));
    add("xl/_rels/workbook.xml.rels",
        relationshipsXml({{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "styles", "styles.xml"}}));
    add("xl/styles.xml", stylesXml());
    add("xl/worksheets/sheet1.xml", worksheetXml(layoutOf(input, faultImages, repairImages), withImages));
    if (withImages) {
        add("xl/worksheets/_rels/sheet1.xml.rels", relationshipsXml({{"rId1", "drawing", "../drawings/drawing1.xml"}}));
        add("xl/drawings/drawing1.xml", drawingXml(placements));
        std::vector<std::tuple<QString, QString, QString>> images;
        for (std::size_t k = 1; k <= placements.size(); ++k) {
            images.emplace_back(QStringLiteral("rId%1").arg(k), QStringLiteral("image"),
                                QStringLiteral("../media/image%1.png").arg(k));
        }
        add("xl/drawings/_rels/drawing1.xml.rels", relationshipsXml(images));
        for (std::size_t k = 1; k <= placements.size(); ++k) {
            // The bytes are stored unchanged under a png name and content type, so HandbookImage
            // must really hold PNG data.
            entries.push_back({QStringLiteral("xl/media/image%1.png").arg(k), placements[k - 1].image.bytes});
        }
    }
    // A failed archive comes back as an empty array, not as an exception, so callers have to test
    // for it.
    return writeZipArchive(entries).value_or(QByteArray());
}

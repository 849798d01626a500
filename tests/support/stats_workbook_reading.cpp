/*
 * Turns the bytes of an xlsx package into a ReadWorkbook that tests can query by cell address. The
 * package is unzipped first, then the shared strings and the styles are read into lists whose
 * positions are the indices the sheet refers to. Only after that does the walk over the sheet's
 * cells resolve each style and string reference against those lists, so both must be complete by
 * then. Row heights, column widths and sheet names come from separate passes over the XML.
 */
#include "support/stats_workbook_reading.h"

#include "support/xlsx_reading.h"

#include <QXmlStreamReader>

namespace {

// Gives one string per si element, so that an entry's position is the index a cell's v holds. Text
// split into runs is joined: t elements "To" and "tal" in one si become "Total".
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("si")) {
            QString text;
            // The atEnd test ends this loop on XML cut off inside an si, where the end tag never
            // comes.
            while (!(reader.readNext() == QXmlStreamReader::EndElement && reader.name() == QLatin1String("si"))
                   && !reader.atEnd()) {
                if (reader.isStartElement() && reader.name() == QLatin1String("t")) {
                    text += reader.readElementText();
                }
            }
            strings.append(text);
        }
    }
    return strings;
}

// An xf holds ids, not formatting: its fontId, fillId and borderId are positions in the lists
// here, and its numFmtId is a key of formats.
struct Styles {
    QHash<QString, QString> formats; // numFmtId → code
    QStringList fills;               // fill index → ARGB of its fgColor
    QList<bool> borders;             // border index → any side set
    QList<bool> boldFonts;
    QList<QXmlStreamAttributes> xfs;
};

Styles stylesOf(const QByteArray& xml)
{
    Styles styles;
    // Ids 0 and 10 are built into the format, so a workbook may use them without a numFmt element;
    // any other id needs one.
    styles.formats.insert(QStringLiteral("0"), QStringLiteral("General"));
    styles.formats.insert(QStringLiteral("10"), QStringLiteral("0.00%"));
    QXmlStreamReader reader(xml);
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.name().toString();
        if (reader.isStartElement()) {
            if (name == QLatin1String("fonts") || name == QLatin1String("fills") || name == QLatin1String("borders")
                || name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs")) {
                section = name;
            } else if (name == QLatin1String("numFmt")) {
                styles.formats.insert(reader.attributes().value("numFmtId").toString(),
                                      reader.attributes().value("formatCode").toString());
            } else if (section == QLatin1String("fonts") && name == QLatin1String("font")) {
                // Each font, fill and border adds a default entry at its start tag, which its
                // children then change through last(). One without such children still takes its
                // place, keeping later indices right.
                styles.boldFonts.append(false);
            } else if (section == QLatin1String("fonts") && name == QLatin1String("b")) {
                styles.boldFonts.last() = true;
            } else if (section == QLatin1String("fills") && name == QLatin1String("fill")) {
                styles.fills.append(QString());
            } else if (section == QLatin1String("fills") && name == QLatin1String("fgColor")) {
                styles.fills.last() = reader.attributes().value("rgb").toString();
            } else if (section == QLatin1String("borders") && name == QLatin1String("border")) {
                styles.borders.append(false);
            } else if (section == QLatin1String("borders") && reader.attributes().hasAttribute("style")) {
                // The sides are children of border, so a style attribute on any one of them marks
                // the whole border as set.
                styles.borders.last() = true;
            } else if (section == QLatin1String("cellXfs") && name == QLatin1String("xf")) {
                // A cell's s counts the xf elements of cellXfs alone; those of cellStyleXfs must
                // stay out or each index would shift.
                styles.xfs.append(reader.attributes());
            }
        } else if (reader.isEndElement() && name == section) {
            section.clear();
        }
    }
    return styles;
}

} // namespace

ReadWorkbook ReadWorkbook::of(const QByteArray& xlsx)
{
    ReadWorkbook book;
    book.entries = entriesOf(xlsx);
    book.sheetXml = part(book.entries, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (const QXmlStreamAttributes& sheet : elements(part(book.entries, QStringLiteral("xl/workbook.xml")), "sheet")) {
        book.sheetNames.append(valueOf(sheet, "name"));
    }
    const QStringList strings = sharedStrings(part(book.entries, QStringLiteral("xl/sharedStrings.xml")));
    const Styles styles = stylesOf(part(book.entries, QStringLiteral("xl/styles.xml")));
    for (const QXmlStreamAttributes& row : elements(book.sheetXml, "row")) {
        if (row.hasAttribute("ht")) {
            book.rowHeights.insert(valueOf(row, "r").toInt(), valueOf(row, "ht"));
        }
    }
    for (const QXmlStreamAttributes& col : elements(book.sheetXml, "col")) {
        // One col element can cover a span: min 2 and max 4 give columns 2, 3 and 4 the same
        // width.
        for (int c = valueOf(col, "min").toInt(); c <= valueOf(col, "max").toInt(); ++c) {
            book.widths.insert(c, valueOf(col, "width"));
        }
    }
    QXmlStreamReader reader(book.sheetXml);
    QString address;
    ReadCell cell;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
            address = reader.attributes().value("r").toString();
            cell = ReadCell{};
            cell.text = reader.attributes().value("t") == QLatin1String("s");
            // A cell without an s attribute reads as 0 and takes the first xf; an index past the
            // end yields empty attributes.
            const QXmlStreamAttributes xf = styles.xfs.value(reader.attributes().value("s").toInt());
            cell.numberFormat = styles.formats.value(xf.value("numFmtId").toString(), QStringLiteral("General"));
            cell.fill = styles.fills.value(xf.value("fillId").toInt());
            cell.bordered = styles.borders.value(xf.value("borderId").toInt());
            cell.bold = styles.boldFonts.value(xf.value("fontId").toInt());
            // Stored before any v is seen, so a cell with formatting but no content is still found
            // by has(), with an empty value.
            book.cells.insert(address, cell);
        } else if (reader.isStartElement() && reader.name() == QLatin1String("v")) {
            const QString v = reader.readElementText();
            // With t="s" and a v of 3 the value is strings[3], or empty when the index is out of
            // range; otherwise it is the text of v unchanged.
            book.cells[address].value = book.cells[address].text ? strings.value(v.toInt()) : v;
        }
    }
    return book;
}

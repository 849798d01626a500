/*
 * Patches the XML parts of a finished xlsx package by searching and splicing bytes instead of
 * parsing them, so markup it does not look for stays as written. statsXlsxApplySheetViewFeatures
 * reads the style sheet and, in derive mode, the worksheets, and hands each part to the patch
 * function for its kind. A patch returns its input when it finds no place to work on, and the
 * caller compares before and after to decide which entries to replace. Offsets are byte indexes
 * that hold only until the next insert or replace, so each patch step searches its text anew.
 */
#include "core/stats/stats_xlsx_sheet_view.h"

#include "core/platform/zip_archive.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Tells whether an element name goes on: after `<sheetView` an "s" means the longer `<sheetViews`,
// while a blank, "/" or ">" ends the name.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || c == ':';
}

// A span of the text: where it starts and how long it is.
struct Span {
    qsizetype from = -1;
    qsizetype length = 0;
};

// The first `<prefix` + a quoted, non-empty value + optional white space + `/>`; the span of the
// whole element and the value.
std::optional<std::pair<Span, QByteArray>> findQuotedElement(const QByteArray& xml, const QByteArray& prefix)
{
    qsizetype at = xml.indexOf(prefix);
    while (at >= 0) {
        qsizetype i = at + prefix.size();
        if (i < xml.size() && (xml[i] == '"' || xml[i] == '\'')) {
            const char quote = xml[i];
            const qsizetype close = xml.indexOf(quote, i + 1);
            // One test rejects both a missing closing quote (-1) and an empty value (close == i +
            // 1).
            if (close > i + 1) {
                qsizetype end = close + 1;
                while (end < xml.size() && isSpace(xml[end])) {
                    ++end;
                }
                if (xml.mid(end, 2) == "/>") {
                    // `<dimension ref="A1:F20"/>` with the prefix `<dimension ref=` has its quotes
                    // at 15 and 22, which gives the value A1:F20 and a span of 25 bytes from 0.
                    return std::pair{Span{at, end + 2 - at}, xml.mid(i + 1, close - i - 1)};
                }
            }
        }
        at = xml.indexOf(prefix, at + 1);
    }
    return std::nullopt;
}

// An element `<name` as a whole name: the end of its opening tag (the index of its ">") and
// whether it closes itself.
struct Tag {
    qsizetype from = -1;
    qsizetype end = -1; // index of the closing ">"
    bool selfClosing = false;
};

std::optional<Tag> findTag(const QByteArray& xml, const QByteArray& name, qsizetype from = 0)
{
    const QByteArray open = "<" + name;
    qsizetype at = xml.indexOf(open, from);
    while (at >= 0) {
        const qsizetype after = at + open.size();
        if (after < xml.size() && !isNameChar(xml[after])) {
            const qsizetype end = xml.indexOf('>', after);
            if (end < 0) {
                // With no ">" from here on, no later tag can be complete either, so the search
                // stops.
                return std::nullopt;
            }
            return Tag{at, end, xml[end - 1] == '/'};
        }
        at = xml.indexOf(open, at + 1);
    }
    return std::nullopt;
}

// The last cell of a range: its leading capital letters ("A" when none) and trailing digits
// ("1" when none).
std::pair<QByteArray, QByteArray> lastCellOf(const QByteArray& range)
{
    // A range without a colon is a single cell and so its own last cell: "A1:F20" gives F and 20,
    // "B7" gives B and 7.
    const qsizetype colon = range.indexOf(':');
    const QByteArray cell = colon >= 0 ? range.mid(colon + 1) : range;
    qsizetype letters = 0;
    while (letters < cell.size() && cell[letters] >= 'A' && cell[letters] <= 'Z') {
        ++letters;
    }
    qsizetype digits = 0;
    while (digits < cell.size() && cell[cell.size() - 1 - digits] >= '0' && cell[cell.size() - 1 - digits] <= '9') {
        ++digits;
    }
    return {letters > 0 ? cell.left(letters) : QByteArray("A"), digits > 0 ? cell.right(digits) : QByteArray("1")};
}

QByteArray withFilter(QByteArray xml, const QByteArray& range)
{
    const QByteArray element = "<autoFilter ref=\"" + range + "\"/>";
    // A sheet that already has a filter gets no second one: the plain self-closing form is
    // replaced, any other form stays as it is.
    if (xml.contains("<autoFilter ")) {
        if (const auto found = findQuotedElement(xml, "<autoFilter ref=")) {
            xml.replace(found->first.from, found->first.length, element);
        }
        return xml;
    }
    // The worksheet format wants the filter after the cell data, which is written either with a
    // closing tag or as one empty element.
    for (const QByteArray& anchor : {QByteArray("</sheetData>"), QByteArray("<sheetData/>")}) {
        const qsizetype at = xml.indexOf(anchor);
        if (at >= 0) {
            return xml.insert(at + anchor.size(), element);
        }
    }
    return xml;
}

// The frozen pane element with state="frozen" that closes itself, with the selection of the
// lower pane right after it when there is one.
std::optional<Span> frozenPane(const QByteArray& xml)
{
    qsizetype from = 0;
    while (const std::optional<Tag> pane = findTag(xml, "pane", from)) {
        const QByteArray tag = xml.mid(pane->from, pane->end + 1 - pane->from);
        if (pane->selfClosing && tag.contains("state=\"frozen\"")) {
            Span span{pane->from, pane->end + 1 - pane->from};
            const qsizetype next = pane->end + 1;
            // withPane writes its own selection for the lower pane, so the old one has to be in
            // the replaced span or the sheet would hold two. It counts only when it follows the
            // pane directly and `pane="bottomLeft"` is its first attribute.
            if (xml.mid(next, 10) == "<selection") {
                if (const std::optional<Tag> selection = findTag(xml, "selection", next);
                    selection && selection->from == next && selection->selfClosing) {
                    qsizetype attribute = next + 10;
                    while (attribute < xml.size() && isSpace(xml[attribute])) {
                        ++attribute;
                    }
                    if (attribute > next + 10
                        && QByteArrayView(xml).sliced(attribute).startsWith("pane=\"bottomLeft\"")) {
                        span.length = selection->end + 1 - span.from;
                    }
                }
            }
            return span;
        }
        // Going on from this tag's ">" keeps the search moving forward past panes that are split
        // but not frozen.
        from = pane->end;
    }
    return std::nullopt;
}

QByteArray withPane(QByteArray xml, int headerRows)
{
    // The first scrolling row is the one below the header: headerRows 2 gives ySplit="2" and the
    // cell A3.
    const QByteArray first = "A" + QByteArray::number(headerRows + 1);
    const QByteArray pane = "<pane ySplit=\"" + QByteArray::number(headerRows) + "\" topLeftCell=\"" + first
        + "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"" + first
        + "\" sqref=\"" + first + "\"/>";
    // Replacing a pane written here earlier yields the same bytes, so a second run over the result
    // counts as no change.
    if (xml.contains("state=\"frozen\"")) {
        if (const std::optional<Span> found = frozenPane(xml)) {
            xml.replace(found->from, found->length, pane);
        }
        return xml;
    }
    if (const std::optional<Tag> view = findTag(xml, "sheetView")) {
        if (view->selfClosing) {
            // Starts at the "/" and steps back over blanks before it, so that `<sheetView
            // workbookViewId="0" />` opens up to `<sheetView workbookViewId="0">` with the pane
            // and a closing tag after it.
            qsizetype close = view->end - 1;
            while (close > view->from && isSpace(xml[close - 1])) {
                --close;
            }
            return xml.replace(close, view->end + 1 - close, ">" + pane + "</sheetView>");
        }
        // The pane has to be the first child of the view, hence right after the opening tag.
        return xml.insert(view->end + 1, pane);
    }
    if (const std::optional<Tag> views = findTag(xml, "sheetViews"); views && !views->selfClosing) {
        qsizetype at = views->end + 1;
        while (at < xml.size() && isSpace(xml[at])) {
            ++at;
        }
        return xml.insert(at, "<sheetView workbookViewId=\"0\">" + pane + "</sheetView>");
    }
    return xml;
}

// Sets the first `name` attribute to "center", or adds it after the element name.
QByteArray centred(QByteArray element, const QByteArray& name)
{
    // Only the text between the quotes is replaced, so the attribute keeps its place and kind of
    // quote; a value without quotes is left alone.
    const qsizetype at = element.indexOf(name + "=");
    const qsizetype nameEnd = sizeof("<alignment") - 1;
    if (at < 0) {
        return element.insert(nameEnd, " " + name + "=\"center\"");
    }
    const qsizetype quoteAt = at + name.size() + 1;
    if (quoteAt < element.size() && (element[quoteAt] == '"' || element[quoteAt] == '\'')) {
        const qsizetype close = element.indexOf(element[quoteAt], quoteAt + 1);
        if (close > 0) {
            element.replace(quoteAt + 1, close - quoteAt - 1, "center");
        }
    }
    return element;
}

// The prefix keeps out the relationship parts, such as xl/worksheets/_rels/sheet1.xml.rels.
bool isWorksheet(const QString& name)
{
    return name.startsWith(QLatin1String("xl/worksheets/sheet")) && name.endsWith(QLatin1String(".xml"));
}

// The byte searches rely on UTF-8, where the bytes of a multi-byte character never equal an ASCII
// character such as "<" or a quote.
void requireUtf8(const QByteArray& xml, const QString& name)
{
    if (!QByteArrayView(xml).isValidUtf8()) {
        throw std::runtime_error("workbook part is not UTF-8: " + name.toStdString());
    }
}

} // namespace

namespace stats {

// New attributes go in right after the element name, so the last one added comes first:
// `<alignment/>` becomes `<alignment wrapText="1" vertical="center" horizontal="center"/>`.
QByteArray _patchStylesCenterAlign(const QByteArray& element)
{
    QByteArray patched = centred(element, "horizontal");
    patched = centred(patched, "vertical");
    if (!patched.contains("wrapText=")) {
        patched.insert(sizeof("<alignment") - 1, " wrapText=\"1\"");
    }
    return patched;
}

QByteArray patchStylesXml(const QByteArray& styles)
{
    QByteArray out;
    out.reserve(styles.size() + 256);
    qsizetype copied = 0;
    qsizetype at = styles.indexOf("<alignment");
    while (at >= 0) {
        const qsizetype after = at + qsizetype(sizeof("<alignment") - 1);
        const qsizetype close = styles.indexOf("/>", after);
        const qsizetype slash = styles.indexOf('/', after);
        const bool wholeWord = after < styles.size() && !isNameChar(styles[after]);
        // The first "/" after the name has to belong to the "/>"; otherwise the tag is an opening
        // one and the "/>" found is that of some later element.
        if (wholeWord && close >= 0 && slash == close) {
            // `copied` marks the end of the input already written out, so the text between two
            // patched elements passes through unchanged.
            out.append(styles.mid(copied, at - copied));
            out.append(_patchStylesCenterAlign(styles.mid(at, close + 2 - at)));
            copied = close + 2;
            at = styles.indexOf("<alignment", copied);
        } else {
            at = styles.indexOf("<alignment", after);
        }
    }
    out.append(styles.mid(copied));
    return out;
}

QByteArray _patchWorksheetXml(const QByteArray& worksheet, int headerRows)
{
    const auto dimension = findQuotedElement(worksheet, "<dimension ref=");
    if (!dimension) {
        return worksheet;
    }
    const auto [column, row] = lastCellOf(dimension->second);
    // The filter sits on the last header row, and row numbers start at 1: the dimension A1:F20
    // gives A2:F20 for headerRows 2 and A1:F20 for headerRows 0.
    const int firstRow = headerRows < 1 ? 1 : headerRows;
    const QByteArray range = "A" + QByteArray::number(firstRow) + ":" + column + row;
    return withPane(withFilter(worksheet, range), headerRows);
}

} // namespace stats

QByteArray statsXlsxApplySheetViewFeatures(const QByteArray& workbook, int headerRows, StatsSheetViews sheetViews)
{
    const bool patchSheets = sheetViews == StatsSheetViews::derive;
    // Only the parts it may patch are inflated; the shared strings alone can be megabytes.
    const std::optional<std::vector<ZipEntry>> entries = readZipArchive(workbook, [patchSheets](const QString& name) {
        return name == QLatin1String("xl/styles.xml") || (patchSheets && isWorksheet(name));
    });
    if (!entries) {
        throw std::runtime_error("workbook package cannot be read");
    }
    std::vector<std::optional<QByteArray>> replacements(entries->size());
    bool changed = false;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const ZipEntry& entry = (*entries)[i];
        std::optional<QByteArray> patched;
        // These are the same tests as in the read filter above, so only data that was asked for is
        // looked at.
        if (patchSheets && isWorksheet(entry.name)) {
            requireUtf8(entry.data, entry.name);
            patched = stats::_patchWorksheetXml(entry.data, headerRows);
        } else if (entry.name == QLatin1String("xl/styles.xml")) {
            requireUtf8(entry.data, entry.name);
            patched = stats::patchStylesXml(entry.data);
        }
        // Slot i belongs to entry i; an empty slot leaves that entry as it is, so a patch that
        // altered nothing must not fill one.
        if (patched && *patched != entry.data) {
            replacements[i] = std::move(patched);
            changed = true;
        }
    }
    if (!changed) {
        return workbook;
    }
    std::optional<QByteArray> rewritten = rewriteZipArchive(workbook, replacements);
    if (!rewritten) {
        throw std::runtime_error("workbook package cannot be written");
    }
    // The move is needed because returning the content of an optional would otherwise copy the
    // whole package.
    return std::move(*rewritten);
}

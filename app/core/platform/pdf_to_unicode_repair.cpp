/*
 * Corrects, inside finished PDF bytes, which characters the text layer names. The outer function
 * finds each bfrange section and hands its bounds to repairSection, which swaps array targets
 * found in `drawnOf`. A replacement has the length of what it replaces, so the bounds found before
 * a repair still hold after it.
 */
#include "core/platform/pdf_to_unicode_repair.h"

#include <algorithm>

namespace {

const QByteArray kMapStart = QByteArrayLiteral("beginbfrange");
const QByteArray kMapEnd = QByteArrayLiteral("endbfrange");

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Rewrites the four-digit targets inside the arrays of one bfrange section. Ranges with a
// single start target stand for runs of consecutive code points and are left alone.
void repairSection(QByteArray& pdf, qsizetype from, qsizetype to, const QHash<char16_t, char16_t>& drawnOf)
{
    // Outside brackets, the <...> groups are range bounds or single start targets, which must
    // stay.
    bool inArray = false;
    for (qsizetype i = from; i < to; ++i) {
        const char c = pdf.at(i);
        if (c == '[') {
            inArray = true;
        } else if (c == ']') {
            inArray = false;
        } else if (inArray && c == '<' && i + 5 < to && pdf.at(i + 5) == '>') {
            const QByteArray hex = pdf.mid(i + 1, 4);
            if (!std::all_of(hex.cbegin(), hex.cend(), isHexDigit)) {
                continue;
            }
            const auto drawn = drawnOf.constFind(char16_t(hex.toUShort(nullptr, 16)));
            if (drawn != drawnOf.cend()) {
                // Padding keeps four digits: 0x20 gives "20", then "0020". <2215> mapped to U+FF0F
                // becomes <FF0F>.
                pdf.replace(i + 1, 4, QByteArray::number(*drawn, 16).rightJustified(4, '0').toUpper());
            }
            i += 5;
        }
    }
}

} // namespace

QByteArray repairPdfToUnicodeMaps(QByteArray pdf, const QHash<char16_t, char16_t>& drawnOf)
{
    qsizetype at = 0;
    while ((at = pdf.indexOf(kMapStart, at)) >= 0) {
        const qsizetype end = pdf.indexOf(kMapEnd, at);
        if (end < 0) {
            break;
        }
        repairSection(pdf, at + kMapStart.size(), end, drawnOf);
        at = end + kMapEnd.size();
    }
    return pdf;
}

#include "core/platform/pdf_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

PdfFont PdfFont::fromData(const QByteArray& data, const QString& preferredFamily)
{
    if (data.isEmpty()) {
        throw PdfFontError("the font data is empty");
    }
    // Application fonts stay registered for the process.
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0) {
        throw PdfFontError("the font data is not a font that can be used");
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        throw PdfFontError("the font data holds no font family");
    }
    // Every face of one file has the weight and style of the file (a collection differs by
    // language, not by weight), so the first face tells them.
    const QRawFont raw(data, 12);
    if (!raw.isValid()) {
        throw PdfFontError("the font data cannot be read");
    }
    PdfFont font;
    font._family = families.contains(preferredFamily) ? preferredFamily : families.constFirst();
    font._styleName = raw.styleName();
    font._weight = raw.weight();

    const QFontInfo selected(font.font(12));
    if (selected.family() != font._family) {
        throw PdfFontError("the font is registered but not selectable");
    }
    return font;
}

QFont PdfFont::font(double sizePt) const
{
    QFont font(_family);
    font.setStyleName(_styleName);
    font.setWeight(QFont::Weight(_weight));
    font.setItalic(false);
    font.setPointSizeF(sizePt);
    // No merging: a missing glyph stays missing instead of coming from another font. No shaping
    // for simple scripts: shaped glyph variants (Noto CJK swaps its digits) have no Unicode
    // mapping in Qt's embedded subsets, so the PDF's text would not read back.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

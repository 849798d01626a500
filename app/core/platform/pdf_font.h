#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <stdexcept>

// Font data that cannot be used for a PDF: not a font Qt can read, or one it will not select.
class PdfFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A TrueType or OpenType font (or one face of a collection) for PDF text. QPdfWriter embeds
// the subset it draws. Text is always set in this face at its own weight: no synthetic bold,
// no glyphs from other fonts.
class PdfFont {
public:
    PdfFont() = default;
    // Registers the data with the application's font database; the database keeps sharing
    // the data. Every call registers again, so keep the font rather than the data (FontSource
    // loads each font once). `preferredFamily` picks a face of a collection; otherwise the
    // first face is taken. Safe on a worker thread. Throws PdfFontError.
    static PdfFont fromData(const QByteArray& data, const QString& preferredFamily = QString());

    bool isNull() const { return _family.isEmpty(); }
    QString family() const { return _family; }
    QString styleName() const { return _styleName; }
    int weight() const { return _weight; }
    // The face at the given size in points, for a painter on a PDF writer or a printer.
    QFont font(double sizePt) const;

    bool operator==(const PdfFont&) const = default;

private:
    QString _family;
    QString _styleName;
    int _weight = QFont::Normal;
};

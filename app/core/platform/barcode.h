#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <stdexcept>
#include <vector>

class QPainter;

// A text that the symbology cannot carry.
class BarcodeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A QR or Code 128 symbol as its grid of dark and light modules, without quiet zone or
// human-readable text. Drawn as filled rectangles, so it stays sharp on screen and in PDFs.
class BarcodeSymbol {
public:
    enum class QrErrorCorrection { Low, Medium, Quartile, High };

    // Printable ASCII (space to "~"), 1 to 80 characters. Throws BarcodeError.
    static BarcodeSymbol code128(const QString& text);
    static bool canEncodeCode128(const QString& text);
    // Any text, carried as UTF-8; the version follows from the length. Throws BarcodeError.
    static BarcodeSymbol qrCode(const QString& text, QrErrorCorrection level);

    int columns() const { return _columns; }
    // 1 for Code 128: its bars span the whole height they are drawn at.
    int rows() const { return _rows; }
    bool isDark(int column, int row) const { return _dark[std::size_t(row) * _columns + column]; }

    // The dark modules stretched over `target`, as one path without seams between modules.
    QPainterPath path(const QRectF& target) const;
    void paint(QPainter& painter, const QRectF& target, const QColor& color = Qt::black) const;

private:
    BarcodeSymbol(int columns, int rows, std::vector<bool> dark);

    int _columns = 0;
    int _rows = 0;
    std::vector<bool> _dark;
};

/*
 * Encodes text as a Code 128 or QR symbol with ZXing and turns it into a path to paint. The two
 * factories copy ZXing's matrix into a row-by-row list of dark modules, which isDark reads; path
 * joins these into rectangles and paint fills them. ZXing's failures leave both factories as
 * BarcodeError.
 */
#include "core/platform/barcode.h"

#include <QPainter>

#include <algorithm>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

constexpr int kCode128MaxLength = 80;

// ZXing's levels run 0..8; it maps pairs of them onto L, M, Q and H.
int zxingLevel(BarcodeSymbol::QrErrorCorrection level)
{
    switch (level) {
    case BarcodeSymbol::QrErrorCorrection::Low:
        return 1;
    case BarcodeSymbol::QrErrorCorrection::Medium:
        return 3;
    case BarcodeSymbol::QrErrorCorrection::Quartile:
        return 5;
    case BarcodeSymbol::QrErrorCorrection::High:
        return 7;
    }
    return 1;
}

// Copies the top rows of the matrix one after another, the layout isDark expects: with 21 columns,
// column 3 of row 2 lies at 2 * 21 + 3 = 45. The caller must not ask for more rows than the matrix
// has.
std::vector<bool> modulesOf(const ZXing::BitMatrix& matrix, int rows)
{
    std::vector<bool> dark(std::size_t(matrix.width()) * rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            dark[std::size_t(y) * matrix.width() + x] = matrix.get(x, y);
        }
    }
    return dark;
}

} // namespace

BarcodeSymbol::BarcodeSymbol(int columns, int rows, std::vector<bool> dark)
    : _columns(columns)
    , _rows(rows)
    , _dark(std::move(dark))
{
}

bool BarcodeSymbol::canEncodeCode128(const QString& text)
{
    if (text.isEmpty() || text.size() > kCode128MaxLength) {
        return false;
    }
    // ZXing reads some Latin-1 letters as function codes; only printable ASCII is taken as text.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

BarcodeSymbol BarcodeSymbol::code128(const QString& text)
{
    if (!canEncodeCode128(text)) {
        throw BarcodeError("Code 128 takes 1 to 80 printable ASCII characters");
    }
    try {
        // A requested size of 0 by 0 without margin gives one matrix cell per module, so the width
        // is the module count. Whoever draws the symbol has to leave the quiet zone around it.
        const ZXing::BitMatrix matrix =
            ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128).setMargin(0).encode(text.toStdString(), 0, 0);
        return BarcodeSymbol(matrix.width(), 1, modulesOf(matrix, 1));
    } catch (const std::exception& error) {
        throw BarcodeError(std::string("Code 128 encoding failed: ") + error.what());
    }
}

BarcodeSymbol BarcodeSymbol::qrCode(const QString& text, QrErrorCorrection level)
{
    try {
        const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                            .setEncoding(ZXing::CharacterSet::UTF8)
                                            .setEccLevel(zxingLevel(level))
                                            .setMargin(0)
                                            .encode(text.toStdWString(), 0, 0);
        return BarcodeSymbol(matrix.width(), matrix.height(), modulesOf(matrix, matrix.height()));
    } catch (const std::exception& error) {
        // The text may be a login payload: it stays out of the message.
        throw BarcodeError(std::string("QR encoding failed: ") + error.what());
    }
}

QPainterPath BarcodeSymbol::path(const QRectF& target) const
{
    QPainterPath path;
    // With winding fill, rectangles that overlap slightly through rounding stay filled; the
    // odd-even rule would leave holes there.
    path.setFillRule(Qt::WindingFill);
    // An empty grid would divide by zero below.
    if (_columns == 0 || _rows == 0) {
        return path;
    }
    const double moduleWidth = target.width() / _columns;
    const double moduleHeight = target.height() / _rows;
    for (int row = 0; row < _rows; ++row) {
        int column = 0;
        while (column < _columns) {
            if (!isDark(column, row)) {
                ++column;
                continue;
            }
            // A run of dark modules becomes one rectangle, so no seam can show inside it: at 10
            // units a module, dark columns 2 to 4 give a rectangle that starts at 20 and is 30
            // wide.
            const int start = column;
            while (column < _columns && isDark(column, row)) {
                ++column;
            }
            path.addRect(QRectF(target.left() + start * moduleWidth, target.top() + row * moduleHeight,
                                (column - start) * moduleWidth, moduleHeight));
        }
    }
    return path;
}

void BarcodeSymbol::paint(QPainter& painter, const QRectF& target, const QColor& color) const
{
    painter.fillPath(path(target), color);
}

#pragma once

// Camera frames for the decoder: symbols from ZXing-cpp's writer, printed on a paper label,
// slightly turned and out of focus on a grey, grainy background, the way a camera sees them.
// Header-only, so the benchmark uses the same frames.

#include "core/platform/camera_scanner.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <random>
#include <string>

// The symbologies of the two kinds of session: a badge (QR only) and every other code.
inline const QList<BarcodeSymbology> kBadgeSymbologies{BarcodeSymbology::qrCode};
inline const QList<BarcodeSymbology> kLabelSymbologies{
    BarcodeSymbology::qrCode, BarcodeSymbology::code128, BarcodeSymbology::code39,
    BarcodeSymbology::code93, BarcodeSymbology::codabar, BarcodeSymbology::ean13,
    BarcodeSymbology::ean8,   BarcodeSymbology::upcA,    BarcodeSymbology::upcE};

// An employee login payload as badges carry it: the prefix and 43 characters.
inline const std::string kBadgePayload = "TOVRAQR1:Ab3_x-9ZqLmN0pQrStUvWxYz012345678_-kJhG7Tw1";

struct CameraFrameSymbol {
    ZXing::BarcodeFormat format;
    std::string text;
    QPointF centre;          // in the frame
    double modulePx = 4;     // width of the narrowest bar, or of a QR module
    double degrees = 3;      // turned this far clockwise
    double barHeightPx = 90; // linear symbols only
};

namespace camera_frames_detail {

inline bool isMatrixFormat(ZXing::BarcodeFormat format)
{
    return format == ZXing::BarcodeFormat::QRCode;
}

// The dark modules as one path, a module being 1 × 1 (a linear symbol's bars 1 high), with the
// quiet zone around them; `size` receives the whole extent.
inline QPainterPath symbolModules(const CameraFrameSymbol& symbol, QSizeF& size)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(symbol.format).setMargin(0).encode(symbol.text, 0, 0);
    const bool matrixCode = isMatrixFormat(symbol.format);
    const int quiet = matrixCode ? 4 : 12;
    const int rows = matrixCode ? matrix.height() : 1;
    size = QSizeF(matrix.width() + 2 * quiet, matrixCode ? rows + 2 * quiet : 1);
    QPainterPath dark;
    dark.setFillRule(Qt::WindingFill);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y)) {
                dark.addRect(QRectF(quiet + x, matrixCode ? quiet + y : 0, 1, 1));
            }
        }
    }
    return dark;
}

// A 3×3 box blur: the camera's soft focus.
inline QImage blurred(const QImage& grey)
{
    QImage out(grey.size(), QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    for (int y = 0; y < h; ++y) {
        uchar* target = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= h) {
                    continue;
                }
                const uchar* source = grey.constScanLine(sy);
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx;
                    if (sx >= 0 && sx < w) {
                        sum += source[sx];
                        ++count;
                    }
                }
            }
            target[x] = uchar(sum / count);
        }
    }
    return out;
}

} // namespace camera_frames_detail

// A colour frame of the given size showing the symbols; none: only the background.
inline QImage renderCameraFrame(QSize size, const QList<CameraFrameSymbol>& symbols = {})
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient light(QPointF(0, 0), QPointF(size.width(), size.height()));
    light.setColorAt(0, QColor(70, 74, 78));
    light.setColorAt(1, QColor(140, 136, 130));
    painter.fillRect(frame.rect(), light);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CameraFrameSymbol& symbol : symbols) {
        QSizeF modules;
        const QPainterPath dark = camera_frames_detail::symbolModules(symbol, modules);
        const bool matrixCode = camera_frames_detail::isMatrixFormat(symbol.format);
        const QSizeF drawn(modules.width() * symbol.modulePx,
                           matrixCode ? modules.height() * symbol.modulePx : symbol.barHeightPx);
        painter.save();
        painter.translate(symbol.centre);
        painter.rotate(symbol.degrees);
        painter.translate(-drawn.width() / 2, -drawn.height() / 2);
        // The label's paper around the symbol, then the printed modules.
        painter.fillRect(QRectF(QPointF(-12, -12), drawn + QSizeF(24, 24)), QColor(235, 235, 235));
        painter.scale(drawn.width() / modules.width(), drawn.height() / modules.height());
        painter.fillPath(dark, QColor(25, 25, 25));
        painter.restore();
    }
    painter.end();

    QImage grey = camera_frames_detail::blurred(frame.convertToFormat(QImage::Format_Grayscale8));
    // Sensor grain, the same for every run.
    std::minstd_rand grain(7);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            line[x] = uchar(std::clamp(line[x] + noise(grain), 0, 255));
        }
    }
    return grey.convertToFormat(QImage::Format_RGB32);
}

/*
 * Reads one barcode from an image with ZXing and returns its text, format name and error
 * correction level, or nothing when no valid code is found. The define must stay above the ZXing
 * include to affect it.
 */
#define ZX_USE_UTF8
#include "support/barcode_reading.h"

#include <ZXing/ReadBarcode.h>

std::optional<DecodedBarcode> readBarcode(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view does not own the pixels, so gray must outlive it. QImage pads rows to 4 bytes (30
    // pixels take 32), hence the explicit row length.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        return std::nullopt;
    }
    return DecodedBarcode{QString::fromStdString(result.text()), QString::fromLatin1(ZXing::ToString(result.format())),
                          QString::fromStdString(result.ecLevel())};
}

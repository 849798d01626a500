#define ZX_USE_UTF8
#include "core/platform/camera_frame_decoder.h"

#include <ZXing/ReadBarcode.h>

namespace {

// The frame as it is, then at half size.
constexpr int kLayers = 2;

ZXing::BarcodeFormat zxingFormat(BarcodeSymbology symbology)
{
    switch (symbology) {
    case BarcodeSymbology::qrCode:
        return ZXing::BarcodeFormat::QRCode;
    case BarcodeSymbology::code128:
        return ZXing::BarcodeFormat::Code128;
    case BarcodeSymbology::code39:
        return ZXing::BarcodeFormat::Code39;
    case BarcodeSymbology::code93:
        return ZXing::BarcodeFormat::Code93;
    case BarcodeSymbology::codabar:
        return ZXing::BarcodeFormat::Codabar;
    case BarcodeSymbology::ean13:
        return ZXing::BarcodeFormat::EAN13;
    case BarcodeSymbology::ean8:
        return ZXing::BarcodeFormat::EAN8;
    case BarcodeSymbology::upcA:
        return ZXing::BarcodeFormat::UPCA;
    case BarcodeSymbology::upcE:
        return ZXing::BarcodeFormat::UPCE;
    }
    return ZXing::BarcodeFormat::None;
}

} // namespace

QImage cameraAnalysisImage(const QImage& frame)
{
    if (frame.isNull()) {
        return {};
    }
    QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    if (std::max(grey.width(), grey.height()) > kCameraAnalysisMaxSide) {
        grey =
            grey.scaled(kCameraAnalysisMaxSide, kCameraAnalysisMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return grey;
}

QList<DetectedBarcode> decodeCameraFrame(const QImage& frame, const QList<BarcodeSymbology>& symbologies)
{
    ZXing::BarcodeFormats formats;
    for (BarcodeSymbology symbology : symbologies) {
        formats |= zxingFormat(symbology);
    }
    QImage layer = cameraAnalysisImage(frame);
    // An empty format set would mean "every format" to the reader.
    if (layer.isNull() || formats.empty()) {
        return {};
    }
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    // The reader's own downscaling compares a linear code found in two layers through an
    // assertion that aborts the process (libzxing 1.4 is built with assertions). The half-size
    // layer, which finds the big and the blurred symbols, is therefore made here, and read
    // only when the frame itself gave nothing, as it misreads more.
    hints.setTryDownscale(false);
    QList<DetectedBarcode> barcodes;
    for (int pass = 0; pass < kLayers && barcodes.isEmpty(); ++pass) {
        if (pass > 0) {
            layer =
                layer.scaled(layer.width() / 2, layer.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const ZXing::ImageView view(layer.constBits(), layer.width(), layer.height(), ZXing::ImageFormat::Lum,
                                    int(layer.bytesPerLine()));
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
            if (result.isValid()) {
                barcodes.append(DetectedBarcode{QString::fromStdString(result.text()), std::nullopt});
            }
        }
    }
    return barcodes;
}

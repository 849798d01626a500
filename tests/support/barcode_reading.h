#pragma once

#include <QImage>
#include <QString>

#include <optional>

struct DecodedBarcode {
    QString text;
    QString format;  // "Code128", "QRCode", ...
    QString ecLevel; // QR: "L", "M", "Q" or "H"
};

// The first barcode ZXing finds in the image, in any orientation.
std::optional<DecodedBarcode> readBarcode(const QImage& image);

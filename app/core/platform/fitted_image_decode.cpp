/*
 * Decodes at reduced size where the reader knows the size beforehand, and scales afterwards
 * whatever still exceeds the bounds.
 */
#include "core/platform/fitted_image_decode.h"

#include <QBuffer>
#include <QImageReader>

QImage decodeImageFitted(const QByteArray& bytes, QSize bounds)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Readers that know the size decode straight to the smaller one (JPEG does it cheaply).
    if (size.isValid() && (size.width() > bounds.width() || size.height() > bounds.height())) {
        reader.setScaledSize(size.scaled(bounds, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // size() ignores the rotation applied on reading: within 800x600, a 4000x3000 picture turned
    // by 90 degrees arrives as 600x800 and becomes 450x600.
    if (!image.isNull() && (image.width() > bounds.width() || image.height() > bounds.height())) {
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

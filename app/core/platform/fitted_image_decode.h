#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes image file bytes with Qt's image plugins (JPEG, PNG, WebP …) to at most `bounds`,
// keeping the aspect ratio; a smaller image keeps its size. A null image when the bytes do not
// decode. Large pictures take long: run it on a worker.
QImage decodeImageFitted(const QByteArray& bytes, QSize bounds);

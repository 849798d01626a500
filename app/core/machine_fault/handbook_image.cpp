/*
 * Scales a photo down to the handbook's maximum width and height and encodes it as PNG.
 * prepareHandbookImageNow does this on the calling thread; prepareHandbookImage runs it on a pool
 * thread and waits no longer than the limit.
 */
#include "core/machine_fault/handbook_image.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroSignal>

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many pixels a photo is no photo of a machine but a decompression bomb.
constexpr qint64 kMaxSourcePixels = 200LL * 1000 * 1000;

} // namespace

std::optional<HandbookImage> prepareHandbookImageNow(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The header's size; the pixels are decoded once, already at the sheet's size.
    const QSize stored = reader.size();
    // An unreadable size comes back as -1 by -1. The product is taken in 64 bits, since 50000 by
    // 50000 would overflow an int.
    if (stored.width() < 1 || stored.height() < 1
        || static_cast<qint64>(stored.width()) * stored.height() > kMaxSourcePixels) {
        return std::nullopt;
    }
    // The flag is also part of a 270 degree turn, so both quarter turns swap the sides.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const double shownWidth = turned ? stored.height() : stored.width();
    const double shownHeight = turned ? stored.width() : stored.height();
    // The width is fitted first, then the height if still too tall. Were the limits 800 by 600, a
    // 4000 by 6000 photo would get 0.2, still 1200 high, and so 0.1.
    double scale = shownWidth > kHandbookImageMaxWidth ? kHandbookImageMaxWidth / shownWidth : 1.0;
    if (shownHeight * scale > kHandbookImageMaxHeight) {
        scale = kHandbookImageMaxHeight / shownHeight;
    }
    const int targetWidth = std::clamp(static_cast<int>(std::round(shownWidth * scale)), 1, kHandbookImageMaxWidth);
    const double exact = targetWidth / shownWidth;
    const int targetHeight = std::max(1, static_cast<int>(std::round(shownHeight * exact)));
    // The reader scales before it turns, so a turned photo needs its target sides swapped.
    reader.setScaledSize(turned ? QSize(targetHeight, targetWidth) : QSize(targetWidth, targetHeight));
    const QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return std::nullopt;
    }
    HandbookImage prepared;
    QBuffer png(&prepared.bytes);
    png.open(QIODevice::WriteOnly);
    if (!image.save(&png, "PNG") || prepared.bytes.isEmpty()) {
        return std::nullopt;
    }
    prepared.width = image.width();
    prepared.height = image.height();
    return prepared;
}

QCoro::Task<std::optional<HandbookImage>> prepareHandbookImage(QByteArray bytes, std::chrono::milliseconds limit)
{
    if (bytes.isEmpty()) {
        co_return std::nullopt;
    }
    // The task gets its own copy of the bytes, so a decode that outlasts the limit does not depend
    // on this coroutine.
    QFutureWatcher<std::optional<HandbookImage>> watcher;
    watcher.setFuture(QtConcurrent::run(
        [](const QByteArray& photo) -> std::optional<HandbookImage> {
            try {
                return prepareHandbookImageNow(photo);
            } catch (...) {
                return std::nullopt;
            }
        },
        bytes));
    if (!watcher.isFinished()) {
        co_await qCoro(&watcher, &QFutureWatcherBase::finished, limit);
    }
    // A photo still decoding is left to finish on its own; its result is not used.
    if (!watcher.isFinished()) {
        co_return std::nullopt;
    }
    co_return watcher.result();
}

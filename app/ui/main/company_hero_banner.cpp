#include "ui/main/company_hero_banner.h"

#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"
#include "ui/toolkit/next_frame.h"

#include <QImageReader>
#include <QPainter>
#include <QPointer>

namespace {

const QString kBannerAsset = QStringLiteral(":/assets/branding/homepage_hero_banner.png");
// The banner's darkest blue, shown until the image is decoded.
const QColor kPlaceholder(0x0A, 0x23, 0x4F);

double imageHeight(int contentWidth)
{
    return contentWidth / CompanyHeroBanner::kImageAspect;
}

} // namespace

CompanyHeroBanner::CompanyHeroBanner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("companyHeroBanner"));
    setFixedSize(0, 0);
}

int CompanyHeroBanner::visibleHeight(int contentWidth)
{
    if (contentWidth <= 0) {
        return 0;
    }
    const double share = contentWidth < 600 ? 0.75 : contentWidth < 900 ? 0.72 : 0.68;
    return qRound(imageHeight(contentWidth) * share);
}

void CompanyHeroBanner::setContentWidth(int contentWidth)
{
    contentWidth = qMax(0, contentWidth);
    if (contentWidth == _contentWidth) {
        return;
    }
    _contentWidth = contentWidth;
    setFixedSize(contentWidth, visibleHeight(contentWidth));
    _decodeIfNeeded();
    update();
}

QSize CompanyHeroBanner::_pixelSize() const
{
    return (QSizeF(_contentWidth, visibleHeight(_contentWidth)) * devicePixelRatioF()).toSize();
}

void CompanyHeroBanner::_decodeIfNeeded()
{
    if (_decoding || _contentWidth <= 0 || _image.size() == _pixelSize()) {
        return;
    }
    fireAndForget(_decode(_pixelSize()));
}

QCoro::Task<void> CompanyHeroBanner::_decode(QSize pixels)
{
    _decoding = true;
    QPointer<CompanyHeroBanner> self(this);
    // The placeholder is in the window's first frame anyway: the decode starts after it, so that
    // on a two-core PC it does not compete with the start-up for the second core.
    co_await afterNextFrame(this);
    if (!self) {
        co_return;
    }
    // Decoding the 1916-pixel PNG takes longer than a frame: a worker does it, scaling as it
    // reads and keeping only the part that shows, so no full-size copy is kept.
    const QImage decoded = co_await onWorker(
        [](QSize shown) {
            // Named as PNG: a reader left to guess loads every image plugin to ask it.
            QImageReader reader(kBannerAsset, "png");
            reader.setAutoDetectImageFormat(false);
            reader.setScaledSize(QSize(shown.width(), qRound(imageHeight(shown.width()))));
            reader.setScaledClipRect(QRect(QPoint(0, 0), shown));
            return reader.read();
        },
        pixels);
    if (!self) {
        co_return;
    }
    _decoding = false;
    if (!decoded.isNull()) {
        _image = QPixmap::fromImage(decoded);
        _image.setDevicePixelRatio(devicePixelRatioF());
        update();
        emit imageReady();
    }
    // The width may have changed while the worker ran.
    if (!decoded.isNull() || pixels != _pixelSize()) {
        _decodeIfNeeded();
    }
}

void CompanyHeroBanner::paintEvent(QPaintEvent*)
{
    if (_contentWidth <= 0) {
        return;
    }
    QPainter painter(this);
    if (_image.isNull()) {
        painter.fillRect(rect(), kPlaceholder);
        return;
    }
    // The top of the picture, as wide as the box. Until the decode at a new width is done, the
    // last one is scaled to the width; what falls below the box is clipped away.
    const double height = double(_contentWidth) * _image.height() / _image.width();
    painter.drawPixmap(QRectF(0, 0, _contentWidth, height), _image, _image.rect());
    if (_image.size() != _pixelSize()) {
        _decodeIfNeeded();
    }
}

/*
 * Shows the top part of an image scaled to the column's width. setContentWidth fixes the widget's
 * size and drops the scaled copy; the next paintEvent makes a new one from the shared original and
 * keeps it until the width or the screen's pixel ratio changes.
 */
#include "main/company_hero_banner.h"

#include <QPainter>

namespace {

const QString kBannerAsset = QStringLiteral(":/assets/branding/homepage_hero_banner.png");

const QPixmap& bannerImage()
{
    // Loaded on first use, because a QPixmap needs the GUI application to exist.
    static const QPixmap image(kBannerAsset);
    return image;
}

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
    // At 800 wide the full image is about 342.8 high, and 0.72 of that rounds to 247.
    return qRound(imageHeight(contentWidth) * share);
}

void CompanyHeroBanner::setContentWidth(int contentWidth)
{
    contentWidth = qMax(0, contentWidth);
    if (contentWidth == _contentWidth) {
        return;
    }
    _contentWidth = contentWidth;
    _scaled = QPixmap();
    setFixedSize(contentWidth, visibleHeight(contentWidth));
    update();
}

void CompanyHeroBanner::paintEvent(QPaintEvent*)
{
    if (_contentWidth <= 0 || bannerImage().isNull()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The full image height, not the visible one, so the picture keeps its proportions.
    const QSize box(_contentWidth, qRound(imageHeight(_contentWidth)));
    if (_scaled.isNull() || _scaled.devicePixelRatio() != ratio) {
        // Scaled once per width; smooth scaling of the 1916-pixel image on every paint is slow.
        _scaled = bannerImage().scaled(box * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Without this, the copy would be drawn enlarged: at ratio 2 an 800-wide box holds 1600
        // pixels.
        _scaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    // Top-centred; the part below the widget's height is clipped away.
    painter.drawPixmap(0, 0, _scaled);
}

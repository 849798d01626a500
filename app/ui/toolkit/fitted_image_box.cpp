/*
 * Paints a rounded panel, then either the placeholder or the picture, and the outline last so that
 * it lies over the picture's edge. The setters store their value and schedule a repaint; the
 * scaling is worked out anew in each paint.
 */
#include "ui/toolkit/fitted_image_box.h"

#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QPainter>
#include <QPainterPath>

FittedImageBox::FittedImageBox(int height, int cornerRadius, QWidget* parent)
    : QWidget(parent)
    , _cornerRadius(cornerRadius)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FittedImageBox::setImage(const QImage& image)
{
    _image = image;
    update();
}

void FittedImageBox::clearImage()
{
    _image = QImage();
    update();
}

void FittedImageBox::setPlaceholder(const QString& text)
{
    _placeholder = shownText(text);
    update();
}

void FittedImageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel inwards puts the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, _cornerRadius, _cornerRadius);
    painter.fillPath(outline, ThemeColor::panelFill);
    if (_image.isNull()) {
        painter.setPen(ThemeColor::mutedText);
        painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap, _placeholder);
    } else {
        painter.setClipPath(outline);
        // A 400 x 100 picture in a 200 x 100 box becomes 200 x 50 and starts at y = 25.
        const QSize fitted = _image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, _image);
        // Left on, the clip would cut off the outer half of the outline.
        painter.setClipping(false);
    }
    painter.setPen(QPen(ThemeColor::boxOutline, 1));
    painter.drawPath(outline);
}

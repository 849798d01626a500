/*
 * Shows a picture in a popup where the wheel zooms and dragging moves it. The view keeps a zoom
 * factor and the offset of the picture's top left corner; fitting, wheel and drag change these
 * two, and painting only reads them. Photo bytes are first decoded on a worker, then passed to the
 * same dialog.
 */
#include "ui/toolkit/photo_zoom_dialog.h"

#include "core/base/worker.h"
#include "core/platform/fitted_image_decode.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 8.0;
// The largest picture the view is given; a larger photo is scaled down to it.
const QSize kLargestPicture(4096, 4096);

} // namespace

PhotoZoomView::PhotoZoomView(QImage image, QWidget* parent)
    : QWidget(parent)
    , _image(std::move(image))
{
    setObjectName(QStringLiteral("photoZoomView"));
    setMinimumSize(200, 200);
    setCursor(Qt::OpenHandCursor);
}

void PhotoZoomView::_fit()
{
    // Leaves `_fitted` false, so a later resize tries again.
    if (_image.isNull() || width() < 1 || height() < 1) {
        return;
    }
    // The 1.0 keeps small pictures at their own size. A 4000 by 3000 picture in an 800 by 800 view
    // gets zoom 0.2 and offset (0, 100).
    _zoom = std::min({1.0, double(width()) / _image.width(), double(height()) / _image.height()});
    _offset = QPointF((width() - _image.width() * _zoom) / 2, (height() - _image.height() * _zoom) / 2);
    _fitted = true;
}

void PhotoZoomView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Fits just once, so a later resize keeps the user's zoom and position.
    if (!_fitted) {
        _fit();
    }
}

void PhotoZoomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(_offset, QSizeF(_image.size()) * _zoom), _image);
}

void PhotoZoomView::wheelEvent(QWheelEvent* event)
{
    // The factors are reciprocal: one step in and one step out cancel unless a limit was hit.
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    const double zoom = std::clamp(_zoom * factor, kMinZoom, kMaxZoom);
    const QPointF at = event->position();
    // The point under the pointer stays where it is.
    _offset = at - (at - _offset) * (zoom / _zoom);
    // Set after the offset, which needs the old zoom. With the pointer at 300, offset 100 and zoom
    // going from 1 to 1.25, the offset becomes 300 - 200 * 1.25 = 50.
    _zoom = zoom;
    update();
    event->accept();
}

void PhotoZoomView::mousePressEvent(QMouseEvent* event)
{
    _dragFrom = event->position();
}

void PhotoZoomView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        _offset += event->position() - _dragFrom;
        // Moves the starting point along, so each event adds only its own step.
        _dragFrom = event->position();
        update();
    }
}

void showPhotoZoomDialog(QWidget* parent, const QImage& image)
{
    auto* dialog = new QDialog(parent, Qt::Popup);
    dialog->setObjectName(QStringLiteral("photoZoomDialog"));
    // Nobody keeps a pointer to the dialog, so closing it has to free it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PhotoZoomView(image, dialog));
    const QWidget* window = parent ? parent->window() : nullptr;
    const QRect area = window ? window->geometry() : QRect(0, 0, 1024, 768);
    // Leaves a tenth of the window free on each side.
    dialog->setGeometry(area.adjusted(area.width() / 10, area.height() / 10, -area.width() / 10, -area.height() / 10));
    dialog->show();
}

QCoro::Task<void> showPhotoBytesZoomed(QWidget* parent, QByteArray bytes)
{
    // The parent may be destroyed while the worker decodes; the pointer is then null and no dialog
    // opens.
    QPointer<QWidget> alive(parent);
    const QImage picture = co_await onWorker(&decodeImageFitted, std::move(bytes), kLargestPicture);
    if (alive && !picture.isNull()) {
        showPhotoZoomDialog(alive, picture);
    }
}

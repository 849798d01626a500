#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <QCoroTask>

// A photo to look at closely: the wheel zooms around the pointer, dragging pans.
class PhotoZoomView : public QWidget {
    Q_OBJECT
public:
    explicit PhotoZoomView(QImage image, QWidget* parent = nullptr);

    double zoom() const { return _zoom; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fit();

    QImage _image;
    double _zoom = 1.0;
    QPointF _offset; // top-left corner of the picture in the view
    QPointF _dragFrom;
    bool _fitted = false;
};

// Shows the photo over `parent`'s window; a click outside it closes it.
void showPhotoZoomDialog(QWidget* parent, const QImage& image);
// Decodes the photo's bytes on a worker, then shows them over `parent` when it is still there and
// the bytes are a picture.
QCoro::Task<void> showPhotoBytesZoomed(QWidget* parent, QByteArray bytes);

#pragma once

#include <QPixmap>
#include <QWidget>
#include <QCoroTask>

// The company banner at the top of the home screen: the banner image laid out as wide as the
// home column, of which only the top part shows.
class CompanyHeroBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr double kImageAspect = 2.3337393422655297; // 1916 / 821

    explicit CompanyHeroBanner(QWidget* parent = nullptr);

    // Also sets the banner's fixed size; 0 or less leaves it empty.
    void setContentWidth(int contentWidth);
    int contentWidth() const { return _contentWidth; }

    // Height of the visible part: 0.75 of the image box below 600, 0.72 below 900, else 0.68.
    static int visibleHeight(int contentWidth);

    // The image as it is kept: the part that shows, decoded at the size it is shown at, in
    // device pixels; null until the first decode is done.
    QPixmap image() const { return _image; }

signals:
    // A decode at the shown size has been taken in.
    void imageReady();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize _pixelSize() const;
    // Decodes the image at the shown size on a worker; one decode at a time, again when the
    // size changed meanwhile.
    void _decodeIfNeeded();
    QCoro::Task<void> _decode(QSize pixels);

    int _contentWidth = 0;
    QPixmap _image;
    bool _decoding = false;
};

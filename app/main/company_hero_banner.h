#pragma once

#include <QPixmap>
#include <QWidget>

// The company banner at the top of the home screen: the banner image laid out as wide as the
// home column, of which only the top part shows.
class CompanyHeroBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr double kImageAspect = 2.3337393422655297;  // 1916 / 821

    explicit CompanyHeroBanner(QWidget* parent = nullptr);

    // Also sets the banner's fixed size; 0 or less leaves it empty.
    void setContentWidth(int contentWidth);
    int contentWidth() const { return _contentWidth; }

    // Height of the visible part: 0.75 of the image box below 600, 0.72 below 900, else 0.68.
    static int visibleHeight(int contentWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _contentWidth = 0;
    QPixmap _scaled;
};

#pragma once

#include <QPixmap>
#include <QWidget>

// A leaving page's last picture, standing in its place while it fades out over the page
// beneath, so the page itself can go at once. A widget of its own without children, so that
// the page beneath is drawn whole behind it. It takes the clicks on it, as the page did, so a
// second click during the fade never reaches the page beneath.
class LeavingPageSnapshot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    // Takes the page's picture and geometry and is shown above the page's siblings.
    LeavingPageSnapshot(QWidget* page, QWidget* parent);

    qreal opacity() const { return _opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _picture;
    qreal _opacity = 1.0;
};

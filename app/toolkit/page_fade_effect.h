#pragma once

#include <QGraphicsEffect>
#include <QPixmap>

// A page drawn at an opacity while it comes or goes. Unlike QGraphicsOpacityEffect, which
// takes a new window-sized picture for every frame of the fade, it draws the page into one
// picture it keeps for the whole fade and lets go of with the effect.
class PageFadeEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit PageFadeEffect(QWidget* page);

    qreal opacity() const { return _opacity; }
    void setOpacity(qreal opacity);

protected:
    void draw(QPainter* painter) override;

private:
    QWidget* _page;
    qreal _opacity = 1.0;
    QPixmap _frame;
};

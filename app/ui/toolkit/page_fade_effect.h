#pragma once

#include <QBrush>
#include <QGraphicsEffect>
#include <QPixmap>

// A page coming in: drawn at an opacity over `backdrop`, the background it fades in on. Qt
// leaves the area beneath a page's opaque children unpainted even while an effect makes them
// translucent, so without the backdrop they would fade in over black. Unlike
// QGraphicsOpacityEffect, which takes a new window-sized picture for every frame of the fade,
// it draws the page into one picture it keeps for the whole fade and lets go of with the effect.
class PageFadeEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    PageFadeEffect(QWidget* page, QBrush backdrop);

    qreal opacity() const { return _opacity; }
    void setOpacity(qreal opacity);

protected:
    void draw(QPainter* painter) override;

private:
    QWidget* _page;
    QBrush _backdrop;
    qreal _opacity = 1.0;
    QPixmap _frame;
};

#pragma once

#include <QColor>
#include <QLabel>

// A label on a rounded fill, e.g. a step's number in a circle: the text in its palette's
// colour over the fill, drawn without a style sheet (see rounded_panel.h).
class BadgeLabel : public QLabel {
    Q_OBJECT
public:
    BadgeLabel(const QString& text, const QColor& fill, int radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill;
    int _radius;
};

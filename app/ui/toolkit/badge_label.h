#pragma once

#include <QColor>
#include <QLabel>

// A label on a rounded fill, e.g. a step's number in a circle: the text in its palette's
// colour over the fill, drawn without a style sheet (see rounded_panel.h).
class BadgeLabel : public QLabel {
    Q_OBJECT
public:
    BadgeLabel(const QString& text, const QColor& fill, int radius, QWidget* parent = nullptr);

    // Sizes the badge to its text in its font: `minimum` at least, as wide as the text needs up
    // to `maxWidth`. A longer text is cut with "…" and shown whole in the tool tip, so that a
    // long number never shows as a slice of its digits.
    void fitText(const QString& text, QSize minimum, int maxWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill;
    int _radius;
};

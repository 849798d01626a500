#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

class QLayoutItem;

// The width of the centred content column for an offered width (an infinite offer gives 1400).
// The steps are deliberate: 599 stays 599, 600 becomes 540, 900 becomes 828.
double pageColumnWidth(double offered);

// Every screen body's column: the child sits in a box of pageColumnWidth() at the top centre of
// the offered area, inside the optional padding. Inside a fixed area the box fills the height;
// inside a scroll area (height for width) it is as high as its content.
class PageColumn : public QWidget {
    Q_OBJECT
public:
    explicit PageColumn(QWidget* child, std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    // The box that holds the child, in this widget's coordinates.
    QRect boxGeometry() const;

private:
    QWidget* _child;
};

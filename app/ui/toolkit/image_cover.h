#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// Draws the image scaled to cover the area, its middle kept and the rest cut off.
void drawImageCovering(QPainter& painter, const QRect& area, const QImage& image);

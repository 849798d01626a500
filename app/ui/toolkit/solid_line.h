#pragma once

#include <QColor>

class QFrame;
class QWidget;

// A rule one pixel high in `color` (translucent or not), as wide as its layout makes it.
QFrame* solidLine(QWidget* parent, const QColor& color);

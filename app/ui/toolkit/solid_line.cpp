/*
 * Colours the line through its palette and automatic background fill, so it needs neither style
 * sheet nor paint code.
 */
#include "ui/toolkit/solid_line.h"

#include <QFrame>
#include <QPalette>

QFrame* solidLine(QWidget* parent, const QColor& color)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

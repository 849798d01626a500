/*
 * Builds a QLabel fixed to plain text, changing copies of its font and palette and setting them
 * back so that other attributes stay inherited.
 */
#include "toolkit/plain_text_label.h"

#include <QLabel>

QLabel* plainTextLabel(QWidget* parent, int pixelSize, QFont::Weight weight, const QColor& color,
                       Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    // WindowText is the role a QLabel draws its text with.
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

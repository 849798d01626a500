/*
 * Bounds a label in three ways before or during layout: setText cuts the text through shownText,
 * setMaximumLines caps the height, and minimumSizeHint caps the width a wrapped label insists on.
 */
#include "ui/toolkit/plain_text_label.h"

QString shownText(const QString& text)
{
    if (text.size() <= kShownTextLimit) {
        return text;
    }
    // One place is kept for the ellipsis: 1001 characters become 999 plus "…", or 998 plus "…"
    // when the 999th is the first half of a pair.
    qsizetype kept = kShownTextLimit - 1;
    // Never half a surrogate pair.
    if (text.at(kept - 1).isHighSurrogate()) {
        --kept;
    }
    return text.left(kept) + QChar(0x2026);
}

PlainTextLabel::PlainTextLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void PlainTextLabel::setText(const QString& text)
{
    QLabel::setText(shownText(text));
}

void PlainTextLabel::setMaximumLines(int lines)
{
    const QMargins margins = contentsMargins();
    // Measured with the font and margins of this moment, so a later change of either needs another
    // call.
    setMaximumHeight(fontMetrics().lineSpacing() * lines + margins.top() + margins.bottom() + 2 * margin());
}

QSize PlainTextLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    if (wordWrap()) {
        hint.setWidth(qMin(hint.width(), fontMetrics().averageCharWidth() * kLongestKeptWord));
    }
    return hint;
}

PlainTextLabel* plainTextLabel(QWidget* parent, int pixelSize, QFont::Weight weight, const QColor& color,
                               Qt::Alignment alignment)
{
    auto* label = new PlainTextLabel(parent);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

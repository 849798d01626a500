/*
 * Breaks the text into lines with QTextLayout and draws them one below the other. _linesFor() does
 * the breaking for both painting and the height, so the two agree for the same width and font;
 * nothing is cached.
 */
#include "ui/toolkit/elided_text_label.h"

#include "ui/toolkit/plain_text_label.h"

#include <QPainter>
#include <QTextLayout>

ElidedTextLabel::ElidedTextLabel(QString text, int maxLines, QWidget* parent)
    : QWidget(parent)
    , _text(shownText(text))
    , _maxLines(qMax(1, maxLines))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList ElidedTextLabel::_linesFor(int width) const
{
    QStringList lines;
    if (_text.isEmpty() || width <= 0) {
        return lines;
    }
    const QFontMetrics metrics(font());
    QTextLayout layout(_text, font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With _maxLines 3 this holds once two lines are stored, so the third takes the rest; with
        // 1 the first pass takes the whole text.
        if (lines.size() == _maxLines - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = _text.mid(line.textStart()).simplified();
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QStringList ElidedTextLabel::visibleLines() const
{
    return _linesFor(width());
}

int ElidedTextLabel::heightForWidth(int width) const
{
    // An empty text has no lines but still takes the height of one.
    return qMax(1, int(_linesFor(width).size())) * QFontMetrics(font()).lineSpacing();
}

QSize ElidedTextLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 900 pixels wide asks for 320 and the height of its wrapped lines, a short one just
    // for its own width.
    const int width = qMin(metrics.horizontalAdvance(_text), 320);
    return {width, heightForWidth(qMax(width, 1))};
}

QSize ElidedTextLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

void ElidedTextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    int y = 0;
    for (const QString& line : visibleLines()) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

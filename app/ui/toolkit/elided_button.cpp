/*
 * Keeps the whole text in _fullText and hands the base button a copy cut to the room inside it.
 * _elide() makes that copy again whenever the text, size, font or style changes.
 */
#include "ui/toolkit/elided_button.h"

#include "ui/toolkit/plain_text_label.h"

#include <QEvent>
#include <QStyleOptionButton>

ElidedButton::ElidedButton(const QString& text, QWidget* parent)
    : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedButton::setFullText(const QString& text)
{
    _fullText = shownText(text);
    setToolTip(text);
    _elide();
}

QSize ElidedButton::minimumSizeHint() const
{
    // Any width will do: the text shortens instead.
    return QSize(0, QPushButton::minimumSizeHint().height());
}

void ElidedButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    _elide();
}

void ElidedButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        _elide();
    }
}

void ElidedButton::_elide()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    int available = contents.width();
    if (!icon().isNull()) {
        available -= iconSize().width() + 6;
    }
    // An icon wider than the contents would make the width negative: 20 pixels with a 24-pixel
    // icon leaves 20 - 30 = -10, taken as 0.
    const QString shown = fontMetrics().elidedText(_fullText, Qt::ElideRight, qMax(0, available));
    // Skipping an unchanged text spares the button a needless update on each resize.
    if (shown != text()) {
        setText(shown);
    }
}

#include "ui/toolkit/tovra_style.h"

#include "ui/toolkit/rounded_panel.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

constexpr int kRadius = 8;
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 8;

enum class ButtonKind { other, filled, outlined };

ButtonKind buttonKind(const QWidget* widget)
{
    if (!qobject_cast<const QPushButton*>(widget)) {
        return ButtonKind::other;
    }
    if (widget->property("filled").toBool()) {
        return ButtonKind::filled;
    }
    return widget->property("outlined").toBool() ? ButtonKind::outlined : ButtonKind::other;
}

int outlineWidth(ButtonKind kind)
{
    return kind == ButtonKind::outlined ? 1 : 0;
}

} // namespace

TovraStyle::TovraStyle(const Colors& colors)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , _colors(colors)
{
}

void TovraStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    const ButtonKind kind = buttonKind(widget);
    if (kind == ButtonKind::other) {
        return;
    }
    // The text keeps its colour while disabled; the filled button's fill says it is.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, kind == ButtonKind::filled ? QColor(Qt::white) : _colors.primary);
    widget->setPalette(palette);
}

void TovraStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const ButtonKind kind = buttonKind(widget);
    if (element != CE_PushButtonBevel || kind == ButtonKind::other) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (kind == ButtonKind::filled) {
        const bool enabled = option->state & State_Enabled;
        paintRoundedRect(*painter, QRectF(option->rect), enabled ? _colors.primary : _colors.disabledFill, QColor(),
                         kRadius);
    } else {
        paintRoundedRect(*painter, QRectF(option->rect), QColor(), _colors.outline, kRadius);
    }
}

QSize TovraStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    const ButtonKind kind = buttonKind(widget);
    if (type != CT_PushButton || kind == ButtonKind::other) {
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    }
    const int edge = outlineWidth(kind);
    return contentsSize + QSize(2 * (kPaddingX + edge), 2 * (kPaddingY + edge));
}

QRect TovraStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const ButtonKind kind = buttonKind(widget);
    if (kind == ButtonKind::other || (element != SE_PushButtonContents && element != SE_PushButtonFocusRect)) {
        return QProxyStyle::subElementRect(element, option, widget);
    }
    const int edge = outlineWidth(kind);
    if (element == SE_PushButtonFocusRect) {
        return option->rect.adjusted(edge, edge, -edge, -edge);
    }
    return option->rect.adjusted(kPaddingX + edge, kPaddingY + edge, -kPaddingX - edge, -kPaddingY - edge);
}

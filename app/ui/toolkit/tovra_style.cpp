/*
 * Draws and measures the push buttons marked by dynamic properties, paints scroll bars, fixes the
 * dialog button order and leaves the rest to Fusion. The button overrides ask buttonKind first, so
 * an unmarked button keeps Fusion's look, and the size and contents rectangles share the same
 * padding and outline width. The text colour is not painted here: polish writes it into the
 * widget's palette from the properties as they stand at that moment, whereas fill and outline read
 * them again at each paint.
 */
#include "ui/toolkit/tovra_style.h"

#include "ui/toolkit/rounded_panel.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

constexpr int kRadius = 8;
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 8;

enum class ButtonKind { other, filled, outlined };

// A null widget gives other, since qobject_cast passes null through. When both properties are
// true, "filled" wins because it is tested first.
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

bool isDestructive(const QWidget* widget)
{
    return widget && widget->property("destructive").toBool();
}

int outlineWidth(ButtonKind kind)
{
    // The outline is counted in the size as well as in the contents rectangle, so it takes nothing
    // from the padding.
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
    // White on a filled button, whose fill turns grey while disabled; an outlined button's text
    // turns grey with its outline.
    QPalette palette = widget->palette();
    if (kind == ButtonKind::filled) {
        palette.setColor(QPalette::ButtonText, Qt::white);
    } else {
        palette.setColor(QPalette::ButtonText, isDestructive(widget) ? _colors.danger : _colors.primary);
        // Has to follow the call above, which sets the colour for all palette groups, the disabled
        // one included; in the other order the grey would be overwritten.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, _colors.disabledInk);
    }
    widget->setPalette(palette);
}

void TovraStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // Ordinary sliders use the same option class, so the control is tested along with the cast.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->fillRect(bar->rect, _colors.scrollGroove);
    // Fusion's arrows at the ends, on the groove.
    QStyleOptionSlider arrows(*bar);
    // Masked on a copy, so that Fusion does not paint its own groove and handle over these, while
    // the original option still tells below whether the handle was asked for.
    arrows.subControls &= SC_ScrollBarAddLine | SC_ScrollBarSubLine;
    QProxyStyle::drawComplexControl(control, &arrows, painter, widget);

    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    // An empty range has nothing to scroll, so only the groove and arrows remain.
    if (!(bar->subControls & SC_ScrollBarSlider) || handle.isEmpty() || bar->maximum <= bar->minimum) {
        return;
    }
    const bool active =
        (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    // Inset across the bar, so that the groove shows on both sides of the handle.
    const QRectF inset = bar->orientation == Qt::Vertical ? QRectF(handle).adjusted(2, 1, -2, -1)
                                                          : QRectF(handle).adjusted(1, 2, -1, -2);
    // Half the shorter side makes the ends fully round: a vertical handle of 14 by 60 is inset to
    // 10 by 58 and gets a radius of 5.
    const int radius = int(std::min(inset.width(), inset.height()) / 2);
    paintRoundedRect(*painter, inset, active ? _colors.scrollHandleActive : _colors.scrollHandle, QColor(), radius);
}

void TovraStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const ButtonKind kind = buttonKind(widget);
    // Only the bevel is replaced. The label is still drawn by the base style, which takes its
    // colour from the palette set in polish.
    if (element != CE_PushButtonBevel || kind == ButtonKind::other) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool enabled = option->state & State_Enabled;
    const bool destructive = isDestructive(widget);
    if (kind == ButtonKind::filled) {
        // The disabled state is tested first, so a disabled destructive button is grey, not red.
        const QColor fill = !enabled ? _colors.disabledFill : destructive ? _colors.danger : _colors.primary;
        paintRoundedRect(*painter, QRectF(option->rect), fill, QColor(), kRadius);
    } else {
        const QColor outline = !enabled ? _colors.disabledInk : destructive ? _colors.danger : _colors.outline;
        paintRoundedRect(*painter, QRectF(option->rect), QColor(), outline, kRadius);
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
    // Contents of 60 by 20 give 92 by 36 for a filled button and 94 by 38 for an outlined one.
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
    // Reverses sizeFromContents: an outlined button of 94 by 38 gets back its 60 by 20 for the
    // contents. A change to the padding in one must be matched in the other.
    return option->rect.adjusted(kPaddingX + edge, kPaddingY + edge, -kPaddingX - edge, -kPaddingY - edge);
}

int TovraStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    // Cancel first, the action after it (GNOME's order), whatever the platform would do.
    if (hint == SH_DialogButtonLayout) {
        return QDialogButtonBox::GnomeLayout;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

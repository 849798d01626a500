/*
 * Keeps a menu label on one line by choosing the largest font size from 16 down to 8 pixels that
 * fits, again after each change of label or size.
 */
#include "ui/jobs/erp_menu_button.h"

#include "ui/toolkit/plain_text_label.h"

#include <QResizeEvent>

namespace {
constexpr int kBasePixelSize = 16;
constexpr int kSmallestPixelSize = 8;
// Icon, the gap after it and the button's own side padding.
constexpr int kReservedWidth = 24 + 8 + 32;
} // namespace

ErpMenuButton::ErpMenuButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, shownText(text), parent)
    , _basePixelSize(kBasePixelSize)
{
    setIconSize(QSize(24, 24));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An explicit minimum replaces the one derived from the text, so a layout can make the button
    // narrower than its label and the font gets to shrink.
    setMinimumWidth(kReservedWidth);
    _fitFont();
}

void ErpMenuButton::setLabel(const QString& text)
{
    setText(shownText(text));
    _fitFont();
}

void ErpMenuButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    _fitFont();
}

void ErpMenuButton::_fitFont()
{
    QFont candidate = font();
    // A button 200 wide leaves 200 - 64 = 136 pixels for the text.
    const int room = std::max(0, width() - kReservedWidth);
    // Starts from the base size each time, so the font grows back when the button widens. At 8 the
    // search ends even if the text is still too wide.
    for (int size = _basePixelSize; size >= kSmallestPixelSize; --size) {
        candidate.setPixelSize(size);
        if (QFontMetrics(candidate).horizontalAdvance(text()) <= room || size == kSmallestPixelSize) {
            break;
        }
    }
    if (candidate != font()) {
        setFont(candidate);
    }
}

/*
 * Builds a history card once, in the constructor: the icon at the left and the title above the
 * subtitle beside it. The texts and the icon colour have no setters, so the detail page makes new
 * entries at each render; only the icon kind is kept, for icon().
 */
#include "ui/war_room/war_room_history_entry.h"

#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WarRoomHistoryEntry::WarRoomHistoryEntry(ToolkitIcon icon, const QColor& iconColor, const QString& title,
                                         const QString& subtitle, QWidget* parent)
    : RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12, parent)
    , _icon(icon)
{
    setObjectName(QStringLiteral("historyEntry"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(toolkitIcon(icon, iconColor).pixmap(28, 28));
    // Aligned to the top so that the icon stays level with the title when the subtitle takes
    // several lines.
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    PlainTextLabel* titleLabel = plainTextLabel(this, 16, QFont::Bold);
    titleLabel->setText(title);
    texts->addWidget(titleLabel);
    PlainTextLabel* subtitleLabel = plainTextLabel(this, 14, QFont::Normal, ThemeColor::secondaryText);
    subtitleLabel->setText(subtitle);
    texts->addWidget(subtitleLabel);
    layout->addLayout(texts, 1);
}

/*
 * Draws a group of pending items as a card: a head row, and below it the text lines that
 * outsourceGroupLines() yields. The process and vendor of the first item stand for the whole
 * group, so a group must hold at least one item. Whether that vendor is unassigned decides both
 * the fill and the leading icon. The card deletes nothing itself; its button only reports the wish
 * to the owner.
 */
#include "ui/outsource/outsource_group_card.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/badge_label.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* iconLabel(QWidget* parent, ToolkitIcon icon, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setPixmap(toolkitIcon(icon, color).pixmap(28, 28));
    return label;
}

QLabel* countBadge(QWidget* parent, std::size_t count)
{
    auto* badge = new BadgeLabel(QString::number(count), ThemeColor::badgeFill, 10, parent);
    badge->setObjectName(QStringLiteral("groupCount"));
    badge->setAlignment(Qt::AlignCenter);
    // Keeps the badge of a one-digit count from becoming a narrow sliver; longer numbers still
    // widen it.
    badge->setMinimumWidth(28);
    badge->setContentsMargins(8, 2, 8, 2);
    QFont bold = badge->font();
    bold.setBold(true);
    badge->setFont(bold);
    setTextColor(badge, ThemeColor::badgeText);
    return badge;
}

} // namespace

QPushButton* outsourceDeleteButton(QWidget* parent, const QString& tooltip)
{
    auto* button = new QPushButton(parent);
    button->setIcon(toolkitIcon(ToolkitIcon::Clear, ThemeColor::error, ThemeColor::disabledText));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    // Set on the button itself, because a child widget without a cursor of its own shows its
    // parent's.
    button->setCursor(Qt::ArrowCursor);
    button->setFlat(true);
    button->setFixedSize(40, 40);
    return button;
}

// The vendor is tested here and again in the body, since the fill goes to the base constructor
// before any local variable of the body exists.
OutsourceGroupCard::OutsourceGroupCard(const OutsourceOrderGroup& group, bool deletable, QWidget* parent)
    : TappableCard(isOutsourceVendorUnassigned(group.first().vendorName) ? ThemeColor::warningFill
                                                                         : ThemeColor::cardFill,
                   ThemeColor::cardOutline, parent)
{
    const OutsourceOrderItem& first = group.first();
    const bool unassigned = isOutsourceVendorUnassigned(first.vendorName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(unassigned ? iconLabel(this, ToolkitIcon::Warning, ThemeColor::warning)
                               : iconLabel(this, ToolkitIcon::ShippingTruck, ThemeColor::secondaryText));
    PlainTextLabel* title = plainTextLabel(this, 20, QFont::Bold);
    title->setObjectName(QStringLiteral("groupTitle"));
    title->setText(first.processName + QStringLiteral(u"｜") + outsourceVendorText(first.vendorName));
    // The stretch gives the title all spare width, which pushes the badge, the delete button and
    // the chevron to the right edge.
    head->addWidget(title, 1);
    head->addWidget(countBadge(this, group.items.size()));
    // On a card that is not deletable _delete stays null, and setDeleteEnabled() relies on that.
    if (deletable) {
        _delete = outsourceDeleteButton(this, appText("outsource_order_delete_pending"));
        _delete->setObjectName(QStringLiteral("deletePendingButton"));
        connect(_delete, &QPushButton::clicked, this, &OutsourceGroupCard::deleteRequested);
        head->addWidget(_delete);
    }
    // Added after the optional delete button, so the chevron is last in the row with or without
    // it.
    head->addWidget(iconLabel(this, ToolkitIcon::ChevronRight, ThemeColor::chevron));
    column->addLayout(head);

    for (const QString& line : outsourceGroupLines(group)) {
        PlainTextLabel* label = plainTextLabel(this, 15, QFont::Normal, ThemeColor::secondaryText);
        label->setObjectName(QStringLiteral("groupLine"));
        label->setText(line);
        column->addWidget(label);
    }
}

void OutsourceGroupCard::setDeleteEnabled(bool enabled)
{
    // Lets the owner switch all its cards alike without asking which of them have the button.
    if (_delete) {
        _delete->setEnabled(enabled);
    }
}

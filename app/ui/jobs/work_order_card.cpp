/*
 * Builds a card once from ready-made values; afterwards only the delete button's enabled state can
 * be changed here. The card deletes nothing itself: it passes the click on as deleteRequested, and
 * its owner acts on it.
 */
#include "ui/jobs/work_order_card.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WorkOrderCard::WorkOrderCard(const WorkOrderCardValues& values, bool deletable, QWidget* parent)
    : TappableCard(values.background, ThemeColor::cardOutline, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    row->addLayout(column, 1);

    PlainTextLabel* title = plainTextLabel(this, 20, QFont::Bold);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setText(values.title);
    column->addWidget(title);
    // One label per line in the given order; allDone alone decides on the bold green style.
    for (const WorkOrderCardLine& line : values.lines) {
        PlainTextLabel* label =
            line.allDone ? plainTextLabel(this, 15, QFont::Bold, ThemeColor::success) : plainTextLabel(this, 15);
        label->setObjectName(QStringLiteral("cardLine"));
        label->setText(line.text);
        column->addWidget(label);
    }
    // Without the right to delete no button is made and _delete stays null.
    if (deletable) {
        _delete = fullWidthButton(this, QStringLiteral(u"🗑 ") + appText("delete_job"), 40, "outlined");
        _delete->setObjectName(QStringLiteral("deleteJobButton"));
        _delete->setProperty("destructive", true);
        // A child without a cursor of its own shows its parent's, so the button sets the plain
        // arrow to stand apart from the tappable card.
        _delete->setCursor(Qt::ArrowCursor);
        connect(_delete, &QPushButton::clicked, this, &WorkOrderCard::deleteRequested);
        column->addSpacing(4);
        column->addWidget(_delete);
    }
    if (values.chevron) {
        auto* chevron = new QLabel(this);
        chevron->setPixmap(toolkitIcon(ToolkitIcon::ChevronRight, ThemeColor::chevron).pixmap(24, 24));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
}

void WorkOrderCard::setDeleteEnabled(bool enabled)
{
    // Owners call this on all their cards, including those without a button.
    if (_delete) {
        _delete->setEnabled(enabled);
    }
}

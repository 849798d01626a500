/*
 * Builds a fault record's card once, in the constructor: on the left a column with the title and
 * one label per line, on the right a delete button, a progress ring or nothing, as the given
 * Delete value says. The class adds no setter of its own, so a changed text or deletion state
 * needs a new card.
 */
#include "ui/machine_fault/machine_fault_card.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

MachineFaultCard::MachineFaultCard(const QString& title, const QStringList& lines, Delete deletion, QWidget* parent)
    : TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent)
{
    setObjectName(QStringLiteral("machineFaultCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    PlainTextLabel* heading = plainTextLabel(this, 16, QFont::Bold);
    heading->setText(title);
    texts->addWidget(heading);
    for (const QString& line : lines) {
        PlainTextLabel* label = plainTextLabel(this, 14, QFont::Normal, ThemeColor::secondaryText);
        label->setText(line);
        texts->addWidget(label);
    }
    // The stretch of 1 gives the texts the spare width and keeps the ring or button at the right
    // edge.
    row->addLayout(texts, 1);
    // With Delete::hidden neither branch runs and the texts take the whole row.
    if (deletion == Delete::running) {
        auto* ring = new ProgressCircle(22, this);
        ring->setObjectName(QStringLiteral("deletingRing"));
        ring->setColor(ThemeColor::error);
        row->addWidget(ring, 0, Qt::AlignVCenter);
    } else if (deletion == Delete::offered) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("deleteRecordButton"));
        remove->setIcon(toolkitIcon(ToolkitIcon::Clear, ThemeColor::error));
        remove->setIconSize(QSize(24, 24));
        remove->setAutoRaise(true);
        remove->setToolTip(appText("delete_fault_record"));
        connect(remove, &QToolButton::clicked, this, &MachineFaultCard::deletePressed);
        row->addWidget(remove, 0, Qt::AlignVCenter);
    }
}

/*
 * Lays out one abnormal pause record as a card of three columns: a coloured status bar, the reason
 * with its detail lines, and the status word with an optional delete button. Whether the pause is
 * open picks the colour and the symbol, and recordLines prepares the details. Everything is read
 * from the record in the constructor and the record is not kept, so a changed record or delete
 * state needs a new card.
 */
#include "ui/production/production_abnormal_card.h"

#include "core/jobs/process_name_text.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/production/production_abnormal_record.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString pair(const char* key, const QString& value)
{
    return appText(key) + kFullWidthColon + value;
}

QStringList recordLines(const Json& record)
{
    // Each line holds two labelled values parted by a full-width space. They are added even when a
    // value is blank, unlike the reporter below.
    QStringList lines{pair("prod_job_no", jsonText(record, "control_no")) + kFullWidthSpace
                          + pair("setup_drawing_no", jsonText(record, "drawing_no")),
                      pair("setup_machine_no", productionAbnormalMachineText(record)) + kFullWidthSpace
                          + pair("setup_process", processNameText(jsonText(record, "process_name"))),
                      pair("prod_abnormal_started_at", jsonText(record, "paused_at")) + kFullWidthSpace
                          + pair("abnormal_history_effective_time",
                                 productionAbnormalDuration(jsonMember(record, "effective_pause_seconds")))};
    // Trimming serves the test alone: a name of spaces adds no line, and a real name is shown as
    // stored.
    const QString reporter = jsonText(record, "started_by_name").trimmed();
    if (!reporter.isEmpty()) {
        lines.append(pair("prod_abnormal_reported_by", jsonText(record, "started_by_name")));
    }
    return lines;
}

} // namespace

QColor productionAbnormalStatusColor(bool open)
{
    return open ? QColor(0xEF, 0x6C, 0x00) : ThemeColor::success;
}

ProductionAbnormalCard::ProductionAbnormalCard(const Json& record, Delete deletion, QWidget* parent)
    : TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent)
{
    setObjectName(QStringLiteral("abnormalCard"));
    const bool open = productionAbnormalIsOpen(record);
    const QColor color = productionAbnormalStatusColor(open);
    auto* row = new QHBoxLayout(this);
    // No margin at the left, top or bottom, so the bar fills the card's edge; its left corners are
    // rounded in the style sheet.
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(12);

    auto* bar = new QLabel(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setFixedWidth(44);
    bar->setAlignment(Qt::AlignCenter);
    bar->setStyleSheet(QStringLiteral("background: %1; border-top-left-radius: 12px; border-bottom-left-radius: 12px;")
                           .arg(color.name()));
    bar->setPixmap(toolkitIcon(open ? ToolkitIcon::Pause : ToolkitIcon::CheckCircle, Qt::white).pixmap(28, 28));
    row->addWidget(bar);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 12, 0, 12);
    texts->setSpacing(3);
    PlainTextLabel* reason = plainTextLabel(this, 16, QFont::Bold);
    reason->setObjectName(QStringLiteral("reasonLabel"));
    reason->setText(productionAbnormalReasonLabel(jsonText(record, "reason_code")));
    texts->addWidget(reason);
    for (const QString& line : recordLines(record)) {
        PlainTextLabel* label = plainTextLabel(this, 14, QFont::Normal, ThemeColor::secondaryText);
        label->setObjectName(QStringLiteral("recordLine"));
        label->setText(line);
        texts->addWidget(label);
    }
    // The stretch gives this column the spare width and keeps the status column at the right.
    row->addLayout(texts, 1);

    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 12, 0, 12);
    auto* statusRow = new QHBoxLayout;
    PlainTextLabel* status = plainTextLabel(this, 14, QFont::Bold, color);
    status->setObjectName(QStringLiteral("statusWord"));
    status->setText(productionAbnormalStatusText(record));
    status->setWordWrap(false);
    statusRow->addWidget(status);
    auto* arrow = new QLabel(this);
    arrow->setPixmap(toolkitIcon(ToolkitIcon::ChevronRight, color).pixmap(20, 20));
    statusRow->addWidget(arrow);
    side->addLayout(statusRow);
    // A hidden deletion creates no button at all. While one is running the button stays in place
    // but disabled, so it cannot send a second deletePressed.
    if (deletion != Delete::hidden) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("deleteRecordButton"));
        remove->setIconSize(QSize(24, 24));
        remove->setAutoRaise(true);
        remove->setToolTip(appText("abnormal_history_delete"));
        remove->setEnabled(deletion == Delete::offered);
        if (deletion == Delete::running) {
            // The ring takes the icon's place. It is a child moved by hand, because the button has
            // no layout to position it.
            auto* ring = new ProgressCircle(18, remove);
            ring->setObjectName(QStringLiteral("deletingRing"));
            ring->setColor(ThemeColor::error);
            ring->move(5, 5);
        } else {
            remove->setIcon(toolkitIcon(ToolkitIcon::Clear, ThemeColor::error));
        }
        // The signal carries no record, so a receiver has to know which card it connected to.
        connect(remove, &QToolButton::clicked, this, &ProductionAbnormalCard::deletePressed);
        side->addWidget(remove, 0, Qt::AlignRight);
    }
    // The stretch takes the height left over and holds the status and button at the top.
    side->addStretch(1);
    row->addLayout(side);
}

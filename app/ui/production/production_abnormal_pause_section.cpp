/*
 * Turns a production run's pauses into plain lines of text, in one widget for abnormal pauses and
 * another for closed ones. Each constructor reads the run once and keeps no reference to it, so a
 * changed run needs a new widget.
 */
#include "ui/production/production_abnormal_pause_section.h"

#include "core/l10n/app_text.h"
#include "core/l10n/duration_format.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/toolkit/plain_text_label.h"

#include <QVBoxLayout>

namespace {

// Joins the parts with full-width spaces: reason and start, an end if there is one, a note if
// closing ended it, then duration and name. A pause from 09:00 to 09:20 reads "09:00 → 09:20"
// after its reason.
QString pauseLine(const ProductionAbnormalPauseInfo& pause)
{
    QString line =
        QStringLiteral("• ") + appText(pause.reasonLabelKey) + kFullWidthSpace + pause.pausedAt.value_or(QString());
    // A missing and an empty resume time are treated alike: the line shows the start without an
    // arrow.
    if (const QString resumed = pause.resumedAt.value_or(QString()); !resumed.isEmpty()) {
        line += QStringLiteral(" → ") + resumed;
    }
    if (pause.endedByClose) {
        line += kFullWidthSpace + appText("abnormal_history_force_closed");
    }
    // A name of blanks counts as none and is replaced by the "unrecorded" text.
    const QString by = pause.startedByName.trimmed();
    return line + kFullWidthSpace + formatWorkDuration(pause.wallPauseSeconds) + kFullWidthSpace
        + (by.isEmpty() ? appText("stats_history_unrecorded") : by);
}

} // namespace

ProductionAbnormalPauseSection::ProductionAbnormalPauseSection(const ProductionRunInfo& run, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("abnormalPauseSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);
    // The run's own count wins when it is at least 1, even if fewer pauses are listed: a count of
    // 5 with 3 entries shows 5. A count of 0 with 3 entries shows 3.
    const long long count =
        run.abnormalPauseCount >= 1 ? run.abnormalPauseCount : static_cast<long long>(run.abnormalPauses.size());
    PlainTextLabel* heading = plainTextLabel(this, 16, QFont::Bold);
    heading->setText(appText("prod_abnormal_records"));
    layout->addWidget(heading);
    PlainTextLabel* countLine = plainTextLabel(this, 14);
    countLine->setObjectName(QStringLiteral("abnormalCountLine"));
    countLine->setText(appText("prod_abnormal_count") + kFullWidthColon + QString::number(count));
    layout->addWidget(countLine);
    for (const ProductionAbnormalPauseInfo& pause : run.abnormalPauses) {
        PlainTextLabel* line = plainTextLabel(this, 13);
        line->setObjectName(QStringLiteral("abnormalPauseLine"));
        line->setText(pauseLine(pause));
        layout->addWidget(line);
    }
}

ProductionClosedPauseSection::ProductionClosedPauseSection(const ProductionRunInfo& run, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("closedPauseSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);
    PlainTextLabel* heading = plainTextLabel(this, 16, QFont::Bold);
    heading->setText(appText("prod_force_closed_intervals"));
    layout->addWidget(heading);
    for (const ProductionClosedPause& pause : run.closedPauses) {
        PlainTextLabel* line = plainTextLabel(this, 13);
        line->setObjectName(QStringLiteral("closedPauseLine"));
        // Both ends are printed as given, and the duration comes from the stored seconds, not from
        // subtracting the two times.
        line->setText(QStringLiteral("• ") + pause.from + QStringLiteral(" → ") + pause.to + kFullWidthSpace
                      + formatWorkDuration(pause.seconds));
        layout->addWidget(line);
    }
}

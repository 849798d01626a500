/*
 * Builds a bordered panel with a headline, a block of detail lines and a resume button, and fills
 * it from a production run. The widgets are created once; setRun then decides on each call whether
 * the panel shows and rewrites its texts. The button's click is left to whoever takes it through
 * resumeButton.
 */
#include "ui/production/production_abnormal_banner.h"

#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/duration_format.h"
#include "core/l10n/labelled_text.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kFill(0xFF, 0xF3, 0xE0);

} // namespace

ProductionAbnormalBanner::ProductionAbnormalBanner(QWidget* parent)
    : RoundedPanel(kFill, ThemeColor::warningText, 8, parent)
    , _headline(plainTextLabel(this, 16, QFont::Bold, ThemeColor::warningText))
    , _lines(plainTextLabel(this, 14))
    , _resume(fullWidthButton(this, QString(), 44, "filled"))
{
    setObjectName(QStringLiteral("abnormalBanner"));
    setColors(kFill, ThemeColor::warningText, 2);
    _headline->setObjectName(QStringLiteral("abnormalHeadline"));
    _lines->setObjectName(QStringLiteral("abnormalLines"));
    _resume->setObjectName(QStringLiteral("abnormalResumeButton"));
    _resume->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; }"
                                          " QPushButton:disabled { background: %2; }")
                               .arg(ThemeColor::warningText.name(), ThemeColor::warningText.lighter(150).name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addWidget(_headline);
    layout->addWidget(_lines);
    layout->addWidget(_resume);
    // Starts the panel hidden, through the same path a run without an abnormal pause takes.
    setRun(nullptr);
}

void ProductionAbnormalBanner::setRun(const ProductionRunInfo* run)
{
    // The order matters: the run pointer is tested before it is read, and currentAbnormal before
    // it is dereferenced below.
    const bool shown = run && run->isAbnormalPaused() && run->currentAbnormal;
    setVisible(shown);
    if (!shown) {
        return;
    }
    const ProductionAbnormalPauseInfo& pause = *run->currentAbnormal;
    _headline->setText(appText("prod_status_abnormal_paused"));
    // The pause's own start time wins, then the run's, and with neither the value is empty.
    const QString startedAt = pause.pausedAt.value_or(run->currentPauseStartedAt.value_or(QString()));
    // A wall time under one second gives way to the run's own count: 0 with 95 on the run shows 95
    // seconds, while 120 with 95 shows 120.
    const long long seconds = pause.wallPauseSeconds >= 1 ? pause.wallPauseSeconds : run->currentPauseSeconds;
    QStringList lines{labelledText("prod_abnormal_reason", appText(pause.reasonLabelKey)),
                      labelledText("prod_abnormal_started_at", startedAt),
                      labelledText("prod_abnormal_paused_duration", formatWorkDuration(seconds)),
                      labelledText("prod_abnormal_reported_by", recordedPersonName(pause.startedByName))};
    if (!pause.note.isEmpty()) {
        lines << labelledText("prod_abnormal_note", pause.note);
    }
    _lines->setText(lines.join(QLatin1Char('\n')));
    _resume->setText(shownText(appText("prod_abnormal_end_continue")));
}

/*
 * Shows one setup run: its machine, start, working time, current pause and lists of pauses. The
 * constructor builds lasting labels and two empty layouts without any run data, and setRun() fills
 * them. setRun() can be called again for each new state of the run: the labels get new text, while
 * the two pause lists are cleared and built anew.
 */
#include "ui/setup/setup_run_lines.h"

#include "core/l10n/app_text.h"
#include "core/l10n/duration_format.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/machine_fault/fault_pause_section.h"
#include "ui/toolkit/named_label.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QVBoxLayout>

SetupRunLines::SetupRunLines(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    _machineLine = addNamedLabel(layout, "runMachineLine", 18, QFont::Bold);
    _startedLine = addNamedLabel(layout, "startedLine", 15);
    _durationLine = addNamedLabel(layout, "elapsedLine", 15);
    _pausedLine = addNamedLabel(layout, "pausedLine", 15, QFont::Bold, ThemeColor::errorText);
    _pauseStartedLine = addNamedLabel(layout, "pauseStartedLine", 15);
    _faultPauses = new QVBoxLayout;
    _faultPauses->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_faultPauses);
    _closedPauses = new QVBoxLayout;
    _closedPauses->setContentsMargins(0, 0, 0, 0);
    _closedPauses->setSpacing(4);
    layout->addLayout(_closedPauses);
}

// The caller supplies the machine's display text and the text key that words the duration; the
// remaining values come from run.
void SetupRunLines::setRun(const SetupRunInfo& run, const QString& machineText, const char* durationKey)
{
    _machineLine->setText(appText("setup_machine_no") + kFullWidthColon + machineText);
    // A run without a start time keeps the line, with nothing after the colon.
    _startedLine->setText(appText("setup_started_at") + kFullWidthColon + run.startAt.value_or(QString()));
    _durationLine->setText(appText(durationKey) + kFullWidthColon
                           + formatWorkDuration(run.durationSeconds, run.durationMinutes));
    _pausedLine->setVisible(run.timingPaused);
    // Any state other than "awaiting_resume" is worded as a pause by a fault. The text is set even
    // while the line is hidden.
    _pausedLine->setText(appText(run.timingState == QLatin1String("awaiting_resume") ? "setup_awaiting_resume"
                                                                                     : "setup_paused_by_fault"));
    const QString pauseStart = run.currentPauseStartedAt.value_or(QString());
    // A paused run with no known pause start shows the pause line above but not this one.
    _pauseStartedLine->setVisible(run.timingPaused && !pauseStart.isEmpty());
    _pauseStartedLine->setText(appText("prod_fault_started_at") + kFullWidthColon + pauseStart);

    // Has to be read before the layout holding the old section is cleared, so that a refresh does
    // not fold a list the user has opened. With no earlier section the answer is false and the new
    // one starts folded.
    const bool wasExpanded = _faultPauseSection && _faultPauseSection->isExpanded();
    clearRebuiltLayout(_faultPauses);
    if (!run.faultPauses.empty()) {
        // The count and the total pause time are taken from the run and not worked out from the
        // listed pauses.
        _faultPauseSection = new FaultPauseSection(FaultPauseSectionKeys::setup(), run.faultPauses, run.faultPauseCount,
                                                   run.totalEffectivePauseSeconds, this);
        _faultPauseSection->setExpanded(wasExpanded);
        _faultPauses->addWidget(_faultPauseSection);
    }

    // The time its order stood closed, which its time leaves out as it does a pause: its time and
    // all its listed pauses make the time since its start.
    clearRebuiltLayout(_closedPauses);
    // Without closed pauses the layout stays empty, so no heading stands alone.
    if (!run.closedPauses.empty()) {
        PlainTextLabel* heading = plainTextLabel(this, 16, QFont::Bold);
        heading->setObjectName(QStringLiteral("closedPauseHeading"));
        heading->setText(appText("prod_force_closed_intervals"));
        _closedPauses->addWidget(heading);
    }
    for (const SetupClosedPause& pause : run.closedPauses) {
        PlainTextLabel* line = plainTextLabel(this, 13);
        line->setObjectName(QStringLiteral("closedPauseLine"));
        // A pause from "10:00" to "10:30" of 1800 seconds reads "• 10:00 → 10:30", then a
        // full-width space and the 1800 seconds as formatWorkDuration() words them.
        line->setText(QStringLiteral("• ") + pause.from + QStringLiteral(" → ") + pause.to + kFullWidthSpace
                      + formatWorkDuration(pause.seconds));
        _closedPauses->addWidget(line);
    }
}

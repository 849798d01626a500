#pragma once

#include "core/net/json_read.h"

#include <QString>

// The words of the overdue reminders: the dialog's title, body and list lines, the chip's label
// and the run status line, from a run's reminder stage ("due", "delay10", "overdue20", or empty
// for none) and its minutes past the expected end. Texts come from the translation cache.

// "⚠ " before the delay and overdue alerts, "⏱ " before the due alert (also for any other stage).
QString productionReminderDialogTitle(const QString& stage);
QString productionReminderDialogBody(const QString& stage);
// The chip's label; "" for a stage that reminds of nothing.
QString productionReminderListLabel(const QString& stage, long long minutes);
// The first "h:mm" or "hh:mm" in the text, else the trimmed text.
QString productionExpectedClock(const QString& text);

// An integer from its text form; 0 for none and for anything else (12.0 included).
long long productionIntFromJson(const Json& value);
// The text form of the entry's `reminder_stage`.
QString productionReminderStageFromJson(const Json& entry);

// The status line of a run screen; `paused` is set when the run or the screen's run is paused.
QString productionReminderStatusText(long long minutesAfterExpected, const QString& stage, const QString& status,
                                     bool paused, const QString& timingState);

// Whether a timing state stops the clock of a run (a fault, a repaired fault, an abnormal pause).
bool productionTimingStateIsPaused(const QString& timingState);

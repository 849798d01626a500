#pragma once

#include "core/production/production_stage_info.h"

#include <QString>

#include <optional>

// How the job screen names a stage's production state: "in_progress" while a run is active,
// else the server's status, else "incomplete" once pieces were made, else "pending".
QString productionStatusCode(const ProductionStageInfo& stage);
// The text key of a production status code ("force_closed": a stage its order's close ended);
// unknown codes read as not started.
QString productionStatusTextKey(const QString& code);
// The text key of a stage's setup status.
QString productionSetupStatusTextKey(const QString& setupStatus);

// Two machine codes name the same machine when they match trimmed and upper-cased.
bool sameMachine(const QString& left, const QString& right);

// A quantity field of the job screen: the trimmed text as a decimal integer, 0 when it is none.
long long productionQtyFieldValue(const QString& text);

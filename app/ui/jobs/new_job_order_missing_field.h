#pragma once

#include "core/jobs/create_job_request.h"

#include <QString>

#include <optional>

// What a typed new work order lacks first, in the form's order: a control number, a drawing
// number, a positive quantity. The text to show, or none when the three are there. Each screen
// words a missing control number with its own key.
std::optional<QString> missingNewJobOrderField(const NewJobOrder& order, const char* controlNoMissingKey);

#pragma once

#include "core/jobs/create_job_request.h"

#include "ui/toolkit/snack_bar.h"

#include <QString>

#include <optional>

// What a typed new work order lacks first, in the form's order: a control number, a drawing
// number, a positive quantity. The words to show, or none when the three are there. Each screen
// words a missing control number with its own key.
std::optional<SnackBar::Words> missingNewJobOrderField(const NewJobOrder& order, const char* controlNoMissingKey);

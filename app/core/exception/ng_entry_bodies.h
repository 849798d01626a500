#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/net/json_read.h"

#include <QString>

#include <optional>

// The NG writes a run's module (setup, production) sends to its own endpoint from the NG entry
// screen; both endpoints read them alike.

// `run_id` goes out after the note when the run is known, so that the server books the NG to
// that run and need not guess among the order's running stages.
Json ngAddBody(const QString& controlNo, long long ngOptionId, NgQty quantity, const QString& note,
               std::optional<long long> runId);
// `void_reason` goes out trimmed, and only when it is not blank.
Json ngVoidBody(const QString& controlNo, long long ngId, const std::optional<QString>& reason);

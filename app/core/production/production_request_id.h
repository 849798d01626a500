#pragma once

#include <QString>

// The id a write that must not be applied twice carries: the kind word ("abn_start_",
// "abn_resume_"), the run id, "_" and the clock's epoch milliseconds. The server answers a
// repeated id with the first result, so each new request asks for a new id.
QString productionRequestId(const char* kind, long long runId);

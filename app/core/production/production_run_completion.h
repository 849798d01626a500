#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/net/json_read.h"
#include "core/production/production_payload.h"

#include <QString>

#include <optional>
#include <vector>

// The figures and words of completing a production run.

// The NG pieces recorded for a run: the `quantity` of every record whose `production_run_id`
// is the run's, voided ones included (the server zeroes their quantity). Both are read from
// their text form; a quantity that is no whole number counts as 0. The sum stops at the limits.
long long productionRunNgSum(const std::vector<Json>& ngRecords, long long runId);

// The NG count rule of an entry on the running run of that id (without one, the first that runs,
// as the server books it): the pieces it was started to make, against its NG. The rule names no
// pieces when no run is found or it names no quantity: the server judges then.
NgCount productionRunNgCount(const ProductionPayload& payload, std::optional<long long> runId);

// The NG count rule of a correction of the record: the pieces its run (running or completed) was
// started to make, against the NG of the run's other records. None named when the run is not
// found or names no quantity: the server judges then.
NgCount productionRecordNgCount(const ProductionPayload& payload, const Json& record);

// The good pieces of a completion: the completed quantity less the NG, never below 0.
long long productionGoodQty(long long completedQty, long long ngQty);

// The message a completion goes home with, from the payload the server returned: the process
// finished (every stage completed, or the last stage completed), this stage done, or this run
// done with more to make on the stage.
QString productionCompletionMessage(const ProductionPayload& payload, long long stageNo);

// Whether the run is still active in the order's state: on a stage, or as the order's active run.
// A completion whose answer was lost was saved when its run no longer is.
bool productionRunStillActive(const ProductionPayload& payload, long long runId);

// The completed run of that id among the stages' completed runs; null when none is.
const ProductionRunInfo* productionCompletedRun(const ProductionPayload& payload, long long runId);

#pragma once

#include "dev_server.h"
#include "stretches.h"

#include <string>
#include <vector>

namespace devserver {

// The statistics read the factory's records as stretches of time, each from its start to its
// end or to now: the setups, samples and production runs of the lathe and mill orders, and the
// fault records. A flagged run record is not trusted to have worked and counts for nothing. Lock
// the state first.

struct StatsWork {
    std::string controlNo;
    std::string drawingNo;
    std::string machine;      // the machine key (`machineKey`)
    std::string type;         // "setup", "sample" or "production"
    std::string operatorName; // empty: not recorded
    long long stageNo = 0;
    long long start = 0;
    long long end = 0; // the run's end, or now while it runs
    bool completed = false;
    Stretches working;              // from start to end less the pauses
    long long durationSeconds = -1; // a completed setup's own figure, as the work order shows it; else -1
    long long pieceSeconds = 0;     // the stage's piece time; 0 when none
    long long processed = 0;        // a completed production run's pieces
    long long ng = 0;               // and its NG
    long long expectedEnd = -1;     // a production run's expected end; -1 when none
};

struct StatsFault {
    std::string machine; // the machine key
    Stretches down;      // from its start to its clearing, or to now while open
};

// An order whose production stages are all completed: ready for delivery from its last run's end.
struct StatsDelivery {
    std::string controlNo;
    std::string machine; // of its last stage
    long long at = 0;
};

std::vector<StatsWork> statsWorkOf(const DevState& state, long long now);
std::vector<StatsFault> statsFaultsOf(const DevState& state, long long now);
std::vector<StatsDelivery> statsDeliveriesOf(const DevState& state);

} // namespace devserver

#pragma once

#include "dev_server.h"

namespace devserver {

// A production's figures follow from its runs and its NG records, never from counters kept
// beside them: a run's NG is the sum of its records still standing (its own figure only when
// none was registered on it), its good pieces what it processed less that; a stage adds up its
// completed runs and the NG its running run registered so far (processed pieces too, its good
// ones counted at its completion); a later stage can make what the earlier one made good less
// what its completed runs processed and what its running run is to make, the first stage the
// order's quantity; a stage is started by its first run. A void or a correction therefore shows
// at once on every screen that reads the stage.
void settleProductionFigures(Json& production, long long orderQuantity);

// Settles every lathe and mill order's production against its order's quantity, its stages'
// setup state (`setup_completed`, `setup_status`) from its setup's stages, and the order's step
// that the production does from it; after the seed and after every write that can change a
// run, a setup or an NG record. Lock the state first.
void settleFactoryProduction(DevState& state);

// The NG pieces of a run: its standing records' sum when any record names it, else its own figure.
long long productionRunNg(const Json& production, const Json& run);

} // namespace devserver

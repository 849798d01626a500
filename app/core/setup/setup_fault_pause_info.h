#pragma once

#include "core/machine_fault/fault_pause_info.h"

// One machine-fault pause of a setup run: read as the production runs' pauses are.
using SetupFaultPauseInfo = FaultPauseInfo;

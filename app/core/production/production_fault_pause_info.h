#pragma once

#include "core/machine_fault/fault_pause_info.h"

// One machine-fault pause of a production run: read as the setup runs' pauses are.
using ProductionFaultPauseInfo = FaultPauseInfo;

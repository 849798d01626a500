#pragma once

#include "core/jobs/batch_request_bodies.h"

// The steps the off-line work screen may work, chosen by the scan screen that opens it.
enum class ProcessWorkScope {
    area2Offline, // area 2 away from the machines: discharge machining, tapping, deburring…
    area1Other,   // area 1: material, outsourced and other steps
};

// The `operation_scope` the screen's batch requests carry.
OperationScope operationScopeOf(ProcessWorkScope scope);

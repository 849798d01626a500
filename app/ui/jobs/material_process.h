#pragma once

#include "core/net/json_read.h"

// Whether a process entry of the job-detail reply is the material step.
bool isMaterialProcess(const Json& process);

#pragma once

#include "core/net/json_read.h"

// Whether a work order of a list looks finished by its current process and status (each as
// text, trimmed): closed by force ("FORCE_CLOSED" or the loaded text of `force_closed_status`)
// or completed ("已完成", "完成" or the loaded text of `status_completed`). Its card then
// stays white.
bool jobStatusLooksCompleted(const Json& currentProcess, const Json& status);

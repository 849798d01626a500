#pragma once

#include "core/field_work/process_work_scope.h"
#include "core/net/json_read.h"

#include <QString>

// What kind of step a process entry of the job-detail reply is, from the entry alone. Only
// `process_code`, `process_name`, `process_label`, `status_code` and `status` are read; any of
// them may be missing or null, and any other value counts by its text.

namespace offline_rules_detail {
// The step's short code: the code (else the name) trimmed and upper-cased, up to its first "|".
QString _processToken(const Json& process);
} // namespace offline_rules_detail

// The material step: its token or its trimmed name is a material word.
bool isMaterialWorkProcess(const Json& process);
// Worked on an area-2 lathe or mill.
bool isArea2MachineProcess(const Json& process);
// Workable in the area-2 off-line scope; material steps are.
bool isArea2OfflineProcess(const Json& process);
// Workable in the area-1 scope: material, else neither a machine nor an off-line step.
bool isArea1WorkProcess(const Json& process);
// Finished or temporarily closed: `status_code` when present and not null decides, else `status`.
bool offlineProcessIsClosed(const Json& process);
// Whether the step may be worked in the scope.
bool belongsToScope(const Json& process, ProcessWorkScope scope);

#pragma once

#include "core/auth/session.h"

// Who may report a fault ("machine_fault_report"), clear one ("machine_fault_clear") and
// keep its maintenance record ("machine_fault_manage"): the session's answer for each key, so
// the role "admin" (as given, untrimmed) may do all three.
bool canOperateMachineFault(const Session& session);
bool canClearMachineFault(const Session& session);
bool canManageMachineFault(const Session& session);

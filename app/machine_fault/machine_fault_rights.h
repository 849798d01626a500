#pragma once

#include "auth/session.h"

// Who may report a fault ("machine_fault_report"), clear one ("machine_fault_clear") and
// keep its maintenance record ("machine_fault_manage"); the role "admin" may do all three.
bool canOperateMachineFault(const Session& session);
bool canClearMachineFault(const Session& session);
bool canManageMachineFault(const Session& session);

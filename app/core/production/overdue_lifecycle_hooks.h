#pragma once

#include <QString>

// The overdue monitor's lifecycle hooks; on the desktop they only name their mode for the
// reminder diagnostics.
struct OverdueLifecycleHooks {
    QString mode;
    QString detail;
};

// Mode "n/a", no detail.
OverdueLifecycleHooks createOverdueLifecycleHooks();

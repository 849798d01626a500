/*
 * Supplies fixed hook values that start nothing and watch nothing.
 */
#include "core/production/overdue_lifecycle_hooks.h"

OverdueLifecycleHooks createOverdueLifecycleHooks()
{
    return {QStringLiteral("n/a"), QString()};
}

/*
 * Turns a work scope into a request scope, area 1 by default.
 */
#include "core/field_work/process_work_scope.h"

OperationScope operationScopeOf(ProcessWorkScope scope)
{
    return scope == ProcessWorkScope::area2Offline ? OperationScope::Area2Offline : OperationScope::Area1Other;
}

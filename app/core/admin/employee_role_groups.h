#pragma once

#include "core/admin/employees_api.h"

#include <QString>

#include <vector>

// The employees of one role, in list order; the role "" gathers every other role.
struct EmployeeRoleGroup {
    QString role;
    std::vector<EmployeeListEntry> employees;
};

// Groups admin, office, technician, worker (those not empty), then one group of all other
// roles when there are any. Roles are compared exactly.
std::vector<EmployeeRoleGroup> groupEmployeesByRole(const std::vector<EmployeeListEntry>& employees);

#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <vector>

// The employees of one role, in list order; the role "" gathers every other role.
struct EmployeeRoleGroup {
    QString role;
    std::vector<Json> employees;
};

// Groups admin, office, technician, worker (those not empty), then one group of all other
// roles when there are any. Roles are compared exactly.
std::vector<EmployeeRoleGroup> groupEmployeesByRole(const std::vector<Json>& employees);

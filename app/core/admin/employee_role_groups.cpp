/*
 * Sorts employees into one slot per known role and then moves the filled slots out, so the group
 * order comes from the role table and not from the input.
 */
#include "core/admin/employee_role_groups.h"

#include <QStringList>

std::vector<EmployeeRoleGroup> groupEmployeesByRole(const std::vector<EmployeeListEntry>& employees)
{
    static const QStringList kRoles{QStringLiteral("admin"), QStringLiteral("office"), QStringLiteral("technician"),
                                    QStringLiteral("worker")};
    std::vector<EmployeeRoleGroup> byRole;
    for (const QString& role : kRoles) {
        byRole.push_back({role, {}});
    }
    EmployeeRoleGroup others;
    for (const EmployeeListEntry& employee : employees) {
        // Slots were made in table order, so the index fits both. "Worker" is not "worker": it
        // gives -1 and lands in the last group.
        const qsizetype index = kRoles.indexOf(employee.role);
        (index < 0 ? others : byRole[std::size_t(index)]).employees.push_back(employee);
    }
    std::vector<EmployeeRoleGroup> groups;
    for (EmployeeRoleGroup& group : byRole) {
        if (!group.employees.empty()) {
            groups.push_back(std::move(group));
        }
    }
    if (!others.employees.empty()) {
        groups.push_back(std::move(others));
    }
    return groups;
}

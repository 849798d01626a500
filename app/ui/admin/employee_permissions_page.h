#pragma once

#include "core/admin/permission_set.h"
#include "ui/admin/employee_account_page.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

class PermissionTreeView;

// The permission keys of one account, ticked in the permission tree and saved at once. Pops
// true after a save.
class EmployeePermissionsPage : public EmployeeAccountPage {
    Q_OBJECT
public:
    EmployeePermissionsPage(const Session& session, long long employeeId, QWidget* parent = nullptr);

private:
    void _buildRows(const EmployeeDetail* employee) override;
    void _render() override;

    QCoro::Task<void> _save();
    void _onTileToggled(const QString& key, bool ticked);

    QString _role; // the edited employee's
    PermissionSet _permissions;

    PermissionTreeView* _tree = nullptr;
};

#pragma once

#include "core/admin/employees_api.h"
#include "core/admin/permission_set.h"
#include "core/auth/session.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

class ModuleNavigationFooter;
class PermissionTreeView;
class PlainTextLabel;
class QStackedWidget;
class QVBoxLayout;

// The permission keys of one account, ticked in the permission tree and saved at once. Pops
// true after a save, and on the way back after a save whose answer was lost; false on every
// other way back.
class EmployeePermissionsPage : public QWidget {
    Q_OBJECT
public:
    EmployeePermissionsPage(const Session& session, long long employeeId, QWidget* parent = nullptr);

    // The texts of the account screen: the two screens of one account load one list.
    static const QStringList& textKeys();

private:
    friend class EmployeeEditPageProbe;

    QCoro::Task<void> _open();
    QCoro::Task<void> _save();
    void _onTileToggled(const QString& key, bool ticked);
    bool _isSelf() const;
    void _closeWith(const QVariant& result);
    void _build(const EmployeeDetail& employee);
    void _render();

    const Session _session;
    const EmployeesApi _api;
    const long long _employeeId;

    bool _loading = true;
    bool _busy = false;
    bool _mayHaveChanged = false; // a save's answer was lost: the list reads again on the way back
    QString _loadError;
    QString _role; // the edited employee's
    long long _currentUserId = 0;
    PermissionSet _permissions;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _errorView = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _form = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
    PermissionTreeView* _tree = nullptr;
};

#pragma once

#include "core/admin/employee_role_groups.h"
#include "core/admin/employees_api.h"
#include "core/auth/session.h"
#include "ui/admin/admin_screen_frame.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class CardFeed;
class PlainTextLabel;
class QPushButton;

// Every employee account grouped by role. The people mode creates and edits accounts, the
// permissions mode edits an account's permission keys; both open the employee edit screen.
class EmployeesPage : public QWidget {
    Q_OBJECT
public:
    EmployeesPage(const Session& session, QString titleKey, bool permissionsMode, QWidget* parent = nullptr);

    static const QStringList& textKeys();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> _preparePage();
    // The latest read wins: a reply to an older read that arrives later is dropped.
    QCoro::Task<void> _loadEmployees(bool showSpinner = true);
    QCoro::Task<void> _openEmployee(long long employeeId, bool permissionsMode);
    void _render();
    void _placeCreateButton();

    const Session _session;
    const EmployeesApi _api;
    const QString _titleKey;
    const bool _permissionsMode;

    bool _loading = true;
    QString _message;
    std::vector<EmployeeListEntry> _employees;
    // What the list shows: each role's heading (no employee), then its employees.
    struct Row {
        size_t group;
        std::optional<size_t> employee;
    };
    std::vector<EmployeeRoleGroup> _groups;
    std::vector<Row> _rows;
    int _latestRead = 0;

    const AdminScreenFrame _frame;
    PlainTextLabel* _messageLine = nullptr;
    CardFeed* _list = nullptr;
    QPushButton* _createButton = nullptr; // people mode only
};

#pragma once

#include "core/admin/employees_api.h"
#include "core/auth/session.h"
#include "ui/admin/admin_screen_frame.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class EmployeeLanguageRow;
class PlainTextLabel;
class QVBoxLayout;

// Each employee's interface language. A choice is stored at once and the list read again, so
// the selectors show what the server holds.
class AdminLanguagePage : public QWidget {
    Q_OBJECT
public:
    explicit AdminLanguagePage(const Session& session, QWidget* parent = nullptr);

private:
    QCoro::Task<void> _load();
    // Its row's selector stays disabled while the write runs, also when the list is redrawn
    // meanwhile, so one employee's language is written once at a time.
    QCoro::Task<void> _setLanguage(EmployeeListEntry employee, QString code, EmployeeLanguageRow* row);
    void _render();

    const QString _language;
    const EmployeesApi _api;

    bool _loading = true;
    QString _message;
    std::vector<EmployeeListEntry> _employees;
    QSet<QString> _writing; // employee codes whose language write runs

    const AdminScreenFrame _frame;
    PlainTextLabel* _messageLine = nullptr;
    QVBoxLayout* _list = nullptr;
};

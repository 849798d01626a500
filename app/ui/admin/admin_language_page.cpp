/*
 * Lists employees under role headings and stores a newly picked language at once. _load fills
 * _employees and _render rebuilds the rows from it; a row's languageChosen signal starts
 * _setLanguage, which writes, reports in the snack bar and ends in _load again. _writing links the
 * two paths: it holds the codes with a running write, and _render draws those rows disabled. Both
 * coroutines check a QPointer to the page after awaiting, before they touch members.
 */
#include "ui/admin/admin_language_page.h"

#include "core/admin/admin_text_keys.h"
#include "core/admin/employee_role_groups.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/admin/employee_language_row.h"
#include "ui/admin/employee_role_section_header.h"
#include "ui/admin/failure_text.h"
#include "ui/module_home/failed_write.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

AdminLanguagePage::AdminLanguagePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _language(session.language)
    , _api(session.cookie)
    , _frame(this, {})
{
    setObjectName(QStringLiteral("adminLanguagePage"));
    _messageLine = _frame.addMessageLine(QStringLiteral("messageLine"));
    _list = _frame.addList(8);

    _render();
    fireAndForget(_load());
}

QCoro::Task<void> AdminLanguagePage::_load()
{
    QPointer<AdminLanguagePage> self(this);
    co_await AppText::load(_language, kAdminTextKeys);
    if (!self) {
        co_return;
    }
    _loading = true;
    _message.clear();
    _render();
    try {
        std::vector<EmployeeListEntry> employees = co_await _api.languageList();
        if (!self) {
            co_return;
        }
        _employees = std::move(employees);
    } catch (const std::exception& error) {
        if (!self) {
            co_return;
        }
        // _employees is left alone, so after a failed reread the earlier list stays below the
        // message.
        _message = failureText<EmployeesApiException>(error, "nas_connection_failed");
    }
    _loading = false;
    _render();
}

// The employee and code are taken by value because the coroutine outlives the signal's arguments.
// The raw row pointer is used only before the first co_await; a redraw can replace the row, so
// later access goes through rowGuard.
QCoro::Task<void> AdminLanguagePage::_setLanguage(EmployeeListEntry employee, QString code, EmployeeLanguageRow* row)
{
    const QString account = employee.code;
    if (_writing.contains(account)) {
        co_return;
    }
    QPointer<AdminLanguagePage> self(this);
    QPointer<EmployeeLanguageRow> rowGuard(row);
    _writing.insert(account);
    row->selector()->setEnabled(false);
    SnackBar::Words message;
    try {
        const QString key = co_await _api.setLanguage(employee.id, code);
        message = [key] { return appText(key); };
    } catch (const std::exception& error) {
        // Refused or unanswered alike, the list is read again below.
        message = failedWrite<EmployeesApiException>(error, "system_connection_failed").words;
    }
    if (!self) {
        co_return;
    }
    // The code has to leave _writing before _load redraws, or the new row would be drawn disabled
    // again.
    _writing.remove(account);
    if (rowGuard) {
        rowGuard->selector()->setEnabled(true);
    }
    SnackBar::show(this, std::move(message));
    co_await _load();
}

void AdminLanguagePage::_render()
{
    _frame.render(appText("admin_language"), _loading);
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    clearRebuiltLayout(_list);
    for (const EmployeeRoleGroup& group : groupEmployeesByRole(_employees)) {
        _list->addWidget(new EmployeeRoleSectionHeader(group.role));
        for (const EmployeeListEntry& employee : group.employees) {
            auto* row = new EmployeeLanguageRow(employee.name, employee.code, employee.language);
            row->selector()->setEnabled(!_writing.contains(employee.code));
            // The lambda copies employee and row, since the loop variables are gone when the
            // signal fires.
            connect(row, &EmployeeLanguageRow::languageChosen, this,
                    [this, employee, row](const QString& code) { fireAndForget(_setLanguage(employee, code, row)); });
            _list->addWidget(row);
        }
    }
}
